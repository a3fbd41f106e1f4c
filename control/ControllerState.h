#pragma once

#include <cstdint>

// Where the controller stands with the device. Held as a signed 32-bit value because the enabling
// table has to cope with any value, not only these four.
enum class ControllerState : int32_t {
    Disconnected = 0,  // no configured device: at creation and after a communication failure
    Ready = 1,         // configured and idle; also during the countdown and after a stop
    Measuring = 2,     // the start command has been sent
    Stopping = 3,      // a stop was requested and the stop timer is pending
};

// Window timers the controller runs through its host.
enum ControllerTimerId : uint32_t {
    kCountdownTimer = 11,  // 1000 ms, five ticks before the start
    kTimeLimitTimer = 12,  // 測定時間(sec) x 1000 ms
    kStopTimer = 13,       // 1 ms, one-shot stop completion
};

inline constexpr uint32_t kCountdownIntervalMs = 1000;
inline constexpr uint32_t kStopTimerIntervalMs = 1;
inline constexpr int32_t kCountdownStartSeconds = 5;
