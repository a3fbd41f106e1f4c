/*
 * Parses the lines of a result file and turns its per-jump rows back into edge times and jump
 * metrics. SplitValue cuts out header values for the Parse functions. Each statistics line fills
 * one field of every metric's JumpStatistics, and each data line yields a jump's written values.
 * EdgeTimes rebuilds the edges a data row stands for. FitWrittenRows then recomputes every jump
 * from those edges and keeps a written value only if it lies in the range the edges allow.
 */
#include "measurement/ResultFileReader.h"

#include <limits>

#include "measurement/Cp932Text.h"
#include "measurement/FormatText.h"
#include "measurement/JumpSeriesMetrics.h"
#include "measurement/ResultFileErrors.h"
#include "measurement/ResultFileText.h"
#include "measurement/WrittenMetricsCheck.h"
#include "platform/UserText.h"

namespace {

using MetricCatalogue::kMetricCount;

constexpr std::size_t kStartTimeValueBytes = 17;  // "yy/mm/dd hh:mm:ss"
constexpr double kMicrosecondsPerSecond = JumpSeriesMetrics::kMicrosecondsPerSecond;

// Edge time from a time in seconds: truncated toward zero to 64 bits, the low 32 bits kept.
// False for a value no 64-bit integer holds.
bool ToEdgeTime(double microseconds, std::uint32_t& edge) {
    constexpr double kInt64Bound = 9223372036854775808.0;  // 2^63
    // The negated test also rejects NaN. Example: 4294967296.5 µs truncates to 4294967296 and
    // keeps 0, and -1.5 truncates to -1 and keeps 4294967295.
    if (!(microseconds > -kInt64Bound && microseconds < kInt64Bound)) {
        return false;
    }
    edge = static_cast<std::uint32_t>(static_cast<std::int64_t>(microseconds));
    return true;
}

// All-ASCII text has the same bytes in CP932 and UTF-8, so ParseStartTime can skip the conversion.
bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ResultFileReader::SplitValue(const std::string& line, std::string_view& value) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    value = std::string_view(line).substr(comma + 1);
    return true;
}

bool ResultFileReader::StartsWithNumber(std::string_view text) {
    std::size_t i = 0;
    // Skips the C whitespace set (space, and tab through carriage return) and one sign; ".5" and
    // an empty text are not numbers.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

std::int32_t ResultFileReader::ParseStartTime(const std::string& value, ResultStartTime& time) {
    // Offsets and the length count the file's CP932 bytes, not the UTF-8 bytes in memory.
    std::string bytes = value;
    if (!IsAscii(value)) {
        Cp932Text::FromUtf8(value, bytes);
    }
    // Text shorter than "yy/mm/dd hh:mm:ss" is a line-format error, out-of-range field values give
    // kErrorStartTime instead, and `time` changes only on success.
    if (bytes.size() < kStartTimeValueBytes) {
        return ResultFileErrors::kErrorStartTimeLine;
    }
    std::uint8_t fields[6];
    for (std::size_t i = 0; i < 6; ++i) {
        // Six two-byte fields at byte offsets 0, 3, 6, 9, 12 and 15; the separator bytes between
        // them are never checked.
        const std::string_view field = std::string_view(bytes).substr(3 * i, 2);
        fields[i] = static_cast<std::uint8_t>(ResultFileText::IntegerPrefix(field));
    }
    const ResultStartTime read{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (!read.IsValid()) {
        return ResultFileErrors::kErrorStartTime;
    }
    time = read;
    return 0;
}

float ResultFileReader::ParseBodyWeight(std::string_view value) {
    const double parsed = ResultFileText::FloatPrefix(value);
    // Beyond the float range the value becomes an infinity, as the IEEE conversion would.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    return parsed > kFloatMax    ? std::numeric_limits<float>::infinity()
           : parsed < -kFloatMax ? -std::numeric_limits<float>::infinity()
                                 : static_cast<float>(parsed);
}

bool ResultFileReader::ParseStatisticsLine(const std::string& line, const StatisticsBlock::Row& row,
                                           JumpStatisticsSet& block) {
    // Label, two empty cells, then one cell per metric.
    std::size_t comma = line.find(',');
    // After the label's comma, two more commas are skipped, leaving `comma` just before the first
    // metric cell; a line with fewer commas fails on the first metric.
    for (int cell = 1; cell < 3 && comma != std::string::npos; ++cell) {
        comma = line.find(',', comma + 1);
    }
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        if (comma == std::string::npos) {
            return false;
        }
        // The last metric's cell may run to the end of the line, but every earlier one needs a
        // following comma, or the next metric fails.
        const std::size_t next = line.find(',', comma + 1);
        const double value = ResultFileText::FloatPrefix(std::string_view(line).substr(
            comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
        // Rows in display units are scaled back to held units, so a height of 35.2 cm becomes
        // 0.352 m. On a false return, the metrics before the failing one are already written into
        // block.
        const double scale = row.unit == StatisticsBlock::Unit::kDisplay
                                 ? MetricCatalogue::Info(i).displayScale
                                 : 1.0;
        block[i].*row.value = value / scale;
        comma = next;
    }
    return true;
}

bool ResultFileReader::ParseDataLine(std::string_view line, DataLine& data) {
    std::size_t comma = line.find(',');
    if (line.empty() || comma == std::string_view::npos) {
        return false;
    }
    data.jump = ResultFileText::IntegerPrefix(line.substr(0, comma));
    data.complete = true;
    for (std::size_t i = 0; i < kDataFields; ++i) {
        data.values[i] = 0.0;
    }
    // A file written before a metric was added still loads; its metrics are then computed
    // from the times.
    for (std::size_t i = 0; i < kDataFields; ++i) {
        // A field counts only when a comma follows it, so a line must close its last field with a
        // comma, and fields not reached stay 0.
        const std::size_t next = line.find(',', comma + 1);
        if (comma + 1 >= line.size() || next == std::string_view::npos) {
            // A missing required leading field rejects the line, while a missing later field only
            // marks it incomplete.
            if (i < kRequiredDataFields) {
                return false;
            }
            data.complete = false;
            break;
        }
        data.values[i] = ResultFileText::FloatPrefix(line.substr(comma + 1, next - comma - 1));
        comma = next;
    }
    return true;
}

bool ResultFileReader::EdgeTimes(const DataLine& data, bool last, std::uint32_t (&edges)[4],
                                 std::size_t& count) {
    // The landing time, the take-off time and the flight time (0, 1, 3) rebuild the edge times.
    const double landing = data.values[0];
    const double takeOff = data.values[1];
    const double flight = data.values[3];
    count = 0;
    bool ok = true;
    // Jump 1 first adds an edge at half its landing time, and the last jump also adds the landing
    // after its flight, so a row yields two to four edges. For example, jump 1 landing at 0.5 s
    // gives 250000 and then 500000 µs.
    if (data.jump == 1) {
        ok = ok && ToEdgeTime((landing * 0.5) * kMicrosecondsPerSecond, edges[count++]);
    }
    ok = ok && ToEdgeTime(landing * kMicrosecondsPerSecond, edges[count++]);
    ok = ok && ToEdgeTime(takeOff * kMicrosecondsPerSecond, edges[count++]);
    if (last) {
        ok = ok && ToEdgeTime((flight + takeOff) * kMicrosecondsPerSecond, edges[count++]);
    }
    // After a failed conversion, the later edges are not converted and `count` stops growing.
    return ok;
}

bool ResultFileReader::FitWrittenRows(const std::vector<std::uint32_t>& times, float bodyWeight,
                                      const std::vector<MetricCatalogue::PerMetric<double>>& rows,
                                      std::vector<JumpMetrics>& jumps, std::string& mismatch) {
    // JumpCount keeps times[2k+1] in range for every k: eight times give three jumps, and the last
    // of them uses times[5], times[6] and times[7].
    const std::uint32_t count = JumpSeriesMetrics::JumpCount(times);
    jumps.reserve(count);
    for (std::uint32_t k = 1; k <= count; ++k) {
        JumpMetrics m = JumpSeriesMetrics::Compute(times, bodyWeight, k);
        const std::uint32_t contact = times[2 * k] - times[2 * k - 1];
        const std::uint32_t flight = times[2 * k + 1] - times[2 * k];
        // Only the last jump's flight gets kWrittenSpanSlack, matching EdgeTimes, which rebuilds
        // the last row's final edge from its written take-off and flight times.
        const double flightSlack =
            k == count ? WrittenMetricsCheck::kWrittenSpanSlack : WrittenMetricsCheck::kSpanSlack;
        const MetricCatalogue::PerMetric<WrittenMetricsCheck::Range> ranges =
            WrittenMetricsCheck::RangesFromTimes(contact, WrittenMetricsCheck::kSpanSlack, flight,
                                                 flightSlack, bodyWeight);
        // rows must hold one written row per jump of the times, indexed from 0, in display units.
        const MetricCatalogue::PerMetric<double>& written = rows[k - 1];
        for (std::size_t i = 0; i < kMetricCount; ++i) {
            const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(i);
            // The first value outside its range ends the fit with a message, and `jumps` keeps the
            // jumps fitted before it.
            if (!WrittenMetricsCheck::Fits(written[i], ranges[i], info.displayScale)) {
                mismatch = FormatText(
                    UserText("ResultFileReader",
                             "%u 回目の%s %s が着地・離地時間から求まる %s〜%s に入らない"),
                    static_cast<unsigned>(k), UserText("MetricCatalogue", info.title).c_str(),
                    ResultFileText::Fixed3(written[i]).c_str(),
                    ResultFileText::Fixed3(ranges[i].lowest * info.displayScale).c_str(),
                    ResultFileText::Fixed3(ranges[i].highest * info.displayScale).c_str());
                return false;
            }
            // An accepted written value replaces the computed one, scaled back to held units (a
            // 25.0 % ratio becomes 0.25), so the jumps carry what the file shows.
            m.*info.value = written[i] / info.displayScale;
        }
        jumps.push_back(m);
    }
    return true;
}
