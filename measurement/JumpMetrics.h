#pragma once

#include <cstddef>

#include "measurement/MetricCatalogue.h"
#include "measurement/MetricValues.h"

// The derived values of one jump: its edge times and its metrics.
struct JumpMetrics : MetricValues {
    double landingTime = 0.0;  // s
    double takeOffTime = 0.0;  // s

    // index in metric order (MetricCatalogue); any other index gives 0.
    double Metric(std::size_t index) const { return MetricCatalogue::Value(*this, index); }
};
