#pragma once

#include <cstdint>

// The platform clock's resolution in whole milliseconds, never below 1: the shortest period a
// worker thread can keep with timed waits.
class TimerResolution {
public:
    static std::uint32_t WholeMilliseconds();
    // The rounding rule on its own, for a resolution given in nanoseconds.
    static std::uint32_t FromNanoseconds(long long nanoseconds);
};
