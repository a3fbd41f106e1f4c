#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

// A resettable signal shared by threads of this process: once set it stays set, releasing every
// waiter, until somebody resets it. The name only identifies it in logs and messages.
class ManualResetEvent {
public:
    explicit ManualResetEvent(std::string name = {});
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Blocks until the event is set.
    void Wait();
    // Blocks until the event is set or the time is up; true when it was set.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Blocks until the event is set or the moment has come; true when it was set.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};
