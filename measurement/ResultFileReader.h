#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/JumpMetrics.h"
#include "measurement/JumpStatistics.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/ResultStartTime.h"
#include "measurement/StatisticsBlock.h"

// How the lines of a result file read back: the header values, the statistics block, the data
// lines and the edge times they rebuild, and whether the metrics written fit those times.
// CJumpResultIo reads the lines in order and keeps what they give.
class ResultFileReader {
public:
    // Titles before the statistics rows, and before the data lines.
    static constexpr int kStatisticsTitleLines = 2;
    static constexpr int kDataTitleLines = 2;
    // The landing, take-off and flight times and the metrics; the first eight are required.
    static constexpr std::size_t kDataFields = 2 + MetricCatalogue::kMetricCount;
    static constexpr std::size_t kRequiredDataFields = 8;
    static_assert(kDataFields >= kRequiredDataFields);

    // The value part of a header or data line: everything after its first comma.
    static bool SplitValue(const std::string& line, std::string_view& value);
    // A count or a jump number: after white space, an optional sign and at least one digit.
    static bool StartsWithNumber(std::string_view text);
    // The start time line's value into time; 0, or the code of what is wrong with it.
    static std::int32_t ParseStartTime(const std::string& value, ResultStartTime& time);
    // The body weight line's value as a float (an infinity beyond the float range).
    static float ParseBodyWeight(std::string_view value);
    // A line of the statistics block into its row of block (values in held units); false when
    // a metric has no value.
    static bool ParseStatisticsLine(const std::string& line, const StatisticsBlock::Row& row,
                                    JumpStatisticsSet& block);

    struct DataLine {
        std::int32_t jump = 0;
        double values[kDataFields] = {};
        bool complete = true;  // a column for every metric
    };
    // False for a line without its number or one of the required fields.
    static bool ParseDataLine(std::string_view line, DataLine& data);
    // The edge times a data line gives: before its landing the first take-off (jump 1, at half
    // the landing time), the landing, the take-off and, for the last jump, the next landing.
    // False for a time no edge time can come from (beyond 2^63 microseconds).
    static bool EdgeTimes(const DataLine& data, bool last, std::uint32_t (&edges)[4],
                          std::size_t& count);
    // Each jump with its edge times from the times and its metrics as written (rows, in display
    // units), as long as every written metric lies within what its times allow; otherwise false
    // with the first misfit told in mismatch.
    static bool FitWrittenRows(const std::vector<std::uint32_t>& times, float bodyWeight,
                               const std::vector<MetricCatalogue::PerMetric<double>>& rows,
                               std::vector<JumpMetrics>& jumps, std::string& mismatch);
};
