#pragma once

#include <ctime>

#include "measurement/CJumpResultIo.h"

// The record's start time from a local calendar time: year modulo 100, month, day, hour, minute
// and second as bytes. False, and the stamp untouched, when the fields are out of range.
bool StartTimeFromLocalTime(const std::tm& local, CJumpResultIo::StartTime& stamp);
