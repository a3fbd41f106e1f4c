#pragma once

#include <cstddef>
#include <cstdint>

#include "measurement/JumpMetrics.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/MetricValues.h"

// One row of the jump list: a jump's metrics and its number.
struct MeasuredRow : MetricValues {
    std::uint32_t jumpNumber = 0;

    static MeasuredRow FromMetrics(std::uint32_t jump, const JumpMetrics& metrics) {
        return MeasuredRow{static_cast<const MetricValues&>(metrics), jump};
    }

    // index in metric order (sort item - 1); any other index gives 0.
    double Metric(std::size_t index) const { return MetricCatalogue::Value(*this, index); }
};
