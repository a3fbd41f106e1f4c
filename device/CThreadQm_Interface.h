#pragma once

#include <cstdint>

// What the event thread drives: one read-and-assemble step per call.
class CThreadQm_Interface {
public:
    static constexpr std::uint32_t kRepliesQueued = 1;
    static constexpr std::uint32_t kNothingYet = 260;
    static constexpr std::uint32_t kFailure = 2;

    virtual ~CThreadQm_Interface() = default;

    // 1: complete replies are queued; 260: nothing complete yet, call again; anything else
    // (2): failure, the thread ends. Callers test 260 first, then the low 8 bits for 1.
    virtual std::uint32_t WaitEvent() = 0;
    // After 260: sleeps until WaitEvent may have something new (input, a break, a hang-up) or
    // InterruptWait is called. By default WaitEvent does its own waiting and this returns at once.
    virtual void WaitForActivity() {}
    // From another thread: ends the current WaitForActivity at once, or the next one if none
    // runs yet.
    virtual void InterruptWait() {}
};
