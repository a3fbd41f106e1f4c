#include "ui/GraphConfiguration.h"

#include "app/SaltaroSettings.h"
#include "measurement/FormatText.h"
#include "ui/JumpGraphMath.h"

namespace GraphConfiguration {

namespace {

constexpr int kPowerMetric = 5;

const char* const kTitles[JumpGraphMath::kMetricCount] = {
    "接地時間", "滞空時間", "接地滞空比", "跳躍高", "ＲＪ指数", "パワー",
};

// Ratio and height are held as fraction and metres, entered and shown as percent and cm.
bool InHundredths(int metric) {
    return metric == 2 || metric == 3;
}

}  // namespace

float GridStep(int metric) {
    if (metric == kPowerMetric) {
        return 100.0f;
    }
    return InHundredths(metric) ? 10.0f : 1.0f;
}

int Series(int metric) {
    return metric + 1;
}

const char* Title(int metric) {
    return metric >= 0 && metric < JumpGraphMath::kMetricCount ? kTitles[metric] : "";
}

Range DisplayRange(int metric, std::uint8_t rangeType, float effectiveUpper, float effectiveLower) {
    Range range{effectiveUpper, effectiveLower};
    if (InHundredths(metric) && rangeType != SaltaroSettings::kRangeManual) {
        range = {effectiveUpper * 100.0, effectiveLower * 100.0};
    }
    if (range.upper == range.lower) {
        range.upper += 1.0;
        range.lower -= 1.0;
    }
    return range;
}

Range PlotRange(int metric, const SaltaroSettings& settings) {
    const auto k = static_cast<std::size_t>(metric);
    if (InHundredths(metric) && settings.graphRangeTypes[k] == SaltaroSettings::kRangeManual) {
        return {settings.graphRangeUppers[k] / 100.0, settings.graphRangeLowers[k] / 100.0};
    }
    return {settings.effectiveUppers[k], settings.effectiveLowers[k]};
}

int ZeroLine(float effectiveUpper, float effectiveLower, int plotHeight) {
    return JumpGraphMath::ZeroLineOffset(effectiveUpper, effectiveLower, plotHeight,
                                         plotHeight / 2);
}

std::string YLabel(double displayValue) {
    return FormatText("%.3f ", displayValue);
}

std::string XAxisRightLabel(std::uint32_t maximum) {
    return FormatText("%d (回)", static_cast<int>(maximum));
}

std::uint32_t XAxisMaximum(std::uint32_t plannedCount, std::uint32_t jumpCount) {
    return plannedCount > jumpCount ? plannedCount : jumpCount;
}

bool AutoScaleUpdate(SaltaroSettings& settings, std::uint32_t& plannedCount,
                     std::uint32_t jumpCount, const JumpStatisticsSet& statistics, bool force) {
    bool changed = false;
    if (plannedCount < jumpCount) {
        plannedCount = jumpCount;
        changed = true;
    }
    for (std::size_t k = 0; k < statistics.size(); ++k) {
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
        if (force) {
            upper = storedMaximum;
            lower = storedMinimum;
            changed = true;
            continue;
        }
        if (maximum == minimum) {
            changed = changed || upper != storedMaximum || lower != storedMinimum;
            upper = storedMaximum;
            lower = storedMinimum;
            continue;
        }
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
