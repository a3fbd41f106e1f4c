#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "device/IThreadMessageSink.h"

// Collects what the worker threads post, as the view's message queue would.
class RecordingThreadSink : public IThreadMessageSink {
public:
    void PostMessage(std::uint32_t message) override;
    void ShowNotice(const std::string& title, const std::string& text) override;

    std::vector<std::uint32_t> Messages() const;
    std::vector<std::string> Notices() const;
    // Waits until at least count messages have arrived; false on time-out.
    bool WaitForMessages(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::uint32_t> messages_;
    std::vector<std::string> notices_;
};
