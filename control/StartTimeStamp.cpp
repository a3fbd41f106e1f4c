/*
 * Converts a std::tm into the record's byte-sized start time, but only when the record accepts it.
 */
#include "control/StartTimeStamp.h"

#include <cstdint>

bool StartTimeFromLocalTime(const std::tm& local, CJumpResultIo::StartTime& stamp) {
    CJumpResultIo::StartTime candidate;
    // tm_year counts from 1900, and the double modulo keeps a negative year within 0–99: 2024
    // gives 24, year -1 gives 99.
    candidate.year = static_cast<uint8_t>(((local.tm_year + 1900) % 100 + 100) % 100);
    candidate.month = static_cast<uint8_t>(local.tm_mon + 1);
    candidate.day = static_cast<uint8_t>(local.tm_mday);
    candidate.hour = static_cast<uint8_t>(local.tm_hour);
    candidate.minute = static_cast<uint8_t>(local.tm_min);
    candidate.second = static_cast<uint8_t>(local.tm_sec);
    if (!CJumpResultIo::IsValidStartTime(candidate)) {
        return false;
    }
    stamp = candidate;
    return true;
}
