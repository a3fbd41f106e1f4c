#pragma once

#include <chrono>

#include "ui/FramePacer.h"

// A clock that moves only when the test moves it, for pacing without waiting real time.
class ManualFrameClock {
public:
    FramePacer::Clock Function() {
        return [this] { return m_now; };
    }
    void Advance(std::chrono::milliseconds step) { m_now += step; }

private:
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};
