/*
 * Reads CLOCK_MONOTONIC's resolution and truncates it to whole milliseconds, at least 1, e.g. 1 ns
 * gives 1 and 15,500,000 ns gives 15; a failed query also gives 1.
 */
#include "platform/TimerResolution.h"

#include <time.h>

std::uint32_t TimerResolution::FromNanoseconds(long long nanoseconds) {
    const long long wholeMs = nanoseconds / 1000000;
    return wholeMs < 1 ? 1u : static_cast<std::uint32_t>(wholeMs);
}

std::uint32_t TimerResolution::WholeMilliseconds() {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) {
        return 1;
    }
    return FromNanoseconds(static_cast<long long>(resolution.tv_sec) * 1000000000LL +
                           resolution.tv_nsec);
}
