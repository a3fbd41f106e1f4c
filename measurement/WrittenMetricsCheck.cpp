#include "measurement/WrittenMetricsCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measurement/FormatText.h"
#include "measurement/ResultFileText.h"
#include "platform/UserText.h"

namespace WrittenMetricsCheck {

namespace {

using MetricCatalogue::kMetricCount;

constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr double kHeightFactor = 1.22625;  // 9.81 / 8, as the record computes it
constexpr double kGravity = 9.81;
constexpr double kHalfDecimal = 0.0005;  // half of the last written decimal
// Room for the double arithmetic on either side, relative to the value.
constexpr double kRelativeSlack = 1e-9;

double Slack(double value) {
    return kRelativeSlack * std::max(1.0, std::fabs(value));
}

// Within the rounding of a written value of either side, plus the arithmetic's own.
bool Near(double written, double computed, double allowed) {
    return std::fabs(written - computed) <= allowed + Slack(written);
}

bool SamePrint(double a, double b) {
    return ResultFileText::Fixed3(a) == ResultFileText::Fixed3(b);
}

struct Extreme {
    const char* title;
    double JumpStatistics::*value;
    double JumpStatistics::*jump;
    double JumpStatistics::*time;
    bool highest;
};

constexpr Extreme kExtremes[] = {
    {USER_TEXT_NOOP("WrittenMetricsCheck", "最大値"), &JumpStatistics::maximum,
     &JumpStatistics::maximumJump, &JumpStatistics::maximumTime, true},
    {USER_TEXT_NOOP("WrittenMetricsCheck", "最小値"), &JumpStatistics::minimum,
     &JumpStatistics::minimumJump, &JumpStatistics::minimumTime, false},
};

std::string StatisticMismatch(const char* statistic, std::size_t metric, double written) {
    return FormatText(
        UserText("WrittenMetricsCheck", "統計情報の%s（%s）%s が計測データと合わない"),
        UserText("WrittenMetricsCheck", statistic).c_str(),
        UserText("MetricCatalogue", MetricCatalogue::Info(metric).title).c_str(),
        ResultFileText::Fixed3(written).c_str());
}

}  // namespace

MetricCatalogue::PerMetric<Range> RangesFromTimes(double contactMicroseconds, double contactSlack,
                                                  double flightMicroseconds, double flightSlack,
                                                  double bodyWeight) {
    const double contactLow = std::max(0.0, contactMicroseconds - contactSlack);
    const double contactHigh = contactMicroseconds + contactSlack;
    const double flightLow = std::max(0.0, flightMicroseconds - flightSlack);
    const double flightHigh = flightMicroseconds + flightSlack;
    const Range contact{contactLow / kMicrosecondsPerSecond, contactHigh / kMicrosecondsPerSecond};
    const Range flight{flightLow / kMicrosecondsPerSecond, flightHigh / kMicrosecondsPerSecond};
    // Each metric grows with one time and shrinks with the other (or grows with both), so the
    // corners of the box of times hold its extremes. A zero divisor gives an infinity, which is
    // what the record's own division gives.
    const Range height{kHeightFactor * flight.lowest * flight.lowest,
                       kHeightFactor * flight.highest * flight.highest};
    const Range ratio{contact.lowest / flight.highest, contact.highest / flight.lowest};
    const Range rjIndex{height.lowest / contact.highest, height.highest / contact.lowest};
    const double weightLow = std::max(0.0, bodyWeight - kWeightSlack);
    const double weightHigh = bodyWeight + kWeightSlack;
    const Range power{weightLow * rjIndex.lowest * kGravity,
                      weightHigh * rjIndex.highest * kGravity};

    // A metric without its range here would find every file the program writes unfit.
    static_assert(MetricCatalogue::kMetricCount == 6,
                  "give the new metric its range from the times here");
    MetricCatalogue::PerMetric<Range> ranges{};
    ranges[MetricCatalogue::kContactTime] = contact;
    ranges[MetricCatalogue::kFlightTime] = flight;
    ranges[MetricCatalogue::kRatio] = ratio;
    ranges[MetricCatalogue::kHeight] = height;
    ranges[MetricCatalogue::kRjIndex] = rjIndex;
    ranges[MetricCatalogue::kPower] = power;
    // 0 / 0 and 0 * infinity at a corner leave that side open.
    for (Range& range : ranges) {
        if (std::isnan(range.lowest)) {
            range.lowest = 0.0;
        }
        if (std::isnan(range.highest)) {
            range.highest = std::numeric_limits<double>::infinity();
        }
    }
    return ranges;
}

bool Fits(double written, const Range& range, double displayScale) {
    const double low = range.lowest * displayScale;
    const double high = range.highest * displayScale;
    return written >= low - kHalfDecimal - Slack(low) &&
           written <= high + kHalfDecimal + Slack(high);
}

bool FitStatistics(const std::vector<JumpMetrics>& jumps, const JumpStatisticsSet& block,
                   JumpStatisticsSet& statistics, std::string& mismatch) {
    JumpStatisticsSet fitted{};
    if (jumps.empty()) {
        // Nothing to compute: the block must be the zeros the program writes.
        for (std::size_t i = 0; i < kMetricCount; ++i) {
            const JumpStatistics& s = block[i];
            for (double value : {s.mean, s.standardDeviation, s.maximum, s.maximumJump,
                                 s.maximumTime, s.minimum, s.minimumJump, s.minimumTime}) {
                if (!SamePrint(value, 0.0)) {
                    mismatch =
                        StatisticMismatch(USER_TEXT_NOOP("WrittenMetricsCheck", "値"), i, value);
                    return false;
                }
            }
        }
        statistics = fitted;
        return true;
    }
    const double n = static_cast<double>(jumps.size());
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        const double scale = MetricCatalogue::Info(i).displayScale;
        const JumpStatistics& written = block[i];
        JumpStatistics& s = fitted[i];

        double sum = 0.0;
        for (const JumpMetrics& jump : jumps) {
            sum += jump.Metric(i);
        }
        const double mean = sum / n;
        // Each jump and the mean itself are rounded to the last decimal.
        if (!Near(written.mean * scale, mean * scale, 2 * kHalfDecimal)) {
            mismatch = StatisticMismatch(USER_TEXT_NOOP("WrittenMetricsCheck", "平均"), i,
                                         written.mean * scale);
            return false;
        }
        double squares = 0.0;
        for (const JumpMetrics& jump : jumps) {
            const double deviation = jump.Metric(i) - mean;
            squares += deviation * deviation;
        }
        // Moving every jump by at most d moves the deviation by at most d; the deviation is
        // written unscaled.
        const double deviation = std::sqrt(squares / n);
        if (!Near(written.standardDeviation, deviation, kHalfDecimal + kHalfDecimal / scale)) {
            mismatch = StatisticMismatch(USER_TEXT_NOOP("WrittenMetricsCheck", "標準偏差"), i,
                                         written.standardDeviation);
            return false;
        }
        s.mean = written.mean;
        s.standardDeviation = written.standardDeviation;

        for (const Extreme& extreme : kExtremes) {
            const double value = written.*extreme.value;
            const double jumpNumber = written.*extreme.jump;
            double extremeOfJumps = jumps[0].Metric(i);
            for (const JumpMetrics& jump : jumps) {
                extremeOfJumps = extreme.highest ? std::max(extremeOfJumps, jump.Metric(i))
                                                 : std::min(extremeOfJumps, jump.Metric(i));
            }
            const bool numbered = jumpNumber >= 1.0 && jumpNumber <= n;
            const std::size_t k = numbered ? static_cast<std::size_t>(jumpNumber) : 0;
            if (!numbered || !SamePrint(value * scale, extremeOfJumps * scale) ||
                !SamePrint(value * scale, jumps[k - 1].Metric(i) * scale)) {
                mismatch = StatisticMismatch(extreme.title, i, value * scale);
                return false;
            }
            if (!SamePrint(written.*extreme.time, jumps[k - 1].landingTime)) {
                mismatch = StatisticMismatch(
                    extreme.highest ? USER_TEXT_NOOP("WrittenMetricsCheck", "最大値時間")
                                    : USER_TEXT_NOOP("WrittenMetricsCheck", "最小値時間"),
                    i, written.*extreme.time);
                return false;
            }
            // The jump's own value and landing time, so that the extreme is that jump's.
            s.*extreme.value = jumps[k - 1].Metric(i);
            s.*extreme.jump = static_cast<double>(k);
            s.*extreme.time = jumps[k - 1].landingTime;
        }
    }
    statistics = fitted;
    return true;
}

}  // namespace WrittenMetricsCheck
