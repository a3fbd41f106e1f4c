#pragma once

#include <atomic>
#include <cstdint>

class CThreadQm_Interface;
class IThreadMessageSink;
class ManualResetEventHandle;

// Shared between the owner and the event thread. The owner fills it before the thread starts;
// afterwards only the flags change, and those are atomic.
struct QmEventThreadBlock {
    std::atomic<std::uint8_t> running{0};      // 1 while the thread runs
    std::atomic<std::uint8_t> keepRunning{0};  // the owner clears it to end the thread
    std::uint32_t replyMessage = 0;
    std::uint32_t failureMessage = 0;
    CThreadQm_Interface* device = nullptr;
    ManualResetEventHandle* alarm = nullptr;
    IThreadMessageSink* window = nullptr;
};
