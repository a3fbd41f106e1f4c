#pragma once

#include <cstdint>

// What the event thread drives: one read-and-assemble step per call.
class CThreadQm_Interface {
public:
    static constexpr std::uint32_t kRepliesQueued = 1;
    static constexpr std::uint32_t kNothingYet = 260;
    static constexpr std::uint32_t kFailure = 2;

    virtual ~CThreadQm_Interface() = default;

    // kRepliesQueued: complete replies are queued; kNothingYet: nothing complete yet, call
    // again; anything else (kFailure): the thread ends. Callers test kNothingYet first, then the
    // low 8 bits for kRepliesQueued.
    virtual std::uint32_t WaitEvent() = 0;
    // After kNothingYet or kRepliesQueued: sleeps until WaitEvent may have something new (input,
    // a break, a hang-up) or InterruptWait is called. By default WaitEvent does its own waiting
    // and this returns at once.
    virtual void WaitForActivity() {}
    // From another thread: ends the current WaitForActivity at once, or the next one if none
    // runs yet.
    virtual void InterruptWait() {}
};
