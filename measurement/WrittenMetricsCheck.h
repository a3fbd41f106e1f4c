#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/JumpMetrics.h"
#include "measurement/JumpStatistics.h"
#include "measurement/MetricCatalogue.h"

// Whether the metrics and statistics a result file writes can have come from its times. The file
// holds landing and take-off times to the millisecond, but its metrics and statistics were
// computed from the device's microsecond edges; a value written by the program lies within what
// edges within the rounding of the written times give, one edited by hand usually does not.
namespace WrittenMetricsCheck {

// A metric's value range in held units (fraction, metres).
struct Range {
    double lowest = 0.0;
    double highest = 0.0;
};

// Microseconds a span between two rebuilt edge times can be off the true span: each edge was
// rounded to the millisecond (half of one either way) and its rebuild may lose one microsecond.
inline constexpr double kSpanSlack = 1002.0;
// The last jump's flight time is written itself: only its own rounding.
inline constexpr double kWrittenSpanSlack = 502.0;
// The file writes the body weight to three decimals.
inline constexpr double kWeightSlack = 0.0005;

// Every metric's range for a contact and a flight time known to within the given slack
// (microseconds) and the written body weight.
MetricCatalogue::PerMetric<Range> RangesFromTimes(double contactMicroseconds, double contactSlack,
                                                  double flightMicroseconds, double flightSlack,
                                                  double bodyWeight);

// True when a written value (shown units, three decimals) can be the rounding of a value in range.
bool Fits(double written, const Range& range, double displayScale);

// The file's statistics block against its jumps as read: whether each statistic can be the one
// the program computed over the microsecond values that rounded to those jumps. Extremes must
// name a jump holding the extreme value and its landing time; means and deviations may differ by
// the rounding of the jumps and of the block. On success statistics holds the block with its
// extremes taken from the jumps; otherwise mismatch names the first statistic that does not fit.
bool FitStatistics(const std::vector<JumpMetrics>& jumps, const JumpStatisticsSet& block,
                   JumpStatisticsSet& statistics, std::string& mismatch);

}  // namespace WrittenMetricsCheck
