#pragma once

#include <cstddef>

// Metric index 0..5 of anything that carries the six metrics by their names; any other index
// gives 0.
template <typename Values>
double MetricInOrder(const Values& values, std::size_t index) {
    switch (index) {
        case 0:
            return values.contactTime;
        case 1:
            return values.flightTime;
        case 2:
            return values.ratio;
        case 3:
            return values.height;
        case 4:
            return values.rjIndex;
        case 5:
            return values.power;
        default:
            return 0.0;
    }
}

// The derived values of one jump. Ratio and height stay unscaled here (fraction, metres); they
// are multiplied by 100 only where they are shown or written.
struct JumpMetrics {
    double landingTime = 0.0;  // s
    double takeOffTime = 0.0;  // s
    double contactTime = 0.0;  // s
    double flightTime = 0.0;   // s
    double ratio = 0.0;        // contact time / flight time
    double height = 0.0;       // m
    double rjIndex = 0.0;      // m/s
    double power = 0.0;        // W

    // The six metrics in the program's metric order: contact time, flight time, ratio, height,
    // RJ index, power. Graphs, statistics, table columns and the sort item follow this order.
    static constexpr std::size_t kMetricCount = 6;

    // index 0..5 in metric order; any other index gives 0.
    double Metric(std::size_t index) const { return MetricInOrder(*this, index); }
};
