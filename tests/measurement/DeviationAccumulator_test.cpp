#include "measurement/DeviationAccumulator.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each expected value is the exact population deviation of the very doubles added (worked out in
// rational arithmetic), rounded to a double. The series are the ones that cost a sum of squares,
// or a pass about a rounded mean, its last digits: long, and with deviations tiny beside the mean.
struct Case {
    const char* name;
    int count;
    std::function<double(int)> value;
    double expected;
};

TEST(DeviationAccumulator, EqualsTheExactDeviationToTheLastDigits) {
    const Case cases[] = {
        {"two values", 2, [](int k) { return k == 0 ? 0.2 : 0.4; }, 0.1},
        {"symmetric about zero", 1000, [](int k) { return k % 2 ? -1e6 : 1e6; }, 1e6},
        {"contact times drifting 1 us a jump", 20000,
         [](int k) { return (200000 + k) / 1e6; }, 0.005773502684679379},
        {"one outlier of 1 us in 100 000", 100000,
         [](int k) { return k == 50000 ? 0.200002 : 0.200001; }, 3.1622618487437124e-09},
        {"powers 3 kW apart by a nanowatt", 30000,
         [](int k) { return 3000.0 + (k % 3) * 1e-9; }, 8.164879461492408e-10},
    };
    for (const Case& c : cases) {
        DeviationAccumulator deviation;
        for (int k = 0; k < c.count; ++k) {
            deviation.Add(c.value(k));
        }
        EXPECT_EQ(deviation.Count(), static_cast<std::size_t>(c.count)) << c.name;
        EXPECT_DOUBLE_EQ(deviation.StandardDeviation(), c.expected) << c.name;
    }
}

TEST(DeviationAccumulator, NoSpreadIsExactlyZero) {
    const Case cases[] = {
        {"no value", 0, [](int) { return 0.0; }, 0.0},
        {"one value", 1, [](int) { return 0.3065625; }, 0.0},
        {"many equal values", 5000, [](int) { return 0.123456789; }, 0.0},
    };
    for (const Case& c : cases) {
        DeviationAccumulator deviation;
        for (int k = 0; k < c.count; ++k) {
            deviation.Add(c.value(k));
        }
        EXPECT_EQ(deviation.StandardDeviation(), 0.0) << c.name;
    }
}

}  // namespace
