/*
 * Derives each metric's graph settings from the metric catalogue and the saved settings: its
 * colour series, grid step and title, the ranges it is shown and plotted against, and the axis
 * labels. Metrics with a display scale other than 1 are held in other units than they are shown
 * in. DisplayRange scales the effective limits only for ranges that are not manual, and PlotRange
 * divides manual limits back by the scale, so each ends in the units its caller needs.
 * AutoScaleUpdate is the only function here that writes to the settings, growing the auto-scaled
 * limits and the planned count.
 */
#include "ui/GraphConfiguration.h"

#include "app/model/SaltaroSettings.h"
#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "platform/UserText.h"
#include "ui/CJumpGraph.h"
#include "ui/JumpGraphMath.h"

namespace GraphConfiguration {

namespace {

bool IsMetric(int metric) {
    return metric >= 0 && static_cast<std::size_t>(metric) < MetricCatalogue::kMetricCount;
}

// An index outside the catalogue scales by 1, so it counts as unscaled.
double DisplayScale(int metric) {
    return IsMetric(metric) ? MetricCatalogue::Info(static_cast<std::size_t>(metric)).displayScale
                            : 1.0;
}

// Held in other units than shown and entered (fraction and metres as percent and cm).
bool IsScaled(int metric) {
    return DisplayScale(metric) != 1.0;
}

// The metrics take the series from 1 on, passing over the frame's and the grid's.
constexpr int SeriesOf(int metric) {
    // Metric 0 takes series 1; once metric + 1 reaches the frame series, 2 is added to pass over
    // the frame and grid series, which the assertion below requires to be adjacent.
    const int series = metric + 1;
    return series < CJumpGraph::kFrameSeries ? series : series + 2;
}
static_assert(CJumpGraph::kGridSeries == CJumpGraph::kFrameSeries + 1);
// Fails compilation when the last metric's series would lie past the series count.
static_assert(SeriesOf(static_cast<int>(MetricCatalogue::kMetricCount) - 1) <=
                  CJumpGraph::kSeriesCount,
              "every metric needs a series colour of its own: add one to CJumpGraph::SeriesColor");

}  // namespace

float GridStep(int metric) {
    return IsMetric(metric) ? MetricCatalogue::Info(static_cast<std::size_t>(metric)).gridStep
                            : 1.0f;
}

int Series(int metric) {
    return SeriesOf(metric);
}

const char* Title(int metric) {
    return IsMetric(metric) ? MetricCatalogue::Info(static_cast<std::size_t>(metric)).title : "";
}

Range DisplayRange(int metric, std::uint8_t rangeType, float effectiveUpper, float effectiveLower) {
    Range range{effectiveUpper, effectiveLower};
    // Manual limits are left unscaled: they are taken to be in display units already.
    if (IsScaled(metric) && rangeType != SaltaroSettings::kRangeManual) {
        const double scale = DisplayScale(metric);
        range = {effectiveUpper * scale, effectiveLower * scale};
    }
    // Coinciding limits would give a range of no height; widening by 1 each way turns 5..5 into a
    // span of 4..6 in display units.
    if (range.upper == range.lower) {
        range.upper += 1.0;
        range.lower -= 1.0;
    }
    return range;
}

Range PlotRange(int metric, const SaltaroSettings& settings) {
    const auto k = static_cast<std::size_t>(metric);
    // Manual limits are turned back into internal units: with a display scale of 100, a manual
    // upper of 50 plots against 0.5.
    if (IsScaled(metric) && settings.graphRangeTypes[k] == SaltaroSettings::kRangeManual) {
        const double scale = DisplayScale(metric);
        return {settings.graphRangeUppers[k] / scale, settings.graphRangeLowers[k] / scale};
    }
    return {settings.effectiveUppers[k], settings.effectiveLowers[k]};
}

int ZeroLine(float effectiveUpper, float effectiveLower, int plotHeight) {
    // Half the plot height is the fallback offset when the computed zero line would fall outside
    // the plot.
    return JumpGraphMath::ZeroLineOffset(effectiveUpper, effectiveLower, plotHeight,
                                         plotHeight / 2);
}

std::string YLabel(double displayValue) {
    return FormatText("%.3f ", displayValue);
}

std::string XAxisRightLabel(std::uint32_t maximum) {
    return FormatText(UserText("GraphConfiguration", "%d (回)"), static_cast<int>(maximum));
}

std::uint32_t XAxisMaximum(std::uint32_t plannedCount, std::uint32_t jumpCount) {
    return plannedCount > jumpCount ? plannedCount : jumpCount;
}

bool AutoScaleUpdate(SaltaroSettings& settings, std::uint32_t& plannedCount,
                     std::uint32_t jumpCount, const JumpStatisticsSet& statistics, bool force) {
    bool changed = false;
    // When more jumps were measured than planned, the plan is raised so the x axis spans them all.
    if (plannedCount < jumpCount) {
        plannedCount = jumpCount;
        changed = true;
    }
    for (std::size_t k = 0; k < statistics.size(); ++k) {
        // Ranges of any other type keep their limits.
        if (settings.graphRangeTypes[k] != SaltaroSettings::kRangeAutoScale) {
            continue;
        }
        const double maximum = statistics[k].maximum;
        const double minimum = statistics[k].minimum;
        float& upper = settings.effectiveUppers[k];
        float& lower = settings.effectiveLowers[k];
        // The limits are floats: compared as doubles, a maximum that rounds down when stored
        // would stay above its own limit and re-lay out every later jump for nothing.
        const float storedMaximum = static_cast<float>(maximum);
        const float storedMinimum = static_cast<float>(minimum);
        // force sets the limits to exactly the current maximum and minimum, narrowing the range if
        // need be.
        if (force) {
            upper = storedMaximum;
            lower = storedMinimum;
            changed = true;
            continue;
        }
        // When all values are equal, both limits are set to that value, but changed is set only if
        // a limit actually moved.
        if (maximum == minimum) {
            changed = changed || upper != storedMaximum || lower != storedMinimum;
            upper = storedMaximum;
            lower = storedMinimum;
            continue;
        }
        // Otherwise limits only grow: an extreme beyond a limit moves it, one within the range
        // leaves it as it was.
        if (storedMaximum > upper) {
            upper = storedMaximum;
            changed = true;
        }
        if (storedMinimum < lower) {
            lower = storedMinimum;
            changed = true;
        }
    }
    return changed;
}

}  // namespace GraphConfiguration
