#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "device/IMetronomeClock.h"
#include "platform/ManualResetEvent.h"

// A metronome clock that moves only when the test (or a tone that takes its time) moves it. The
// tick thread's waits look at their wake-up event every millisecond of real time, so that a
// shutdown still ends them at once.
class ManualMetronomeClock : public IMetronomeClock {
public:
    TimePoint Now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    bool WaitUntil(ManualResetEvent& wake, TimePoint deadline) override {
        std::unique_lock lock(mutex_);
        waitingFor_ = deadline;
        changed_.notify_all();
        for (;;) {
            if (wake.IsSet()) {
                return true;
            }
            if (now_ >= deadline) {
                return false;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(1));
        }
    }

    void Advance(std::chrono::milliseconds step) {
        std::lock_guard lock(mutex_);
        now_ += step;
        changed_.notify_all();
    }

    // Lets time pass as fast as the threads go: whenever the tick thread waits, the clock jumps
    // to its deadline, until done() holds or 5 s of real time are up. False on time-out.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            {
                std::lock_guard lock(mutex_);
                now_ = std::max(now_, waitingFor_);
                changed_.notify_all();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The next deadline the tick thread waits for after the given moment (5 s of real time at
    // most); false when it waits for none.
    bool NextDeadline(TimePoint after, TimePoint& deadline) {
        std::unique_lock lock(mutex_);
        const bool found = changed_.wait_for(lock, std::chrono::seconds(5),
                                             [&] { return waitingFor_ > after; });
        deadline = waitingFor_;
        return found;
    }

    void AdvanceTo(TimePoint moment) {
        std::lock_guard lock(mutex_);
        now_ = std::max(now_, moment);
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    TimePoint now_{std::chrono::hours(1)};
    TimePoint waitingFor_{};
};
