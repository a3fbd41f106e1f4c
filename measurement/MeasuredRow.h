#pragma once

#include <cstddef>
#include <cstdint>

#include "measurement/JumpMetrics.h"

// One row of the jump list: a jump's number and its six metrics (units of JumpMetrics).
struct MeasuredRow {
    std::uint32_t jumpNumber = 0;
    double contactTime = 0.0;
    double flightTime = 0.0;
    double ratio = 0.0;
    double height = 0.0;
    double rjIndex = 0.0;
    double power = 0.0;

    static MeasuredRow FromMetrics(std::uint32_t jump, const JumpMetrics& metrics) {
        return MeasuredRow{jump,           metrics.contactTime, metrics.flightTime, metrics.ratio,
                           metrics.height, metrics.rjIndex,     metrics.power};
    }

    // index 0..5 in metric order (sort item - 1); any other index gives 0.
    double Metric(std::size_t index) const { return MetricInOrder(*this, index); }
};
