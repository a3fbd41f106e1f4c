#include "device/QmEventThread.h"

#include <pthread.h>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "device/CThreadQm_Interface.h"
#include "device/IThreadMessageSink.h"
#include "device/SystemErrorNotice.h"
#include "platform/ManualResetEvent.h"
#include "platform/ManualResetEventHandle.h"
#include "platform/ThreadPriority.h"

namespace {

constexpr std::chrono::milliseconds kStopPollInterval{5};

// Owner-side state of the one event thread; declared after the block and the alarm so that it
// is destroyed first and ends the thread while both still exist.
struct EventThreadState {
    QmEventThreadBlock block;
    ManualResetEventHandle replyAlarm;
    std::thread thread;
    // Set as the very last step of the thread, after any notice it showed while ending.
    ManualResetEvent ended{"event thread ended"};

    ~EventThreadState();
};

EventThreadState& State() {
    static EventThreadState state;
    return state;
}

void PostIfWanted(QmEventThreadBlock* block, std::uint32_t message) {
    if (block->window && block->keepRunning.load()) {
        block->window->PostMessage(message);
    }
}

// One pass of the reader; false when the thread must stop.
bool ReadOnce(QmEventThreadBlock* block, bool& callAgain) {
    if (!callAgain && !block->alarm->Wait()) {
        return false;  // the alarm variable is empty
    }
    const std::uint32_t result = block->device->WaitEvent();
    callAgain = result == kWaitEventAgain;
    if (callAgain) {
        // Sleeps until the port has something; a stop interrupts it after clearing keepRunning.
        if (block->keepRunning.load()) {
            block->device->WaitForActivity();
        }
        return true;
    }
    if ((result & 0xFFu) == 1u) {
        // Reset before posting, so that the consumer's signal after the post cannot be lost.
        if (!block->alarm->Reset()) {
            return false;
        }
        PostIfWanted(block, block->replyMessage);
        // The thread sleeps on the port, not on the alarm: the consumer has taken the replies
        // long before the next edge, so the alarm is found set and the edge costs one wake-up.
        // Nothing is read before the alarm is set.
        if (block->keepRunning.load()) {
            block->device->WaitForActivity();
        }
        return true;
    }
    PostIfWanted(block, block->failureMessage);
    return false;
}

void JoinEndedThread(EventThreadState& state) {
    if (state.thread.joinable() && !state.block.running.load()) {
        state.ended.Wait();
        state.thread.join();
    }
}

void StopThread(EventThreadState& state, const std::function<void()>& whileWaiting) {
    if (state.block.running.load()) {
        state.block.keepRunning.store(0);
        state.replyAlarm.Set();
        state.block.device->InterruptWait();
    }
    if (!state.thread.joinable()) {
        return;
    }
    while (!state.ended.WaitFor(kStopPollInterval)) {
        if (whileWaiting) {
            whileWaiting();
        }
    }
    state.thread.join();
}

EventThreadState::~EventThreadState() {
    StopThread(*this, {});
}

}  // namespace

QmEventThreadBlock& EventThreadBlock() {
    return State().block;
}

ManualResetEventHandle& ReplyAlarm() {
    return State().replyAlarm;
}

int EventThreadProc(QmEventThreadBlock* block) {
    if (!block || !block->device || !block->alarm) {
        return -1;
    }
    bool callAgain = false;
    while (block->keepRunning.load() && ReadOnce(block, callAgain)) {
    }
    block->running.store(0);
    // An alarm that somebody else already closed leaves nothing to close.
    block->alarm->Close();
    return 0;
}

void ClearQmEventThreadBlock() {
    EventThreadState& state = State();
    if (state.block.running.load()) {
        return;  // never pull the block from under a running thread
    }
    JoinEndedThread(state);
    state.block.keepRunning.store(0);
    state.block.replyMessage = 0;
    state.block.failureMessage = 0;
    state.block.device = nullptr;
    state.block.alarm = nullptr;
    state.block.window = nullptr;
    state.replyAlarm.Close();
}

bool StartQmEventThread(IThreadMessageSink* window, CThreadQm_Interface* device) {
    EventThreadState& state = State();
    if (!window || !device) {
        return false;
    }
    if (!state.replyAlarm.Create(kReplyAlarmName) || !state.replyAlarm.Set()) {
        return false;
    }
    if (state.block.running.load()) {
        return false;
    }
    JoinEndedThread(state);
    QmEventThreadBlock& block = state.block;
    block.window = window;
    block.replyMessage = WM_DEVICE_REPLY;
    block.failureMessage = WM_DEVICE_FAILURE;
    block.device = device;
    block.alarm = &state.replyAlarm;
    block.running.store(1);
    block.keepRunning.store(1);
    state.ended.Reset();
    try {
        state.thread = std::thread([&state] {
            // Named, so that its share is found in top and in profiles.
            ::pthread_setname_np(::pthread_self(), "device-reader");
            EventThreadProc(&state.block);
            state.ended.Set();
        });
    } catch (const std::system_error& error) {
        block.running.store(0);
        block.keepRunning.store(0);
        ShowSystemError(window, error.code().value());
        return false;
    }
    ThreadPriority::RequestTimeCritical(state.thread);
    return true;
}

bool SignalQmReplyAlarm() {
    return State().replyAlarm.Set();
}

bool IsQmEventThreadRunning() {
    return State().block.running.load() != 0;
}

void StopQmEventThread(const std::function<void()>& whileWaiting) {
    StopThread(State(), whileWaiting);
}
