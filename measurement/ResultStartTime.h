#pragma once

#include <cstdint>

// When a measurement started, as its result file holds it.
struct ResultStartTime {
    std::uint8_t year = 0;  // two digits: the year modulo 100
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    // Month 1-12, day 1-31, hour 0-23, minute 0-59, second 0-59; the year is not checked.
    constexpr bool IsValid() const {
        return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 &&
               second <= 59;
    }
};
