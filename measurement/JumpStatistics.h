#pragma once

#include <array>

#include "measurement/MetricCatalogue.h"

// Statistics of one metric over a whole series. Units are those of MetricValues; the jump numbers
// are 1-based and held as doubles (shown truncated to integers).
struct JumpStatistics {
    double mean = 0.0;
    double standardDeviation = 0.0;  // population: divides by the number of jumps
    double maximum = 0.0;
    double maximumJump = 0.0;
    double maximumTime = 0.0;  // landing time (s) of the jump of the maximum
    double minimum = 0.0;
    double minimumJump = 0.0;
    double minimumTime = 0.0;  // landing time (s) of the jump of the minimum
};

// One JumpStatistics per metric, in metric order.
using JumpStatisticsSet = MetricCatalogue::PerMetric<JumpStatistics>;
