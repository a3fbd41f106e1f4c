/*
 * Runs a metronome on two threads that share one block. The tick thread waits on a clock against
 * absolute deadlines and sets a manual-reset alarm at each beat. The beep thread waits on that
 * alarm, resets it and sounds one tone. The start checks its arguments, joins the threads of an
 * earlier run, recreates both events, fills the block and launches the beep thread before the tick
 * thread. A stop only clears keepRunning, and the tick thread then ends the run and posts the end
 * or abort message. A shutdown also wakes both threads at once, posts nothing and joins them.
 */
#include "device/QmMetronome.h"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "device/IMetronomeClock.h"
#include "device/IThreadMessageSink.h"
#include "device/SystemErrorNotice.h"
#include "platform/IToneSink.h"
#include "platform/ManualResetEventHandle.h"
#include "platform/ThreadPriority.h"
#include "platform/TimerResolution.h"
#include "platform/ToneOutput.h"

namespace {

using Clock = std::chrono::steady_clock;

// The default clock. By the way Tick reads it, WaitUntil returns true when wake was signalled
// before the deadline, and false when the deadline passed.
class SteadyMetronomeClock : public IMetronomeClock {
public:
    TimePoint Now() override { return Clock::now(); }
    bool WaitUntil(ManualResetEvent& wake, TimePoint deadline) override {
        return wake.WaitUntil(deadline);
    }
};

// The destructor runs Shutdown, which joins both threads before any member is destroyed. No thread
// can touch the events, the tone or the clock after they are gone.
struct MetronomeState {
    QmMetronomeBlock block;
    ManualResetEventHandle alarm;
    // The tick thread's timed waits run on this event. Only a shutdown signals it, so that the
    // owner's destruction need not wait up to one (possibly minute-long) period.
    ManualResetEventHandle tickTimer;
    // Atomic because the setters may run while the threads read these pointers. Tone() is read at
    // every beep, so a new sink counts from the next tone. The clock is read once per Tick run, so
    // it counts from the next start.
    std::atomic<IToneSink*> tone{nullptr};
    std::atomic<IMetronomeClock*> clock{nullptr};
    SteadyMetronomeClock steadyClock;
    ToneOutput defaultTone;  // outlives the threads: the destructor joins them first
    std::thread beepThread;
    std::thread tickThread;

    ~MetronomeState();
};

MetronomeState& State() {
    static MetronomeState state;
    return state;
}

IToneSink& Tone() {
    MetronomeState& state = State();
    IToneSink* tone = state.tone.load();
    return tone ? *tone : state.defaultTone;
}

IMetronomeClock& TickClock() {
    MetronomeState& state = State();
    IMetronomeClock* clock = state.clock.load();
    return clock ? *clock : state.steadyClock;
}

// The tick thread is joined first: its FinishTick sets the alarm that lets the beep thread leave
// its wait.
void JoinThreads(MetronomeState& state) {
    if (state.tickThread.joinable()) {
        state.tickThread.join();
    }
    if (state.beepThread.joinable()) {
        state.beepThread.join();
    }
}

// The window is cleared first, so a FinishTick that runs meanwhile posts nothing. keepRunning is
// cleared before either event is set, so each woken thread sees it and ends.
void Shutdown(MetronomeState& state) {
    state.block.window.store(nullptr);
    state.block.keepRunning.store(0);
    state.tickTimer.Set();
    state.alarm.Set();
    JoinThreads(state);
}

MetronomeState::~MetronomeState() {
    Shutdown(*this);
}

// The zero started value makes Tick fall back to the clock's current time.
void ClearBlock(QmMetronomeBlock& block) {
    block.beepRunning.store(0);
    block.tickRunning.store(0);
    block.keepRunning.store(0);
    block.endMessage = 0;
    block.abortMessage = 0;
    block.period = 0;
    block.frequency = 0;
    block.duration = 0;
    block.alarm = nullptr;
    block.window.store(nullptr);
    block.failed.store(0);
    block.started = {};
}

// Waits for the alarm and consumes it; false when the beep thread must stop.
bool AwaitTick(QmMetronomeBlock* block) {
    // Manual-reset, so several beats set during one long tone are taken as a single beep. A failed
    // Wait or Reset marks the run as failed, and the end is then posted as an abort.
    if (!block->alarm->Wait() || !block->alarm->Reset()) {
        block->failed.store(1);
        return false;
    }
    return block->keepRunning.load() != 0;
}

// Ticks against absolute deadlines, so neither the tone nor scheduling delays accumulate. A
// thread held up by more than a period skips the beats it missed instead of catching up.
Clock::time_point NextTick(IMetronomeClock& clock, Clock::time_point previous,
                           std::chrono::milliseconds period) {
    // Example with a period of 500 ms: previous is 1000 and now is 2300. next becomes 1500, then
    // 2000; 2500 is past now, so 2000 is returned and the beat at 1500 is skipped.
    Clock::time_point next = previous + period;
    const Clock::time_point now = clock.Now();
    while (next + period <= now) {
        next += period;
    }
    return next;
}

void Tick(QmMetronomeBlock* block, ManualResetEvent& timer) {
    IMetronomeClock& clock = TickClock();
    const std::chrono::milliseconds period(block->period);
    // The beat counts from the owner's start, so thread start-up delay does not shift it. A
    // cleared block falls back to now.
    const Clock::time_point started =
        block->started == Clock::time_point{} ? clock.Now() : block->started;
    Clock::time_point next = started + period;
    // The first beat comes one period after the start, not at the start itself.
    if (clock.WaitUntil(timer, next)) {
        return;  // shut down
    }
    // A stop is seen only after the pending deadline passes, so it takes up to one period.
    while (block->keepRunning.load()) {
        if (!block->alarm->Set()) {
            block->failed.store(1);
            return;
        }
        next = NextTick(clock, next, period);
        if (clock.WaitUntil(timer, next)) {
            return;
        }
    }
}

// The flags are cleared before the alarm is set, so the woken beep thread's AwaitTick returns
// false.
void FinishTick(QmMetronomeBlock* block) {
    block->tickRunning.store(0);
    block->keepRunning.store(0);
    block->alarm->Set();  // wakes the beep thread so that it ends; it may have closed the alarm
    if (IThreadMessageSink* window = block->window.load()) {
        window->PostMessage(block->failed.load() ? block->abortMessage : block->endMessage);
    }
}

// Creating a std::thread throws std::system_error when it fails. Its code is shown to the user,
// and the caller undoes the start.
template <typename Body>
bool Launch(std::thread& thread, Body body, IThreadMessageSink* window) {
    try {
        thread = std::thread(body);
    } catch (const std::system_error& error) {
        ShowSystemError(window, error.code().value());
        return false;
    }
    ThreadPriority::RequestTimeCritical(thread);
    return true;
}

}  // namespace

QmMetronomeBlock& MetronomeBlock() {
    return State().block;
}

ManualResetEventHandle& MetronomeAlarm() {
    return State().alarm;
}

void SetQmMetronomeToneSink(IToneSink* tone) {
    State().tone.store(tone);
}

void SetQmMetronomeClock(IMetronomeClock* clock) {
    State().clock.store(clock);
}

// Refuses a zero frequency or duration, or a duration longer than the period. It clears
// beepRunning itself, since the start had already set it.
int MetronomeBeepProc(QmMetronomeBlock* block) {
    if (!block || !block->alarm) {
        return -1;
    }
    if (block->frequency == 0 || block->duration == 0 || block->period < block->duration) {
        block->beepRunning.store(0);
        return -1;
    }
    while (AwaitTick(block)) {
        Tone().Beep(block->frequency, block->duration);
    }
    block->beepRunning.store(0);
    block->alarm->Close();
    return 0;
}

// When no timer event can be had, the run is marked failed. FinishTick still runs, so the owner
// gets the abort message and the beep thread ends.
int MetronomeTickProc(QmMetronomeBlock* block) {
    if (!block || !block->alarm || block->period == 0) {
        return -1;
    }
    ManualResetEventHandle& timerHandle = State().tickTimer;
    timerHandle.Create("");  // normally made by the start already
    if (std::shared_ptr<ManualResetEvent> timer = timerHandle.Get()) {
        Tick(block, *timer);
    } else {
        block->failed.store(1);
    }
    FinishTick(block);
    return 0;
}

// Example: with a 1 ms timer resolution, a period of 0 is refused, as is a 100 ms period with a
// 150 ms tone. Only tickRunning blocks a restart; an ended run's beep thread is joined below.
bool StartQmThreadMetronome(IThreadMessageSink* window, std::uint32_t period,
                            std::uint32_t frequency, std::uint32_t duration) {
    if (period < TimerResolution::WholeMilliseconds() || frequency < 1 || period < duration) {
        return false;
    }
    MetronomeState& state = State();
    if (state.block.tickRunning.load()) {
        return false;
    }
    JoinThreads(state);  // an ended metronome's beep thread finishes within one tone
    ClearBlock(state.block);
    state.alarm.Close();
    state.tickTimer.Close();
    if (!state.alarm.Create(kMetronomeAlarmName) || !state.tickTimer.Create("")) {
        ShowSystemError(window, ENOMEM);
        return false;
    }
    QmMetronomeBlock& block = state.block;
    block.window.store(window);
    block.endMessage = WM_METRONOME_END;
    block.abortMessage = WM_METRONOME_ABORT;
    block.period = period;
    block.frequency = frequency;
    block.duration = duration;
    block.alarm = &state.alarm;
    // Taken before either thread exists, so the first beat falls one period after this call.
    block.started = TickClock().Now();
    block.beepRunning.store(1);
    block.tickRunning.store(1);
    block.keepRunning.store(1);
    // When the beep thread cannot start, nothing runs yet, and clearing the block is enough.
    if (!Launch(
            state.beepThread, [&block] { MetronomeBeepProc(&block); }, window)) {
        ClearBlock(block);
        return false;
    }
    if (!Launch(
            state.tickThread, [&block] { MetronomeTickProc(&block); }, window)) {
        // The beep thread already runs, so it is woken and joined before its block is cleared.
        Shutdown(state);
        ClearBlock(block);
        return false;
    }
    return true;
}

bool IsQmMetronomeTicking() {
    return State().block.tickRunning.load() != 0;
}

// Wakes nothing: the tick thread sees the flag at its next deadline.
void StopQmThreadMetronome() {
    State().block.keepRunning.store(0);
}

void ShutdownQmThreadMetronome() {
    Shutdown(State());
}
