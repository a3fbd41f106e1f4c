#pragma once

#include <cstddef>

// The population standard deviation of values taken one at a time, at the cost of one value each.
// Each value's difference from the first is summed, with its square, in twice a double's
// precision (error-free sums and products), so neither a long series nor a deviation tiny beside
// the mean costs the result any digit a double holds; equal values give exactly zero.
class DeviationAccumulator {
public:
    void Add(double value);
    std::size_t Count() const { return m_count; }
    // Zero before any value.
    double StandardDeviation() const;

    // A number held as hi + lo, |lo| at most half a unit in the last place of hi.
    struct Wide {
        double hi = 0.0;
        double lo = 0.0;
    };

private:
    std::size_t m_count = 0;
    double m_shift = 0.0;
    Wide m_sum;
    Wide m_squares;
};
