#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "measurement/JumpStatistics.h"
#include "measurement/MetricCatalogue.h"
#include "platform/UserText.h"

// The rows of the statistics block, in the order the result file, the statistics panel and the
// report show them: the row's label, the statistic it shows and in which units.
namespace StatisticsBlock {

// kDisplay: in the metric's display units (percent, centimetres); kHeld: as held; kJumpNumber: a
// jump number, shown as a whole number.
enum class Unit { kDisplay, kHeld, kJumpNumber };

struct Row {
    const char* label;  // "平均"
    double JumpStatistics::*value;
    Unit unit;
};

// The standard deviation has been written unscaled since the first result files.
inline constexpr Row kRows[] = {
    {USER_TEXT_NOOP("StatisticsBlock", "平均"), &JumpStatistics::mean, Unit::kDisplay},
    {USER_TEXT_NOOP("StatisticsBlock", "標準偏差"), &JumpStatistics::standardDeviation,
     Unit::kHeld},
    {USER_TEXT_NOOP("StatisticsBlock", "最大値"), &JumpStatistics::maximum, Unit::kDisplay},
    {USER_TEXT_NOOP("StatisticsBlock", "最大値回"), &JumpStatistics::maximumJump,
     Unit::kJumpNumber},
    {USER_TEXT_NOOP("StatisticsBlock", "最大値時間"), &JumpStatistics::maximumTime, Unit::kHeld},
    {USER_TEXT_NOOP("StatisticsBlock", "最小値"), &JumpStatistics::minimum, Unit::kDisplay},
    {USER_TEXT_NOOP("StatisticsBlock", "最小値回"), &JumpStatistics::minimumJump,
     Unit::kJumpNumber},
    {USER_TEXT_NOOP("StatisticsBlock", "最小値時間"), &JumpStatistics::minimumTime, Unit::kHeld},
};

inline constexpr std::size_t kRowCount = std::size(kRows);

// The row's value of metric k's statistics in the units the row shows; a metric beyond the
// catalogue is shown as held.
inline double ShownValue(const Row& row, const JumpStatistics& statistics, std::size_t metric) {
    const double value = statistics.*row.value;
    if (row.unit != Unit::kDisplay || metric >= MetricCatalogue::kMetricCount) {
        return value;
    }
    return value * MetricCatalogue::Info(metric).displayScale;
}

namespace Check {
constexpr bool EachStatisticOnce() {
    for (std::size_t i = 0; i < kRowCount; ++i) {
        for (std::size_t j = i + 1; j < kRowCount; ++j) {
            if (kRows[i].value == kRows[j].value) {
                return false;
            }
        }
    }
    return sizeof(JumpStatistics) == kRowCount * sizeof(double);
}
static_assert(EachStatisticOnce(), "each JumpStatistics field needs one row of the block");
}  // namespace Check

}  // namespace StatisticsBlock
