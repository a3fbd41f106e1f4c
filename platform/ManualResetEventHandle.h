#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ManualResetEvent.h"

// The variable that holds an event "handle": one thread may close it while another still signals
// or waits through it. Closing never pulls the event from under a waiter: it wakes the waiters,
// whose Wait then reports failure. Every operation on an empty variable reports failure.
class ManualResetEventHandle {
public:
    ManualResetEventHandle() = default;
    ManualResetEventHandle(const ManualResetEventHandle&) = delete;
    ManualResetEventHandle& operator=(const ManualResetEventHandle&) = delete;

    // Creates a non-signalled event; false when the variable already holds one.
    bool Create(const std::string& name);
    // Drops the event; false when the variable was empty.
    bool Close();
    bool IsEmpty() const;
    std::shared_ptr<ManualResetEvent> Get() const;

    bool Set();
    bool Reset();
    // Waits until the event is set; false when the variable is empty or was closed meanwhile.
    bool Wait();

private:
    mutable std::mutex mutex_;
    std::shared_ptr<ManualResetEvent> event_;
};
