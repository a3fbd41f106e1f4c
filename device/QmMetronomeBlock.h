#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

class IThreadMessageSink;
class ManualResetEventHandle;

// Shared by the owner and both metronome threads. Filled before the threads start; afterwards
// only the atomic fields change.
struct QmMetronomeBlock {
    std::atomic<std::uint8_t> beepRunning{0};
    std::atomic<std::uint8_t> tickRunning{0};
    std::atomic<std::uint8_t> keepRunning{0};
    std::uint32_t endMessage = 0;
    std::uint32_t abortMessage = 0;
    std::uint32_t period = 0;     // ms between ticks
    std::uint32_t frequency = 0;  // Hz
    std::uint32_t duration = 0;   // ms
    ManualResetEventHandle* alarm = nullptr;
    std::atomic<IThreadMessageSink*> window{nullptr};
    // Set by either thread when a system call failed, so the ending is reported as an abort.
    std::atomic<std::uint8_t> failed{0};
    // The owner's start: the beat counts from here, not from when the tick thread got going.
    std::chrono::steady_clock::time_point started{};
};
