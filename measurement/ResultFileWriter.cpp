/*
 * Builds the text lines of a result file, each as a UTF-8 string: the subject header, the
 * statistics block, the data titles and one line per jump. Numbers go through ResultFileText, so
 * the decimal separator is a point whatever the process locale is. Every cell, the last one
 * included, is followed by a comma. Title and value lines walk MetricCatalogue in the same order,
 * so metric k always sits in the same column.
 */
#include "measurement/ResultFileWriter.h"

#include <charconv>
#include <cstdio>

#include "measurement/MetricCatalogue.h"
#include "measurement/ResultFileText.h"
#include "measurement/StatisticsBlock.h"

namespace {

using MetricCatalogue::kMetricCount;

// Values are written in the units of their row of the block; jump numbers as integers.
void AppendStatistic(std::string& line, const JumpStatistics& s, const StatisticsBlock::Row& row,
                     std::size_t metric) {
    // A jump-number row holds a double, and the cast truncates it to a whole number, so 3.0 is
    // written as "3".
    if (row.unit == StatisticsBlock::Unit::kJumpNumber) {
        ResultFileText::AppendInteger(line, static_cast<std::int64_t>(s.*row.value));
    } else {
        // ShownValue scales kDisplay rows by the metric's displayScale, while kHeld rows (standard
        // deviation, times) stay unscaled; both are written with three decimals.
        ResultFileText::AppendFixed3(line, StatisticsBlock::ShownValue(row, s, metric));
    }
}

// Pads to two digits, so 7 becomes "07" and the start time keeps its fixed "YY/MM/DD hh:mm:ss"
// shape.
void AppendTwoDigits(std::string& out, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02u", value);
    out += buffer;
}

// A header line: the leading cells, then one cell per metric from the catalogue.
std::string TitleLine(const char* leading, const char* MetricCatalogue::MetricInfo::*text) {
    // The leading text must bring its own trailing comma. The pointer-to-member picks the title or
    // the fileUnit cell, so one function builds both title rows.
    std::string line = leading;
    for (const MetricCatalogue::MetricInfo& info : MetricCatalogue::kMetrics) {
        line += info.*text;
        line += ',';
    }
    return line;
}

}  // namespace

std::vector<std::string> ResultFileWriter::SubjectLines(const Subject& subject) {
    const ResultStartTime& startTime = subject.startTime;
    std::string start = "計測開始時刻,";
    AppendTwoDigits(start, startTime.year);
    start += '/';
    AppendTwoDigits(start, startTime.month);
    start += '/';
    AppendTwoDigits(start, startTime.day);
    start += ' ';
    AppendTwoDigits(start, startTime.hour);
    start += ':';
    AppendTwoDigits(start, startTime.minute);
    start += ':';
    AppendTwoDigits(start, startTime.second);
    start += ',';

    // subject.name is dereferenced unchecked, so it must point to a string; the name is inserted
    // as-is.
    std::string number = "被験者番号,";
    ResultFileText::AppendInteger(number, subject.number);
    std::string weight = "被験者体重(kg),";
    ResultFileText::AppendFixed3(weight, static_cast<double>(subject.bodyWeight));
    std::string trial = "被験者試技番号,";
    ResultFileText::AppendInteger(trial, subject.trialNumber);
    // The empty last line separates the header from the statistics block.
    return {start, number, "被験者名," + *subject.name, weight, trial, ""};
}

std::vector<std::string> ResultFileWriter::StatisticsLines(const JumpStatisticsSet& statistics) {
    // The label cell plus two empty cells line the metric columns up under the data lines, whose
    // first three cells are the number, landing and take-off.
    std::vector<std::string> lines = {
        TitleLine("名称,,,", &MetricCatalogue::MetricInfo::title),
        TitleLine(",,,", &MetricCatalogue::MetricInfo::fileUnit),
    };
    for (const StatisticsBlock::Row& row : StatisticsBlock::kRows) {
        std::string line = std::string(row.label) + ",,,";
        for (std::size_t i = 0; i < kMetricCount; ++i) {
            AppendStatistic(line, statistics[i], row, i);
            line += ',';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> ResultFileWriter::DataTitleLines(std::uint32_t jumps) {
    std::string count = "データ数,";
    // The count line reads "データ数,N,".
    ResultFileText::AppendInteger(count, jumps);
    count += ',';
    return {
        "",
        count,
        TitleLine("No.,着地時間,離地時間,", &MetricCatalogue::MetricInfo::title),
        TitleLine(",(sec),(sec),", &MetricCatalogue::MetricInfo::fileUnit),
    };
}

void ResultFileWriter::DataLine(std::uint32_t jump, const JumpMetrics& m, std::string& text) {
    // Formatted in one buffer: this runs for every jump of a save.
    constexpr std::size_t kValues = 2 + kMetricCount;
    // The buffer has 24 bytes for the jump number (any 32-bit value fits), room for each value at
    // its longest plus its comma, and the closing comma.
    char buffer[24 + kValues * (ResultFileText::kMaxFixed3Length + 1) + 1];
    const auto number = std::to_chars(buffer, buffer + 24, jump);
    char* end = number.ptr;
    for (double value : {m.landingTime, m.takeOffTime}) {
        *end++ = ',';
        end = ResultFileText::WriteFixed3(end, value);
    }
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        *end++ = ',';
        // Metrics are converted to display units here; the landing and take-off times before them
        // are written as held.
        end = ResultFileText::WriteFixed3(end, MetricCatalogue::DisplayValue(m, i));
    }
    *end++ = ',';
    // assign replaces the old contents, so a caller can reuse one string for every jump.
    text.assign(buffer, end);
}
