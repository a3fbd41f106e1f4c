/*
 * Holds a shared_ptr to the event under a mutex; each operation copies the pointer out before
 * using it, so a Close from another thread cannot free an event still being signalled or waited
 * on.
 */
#include "platform/ManualResetEventHandle.h"

bool ManualResetEventHandle::Create(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (event_) {
        return false;
    }
    event_ = std::make_shared<ManualResetEvent>(name);
    return true;
}

bool ManualResetEventHandle::Close() {
    std::shared_ptr<ManualResetEvent> closed;
    {
        std::lock_guard lock(mutex_);
        closed = std::move(event_);
        event_.reset();
    }
    if (!closed) {
        return false;
    }
    closed->Set();  // releases waiters, who then find the variable empty
    return true;
}

bool ManualResetEventHandle::IsEmpty() const {
    std::lock_guard lock(mutex_);
    return !event_;
}

std::shared_ptr<ManualResetEvent> ManualResetEventHandle::Get() const {
    std::lock_guard lock(mutex_);
    return event_;
}

bool ManualResetEventHandle::Set() {
    auto event = Get();
    if (!event) {
        return false;
    }
    event->Set();
    return true;
}

bool ManualResetEventHandle::Reset() {
    auto event = Get();
    if (!event) {
        return false;
    }
    event->Reset();
    return true;
}

bool ManualResetEventHandle::Wait() {
    auto event = Get();
    if (!event) {
        return false;
    }
    event->Wait();
    // The wait counts only if the variable still holds the same event once it ends: a Close, or a
    // Close followed by a new Create, makes it report false.
    return Get() == event;
}
