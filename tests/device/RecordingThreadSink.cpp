/*
 * Records posted messages and notices under one mutex, so worker threads and the test thread can
 * use it together. Each post wakes a WaitForMessages caller.
 */
#include "RecordingThreadSink.h"

void RecordingThreadSink::PostMessage(std::uint32_t message) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    // Notifies after the lock is released, so a woken waiter can take the mutex at once.
    changed_.notify_all();
}

void RecordingThreadSink::ShowNotice(const std::string& title, const std::string& text) {
    std::lock_guard lock(mutex_);
    notices_.push_back(title + ": " + text);
}

std::vector<std::uint32_t> RecordingThreadSink::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> RecordingThreadSink::Notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
}

bool RecordingThreadSink::WaitForMessages(std::size_t count,
                                          std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked first and again after each wake. It returns at once when enough
    // messages already arrived, and a spurious wake does not end the wait.
    return changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
}
