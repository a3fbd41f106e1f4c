/*
 * Tests a manual-reset event. Set wakes every blocked waiter and the event stays signalled until
 * Reset. Timed waits return false once their time runs out. The handle wrapper holds at most one
 * event, refuses every operation while empty, and makes a Wait blocked on it fail when the handle
 * is closed. Short sleeps give the other threads time to block before the checks run.
 */
#include "platform/ManualResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ManualResetEventHandle.h"

using namespace std::chrono_literals;

TEST(ManualResetEvent, SetReleasesEveryWaiterAndStaysSetUntilReset) {
    ManualResetEvent event("__Alarm_Qm__");
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            event.Wait();
            ++released;
        });
    }
    // Gives the three threads time to block in Wait, so the zero count below shows Wait really
    // held them back.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(released.load(), 0);
    event.Set();
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(released.load(), 3);
    // A zero-length wait still succeeds: releasing the waiters did not clear the event, and only
    // Reset does that.
    EXPECT_TRUE(event.WaitFor(0ms));
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.Name(), "__Alarm_Qm__");
}

TEST(ManualResetEvent, TimedWaitsEndWhenTheTimeIsUp) {
    ManualResetEvent event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.WaitFor(30ms));
    EXPECT_FALSE(event.WaitUntil(std::chrono::steady_clock::now() + 30ms));
    // The two 30 ms waits run one after the other, so together they must take at least 60 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
}

TEST(ManualResetEventHandle, EmptyVariableRefusesEveryOperation) {
    ManualResetEventHandle handle;
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_FALSE(handle.Set());
    EXPECT_FALSE(handle.Reset());
    EXPECT_FALSE(handle.Wait());
    EXPECT_FALSE(handle.Close());
}

TEST(ManualResetEventHandle, HoldsOneEventAtATime) {
    ManualResetEventHandle handle;
    ASSERT_TRUE(handle.Create("__Alarm_Qm_2__"));
    // The first event stays in place; the refused Create must not replace it, as the name check
    // below confirms.
    EXPECT_FALSE(handle.Create("second")) << "an occupied variable must refuse a new event";
    EXPECT_FALSE(handle.Get()->IsSet()) << "created non-signalled";
    EXPECT_EQ(handle.Get()->Name(), "__Alarm_Qm_2__");
    EXPECT_TRUE(handle.Set());
    EXPECT_TRUE(handle.Wait());
    EXPECT_TRUE(handle.Close());
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_TRUE(handle.Create("again"));
}

TEST(ManualResetEventHandle, ClosingWakesAWaiterWhoseWaitThenFails) {
    ManualResetEventHandle handle;
    ASSERT_TRUE(handle.Create("alarm"));
    std::atomic<int> result{-1};
    // -1 means Wait has not returned yet, 1 that it succeeded and 0 that it failed.
    std::thread waiter([&] { result = handle.Wait() ? 1 : 0; });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(result.load(), -1);
    // Close must wake the blocked waiter, and the waiter's Wait must then return false rather than
    // true.
    ASSERT_TRUE(handle.Close());
    waiter.join();
    EXPECT_EQ(result.load(), 0);
}
