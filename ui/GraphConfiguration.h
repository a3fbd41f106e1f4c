#pragma once

// How the view configures the graph of each metric: grid step, display range, labels, title,
// the range a value is plotted against, and the auto-scale update of the effective ranges.

#include <cstdint>
#include <string>

#include "measurement/JumpStatistics.h"

struct SaltaroSettings;

namespace GraphConfiguration {

struct Range {
    double upper = 0.0;
    double lower = 0.0;
};

float GridStep(int metric);
int Series(int metric);
const char* Title(int metric);

// The range the frame, grid and y labels show, in display units (percent and centimetres for
// the ratio and the height), widened by one each way when the limits coincide.
Range DisplayRange(int metric, std::uint8_t rangeType, float effectiveUpper, float effectiveLower);

// The range values of metric k are plotted against, in the metric's internal units.
Range PlotRange(int metric, const SaltaroSettings& settings);

// Zero-line offset for the effective range; plotHeight / 2 when the computed line would leave
// the plot, JumpGraphMath::kNoZeroLine when 0 is outside the range.
int ZeroLine(float effectiveUpper, float effectiveLower, int plotHeight);

std::string YLabel(double displayValue);
std::string XAxisRightLabel(std::uint32_t maximum);

// The x axis spans the planned count, or the measured jumps when they are more.
std::uint32_t XAxisMaximum(std::uint32_t plannedCount, std::uint32_t jumpCount);

// Raises the planned count to the measured jumps and fits the effective range of every
// auto-scaled metric to its statistics: reset with force or when maximum equals minimum,
// otherwise only widened. True when anything changed.
bool AutoScaleUpdate(SaltaroSettings& settings, std::uint32_t& plannedCount,
                     std::uint32_t jumpCount, const JumpStatisticsSet& statistics, bool force);

}  // namespace GraphConfiguration
