/*
 * Tests TimerResolution's conversion from nanoseconds to whole milliseconds, which has a floor of
 * 1, and checks that the platform clock's value lies between 1 and 100. Also checks
 * ThreadPriority::RequestTimeCritical: if granted, the thread runs under SCHED_FIFO; if refused,
 * it stays on SCHED_OTHER.
 */
#include "platform/TimerResolution.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

#include "platform/ThreadPriority.h"

TEST(TimerResolution, RoundsDownToWholeMillisecondsButNeverBelowOne) {
    struct Case {
        long long nanoseconds;
        std::uint32_t milliseconds;
    };
    // Sub-millisecond values round up to the floor of 1; larger values are truncated, so
    // 15,625,000 ns (15.625 ms) gives 15.
    const Case cases[] = {
        {0, 1},         {1, 1},         {999'999, 1},     {1'000'000, 1},
        {1'999'999, 1}, {4'000'000, 4}, {15'625'000, 15},  // the classic Windows clock increment of
                                                           // 156250 × 100 ns
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerResolution::FromNanoseconds(c.nanoseconds), c.milliseconds)
            << c.nanoseconds << " ns";
    }
}

TEST(TimerResolution, PlatformClockGivesAtLeastOneMillisecond) {
    const std::uint32_t resolution = TimerResolution::WholeMilliseconds();
    EXPECT_GE(resolution, 1u);
    EXPECT_LE(resolution, 100u);
}

TEST(ThreadPriority, ARefusedRequestLeavesTheThreadRunningAtNormalPriority) {
    std::atomic<bool> go{false};
    std::atomic<int> policy{-1};
    std::thread worker([&] {
        // The worker spins until the request has been made, so the policy it reads reflects the
        // request.
        while (!go.load()) {
            std::this_thread::yield();
        }
        sched_param param{};
        int current = -1;
        pthread_getschedparam(pthread_self(), &current, &param);
        policy = current;
    });
    const bool granted = ThreadPriority::RequestTimeCritical(worker);
    go = true;
    worker.join();
    // The policy the thread saw must match what the call reported.
    EXPECT_EQ(policy.load(), granted ? SCHED_FIFO : SCHED_OTHER);
}
