#pragma once

// The six metrics of one jump by name. Ratio and height stay unscaled here (fraction, metres);
// they are scaled by their catalogue entry only where they are shown or written. A new metric
// gets its field here and its entry in MetricCatalogue.
struct MetricValues {
    double contactTime = 0.0;  // s
    double flightTime = 0.0;   // s
    double ratio = 0.0;        // contact time / flight time
    double height = 0.0;       // m
    double rjIndex = 0.0;      // m/s
    double power = 0.0;        // W
};
