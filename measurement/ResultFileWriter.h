#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measurement/JumpMetrics.h"
#include "measurement/JumpStatistics.h"
#include "measurement/ResultStartTime.h"

// The lines of a result file as they are written (UTF-8; the file converts them), from the
// version line's successor to the last data line. CJumpResultIo writes them in this order:
// SubjectLines, StatisticsLines, DataTitleLines, then one DataLine per jump.
class ResultFileWriter {
public:
    struct Subject {
        ResultStartTime startTime;
        std::int32_t number = 0;
        const std::string* name = nullptr;
        float bodyWeight = 0.0f;
        std::int32_t trialNumber = 0;
    };

    // Start time, subject number, name, body weight, trial number and an empty line.
    static std::vector<std::string> SubjectLines(const Subject& subject);
    // The two title lines and one line per row of the statistics block.
    static std::vector<std::string> StatisticsLines(const JumpStatisticsSet& statistics);
    // An empty line, the data count and the two title lines of the data.
    static std::vector<std::string> DataTitleLines(std::uint32_t jumps);
    // "jump,landing,take-off,<metrics in display units>," with three decimals.
    static void DataLine(std::uint32_t jump, const JumpMetrics& m, std::string& text);
};
