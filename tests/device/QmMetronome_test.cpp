/*
 * Tests the threaded metronome by swapping in a recording tone sink and a hand-driven clock, so
 * beats fall only when a test moves the clock. Each tone moves that clock on by its own length, so
 * the test can see whether tone time piles up into the beat. SetUp installs both before any start.
 * TearDown shuts the metronome down before unhooking them. The tests cover beat timing and drift,
 * stopping, refused parameters, silent ticking, the abort message after a failed system call,
 * restarting, fast shutdown, and the thread procedures on unusable blocks.
 */
#include "device/QmMetronome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "ManualMetronomeClock.h"
#include "RecordingThreadSink.h"
#include "device/IThreadMessageSink.h"
#include "platform/IToneSink.h"
#include "platform/ManualResetEventHandle.h"
#include "platform/TimerResolution.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// One Beep call: its start time by the metronome clock, and the frequency and length it was given.
struct Tone {
    Clock::time_point start;
    std::uint32_t frequency;
    std::uint32_t duration;
};

// Notes when each tone starts by the metronome's clock, and moves that clock on by the tone's
// length, as a real tone takes its time.
class RecordingToneSink : public IToneSink {
public:
    explicit RecordingToneSink(ManualMetronomeClock& clock) : clock_(clock) {}
    void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) override {
        {
            // The lock covers only the record. The clock is advanced after it is released, so the
            // tone lock is never held while the clock moves.
            std::lock_guard lock(mutex_);
            tones_.push_back({clock_.Now(), frequencyHz, durationMs});
        }
        clock_.Advance(std::chrono::milliseconds(durationMs));
    }
    std::vector<Tone> Tones() const {
        std::lock_guard lock(mutex_);
        return tones_;
    }
    // Polls in real time every millisecond, not on the metronome clock, because Beep runs on the
    // metronome's own thread. Returns true as soon as count tones exist, false after the timeout.
    bool WaitForTones(std::size_t count, std::chrono::milliseconds timeout) const {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            if (Tones().size() >= count) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

private:
    ManualMetronomeClock& clock_;
    mutable std::mutex mutex_;
    std::vector<Tone> tones_;
};

// Takes values by copy, so sorting leaves the caller's order alone. It returns the middle of the
// half-open range [from, to). For five values that is the third smallest.
double MedianOf(std::vector<double> values, std::size_t from, std::size_t to) {
    std::vector<double> part(values.begin() + from, values.begin() + to);
    std::sort(part.begin(), part.end());
    return part[part.size() / 2];
}

// Fractional milliseconds, so a tone 100.4 ms after the start reads as 100.4, not 100.
double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class QmMetronomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetQmMetronomeToneSink(&tone_);
        SetQmMetronomeClock(&clock_);
    }
    // Shuts down first, so no metronome thread can still call the sink or clock once they are
    // unset and destroyed.
    void TearDown() override {
        ShutdownQmThreadMetronome();
        SetQmMetronomeToneSink(nullptr);
        SetQmMetronomeClock(nullptr);
    }

    // Moves the clock to each beat in turn until count tones have sounded; false on time-out.
    bool BeatUntilTones(std::size_t count) {
        return clock_.RunUntil([&] { return tone_.Tones().size() >= count; });
    }

    // clock_ must stay declared before tone_, which takes a reference to it during construction.
    ManualMetronomeClock clock_;
    RecordingToneSink tone_{clock_};
    RecordingThreadSink sink_;
};

}  // namespace

// With the 7 ms late wake and no drift, tone i starts at (i + 1) * 100 + 7 ms, so every late value
// is about 7.
TEST_F(QmMetronomeTest, FirstToneOnePeriodAfterTheStartAndNoDriftOver20Periods) {
    constexpr int kPeriod = 100;
    const Clock::time_point start = clock_.Now();
    ASSERT_TRUE(StartQmThreadMetronome(&sink_, kPeriod, 880, 20));
    // Each beat comes only when the clock reaches it, and the thread wakes 7 ms late, as on a
    // busy machine; a tone then takes 20 ms of the clock.
    Clock::time_point deadline = start;
    for (std::size_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(clock_.NextDeadline(deadline, deadline)) << "beat " << i;
        clock_.AdvanceTo(deadline + 7ms);
        // The tone is produced on the metronome thread, so the next beat is sought only once this
        // one has actually sounded.
        ASSERT_TRUE(tone_.WaitForTones(i + 1, 5s)) << "beat " << i;
    }
    StopQmThreadMetronome();
    // Stopping only asks the thread to end. The end message comes once the clock reaches the
    // thread's wait, so the clock is run until the sink holds a message.
    ASSERT_TRUE(clock_.RunUntil([&] { return !sink_.Messages().empty(); }));

    // A single tone may come late, but never a whole beat late, and lateness must not add up:
    // a beat that waited a period after each 20 ms tone would end 380 ms behind.
    const std::vector<Tone> tones = tone_.Tones();
    std::vector<double> late;
    for (int i = 0; i < 20; ++i) {
        // Lateness against beat i + 1: a tone at 407 ms for i = 3 gives 407 - 400 = 7. The -1.0
        // bound below allows for rounding.
        late.push_back(MillisecondsBetween(start, tones[i].start) - (i + 1) * kPeriod);
        EXPECT_GE(late[i], -1.0) << "tone " << i << " came early";
        EXPECT_LT(late[i], kPeriod) << "tone " << i << " missed its beat";
        EXPECT_EQ(tones[i].frequency, 880u);
        EXPECT_EQ(tones[i].duration, 20u);
    }
    // Medians of the first and last five beats, so one stray late tone cannot decide the drift
    // check.
    const double first = MedianOf(late, 0, 5);
    const double last = MedianOf(late, 15, 20);
    EXPECT_LT(first, 20.0) << "the first tone comes one period after the start";
    // Had each 20 ms tone pushed later beats back, late[i] would be 7 + 20 * i. The medians would
    // then be 47 and 347, a gap of 300 against the limit of 10.
    EXPECT_LT(last - first, 10.0) << "the beat drifted";
    EXPECT_EQ(sink_.Messages(), std::vector<std::uint32_t>{WM_METRONOME_END});
    EXPECT_FALSE(IsQmMetronomeTicking());
}

TEST_F(QmMetronomeTest, StopEndsWithinOnePeriodWithoutAnotherTone) {
    const Clock::time_point start = clock_.Now();
    ASSERT_TRUE(StartQmThreadMetronome(&sink_, 500, 880, 100));
    ASSERT_TRUE(BeatUntilTones(1));
    EXPECT_NEAR(MillisecondsBetween(start, tone_.Tones()[0].start), 500.0, 15.0);
    StopQmThreadMetronome();
    const Clock::time_point stopped = clock_.Now();
    ASSERT_TRUE(clock_.RunUntil([&] { return !sink_.Messages().empty(); }));
    // The end must come within the 500 ms period plus some slack, measured on the metronome clock
    // from the stop.
    EXPECT_LE(MillisecondsBetween(stopped, clock_.Now()), 560.0) << "within one period";
    clock_.Advance(2000ms);
    // Real time for the metronome thread to beep, had it gone on after the clock jumped 2000 ms.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(tone_.Tones().size(), 1u);
    EXPECT_EQ(sink_.Messages(), std::vector<std::uint32_t>{WM_METRONOME_END});
}

TEST_F(QmMetronomeTest, RefusedStarts) {
    const std::uint32_t resolution = TimerResolution::WholeMilliseconds();
    struct Case {
        const char* what;
        std::uint32_t period, frequency, duration;
    };
    const Case cases[] = {
        {"period below the timer resolution", resolution - 1, 880, 0},
        {"frequency 0", 500, 0, 100},
        {"duration above the period", 100, 880, 101},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(StartQmThreadMetronome(&sink_, c.period, c.frequency, c.duration)) << c.what;
        EXPECT_FALSE(IsQmMetronomeTicking()) << c.what;
    }
    // Left ticking on purpose; the next start is refused for that reason, and TearDown ends it.
    ASSERT_TRUE(StartQmThreadMetronome(&sink_, 1000, 880, 1000)) << "duration equal to period";
    EXPECT_FALSE(StartQmThreadMetronome(&sink_, 500, 880, 100)) << "while ticking";
}

// A zero-length tone is allowed. Beats still pass and the metronome keeps ticking, but Beep is
// never called and the beep thread does not stay running.
TEST_F(QmMetronomeTest, ZeroDurationTicksSilentlyUntilStopped) {
    ASSERT_TRUE(StartQmThreadMetronome(&sink_, 20, 880, 0));
    Clock::time_point beat = clock_.Now();
    for (int i = 0; i < 5; ++i) {  // five beats pass
        ASSERT_TRUE(clock_.NextDeadline(beat, beat));
        clock_.AdvanceTo(beat);
    }
    EXPECT_TRUE(IsQmMetronomeTicking());
    // Waits up to 100 ms of real time for the beep thread's running flag to drop to zero.
    for (int waited = 0; waited < 100 && MetronomeBlock().beepRunning.load() != 0; ++waited) {
        std::this_thread::sleep_for(1ms);  // as long as the five beats took in real time
    }
    EXPECT_EQ(MetronomeBlock().beepRunning.load(), 0) << "the beep thread ends at once";
    StopQmThreadMetronome();
    ASSERT_TRUE(clock_.RunUntil([&] { return !sink_.Messages().empty(); }));
    EXPECT_TRUE(tone_.Tones().empty());
    EXPECT_EQ(sink_.Messages(), std::vector<std::uint32_t>{WM_METRONOME_END});
}

TEST_F(QmMetronomeTest, AFailingSystemCallEndsWithTheAbortMessage) {
    ASSERT_TRUE(StartQmThreadMetronome(&sink_, 20, 880, 5));
    ASSERT_TRUE(BeatUntilTones(1));
    // With the alarm closed, the tick thread's signal fails, so the thread posts the abort message
    // instead of the end message and stops ticking.
    ASSERT_TRUE(MetronomeAlarm().Close());  // the tick thread can no longer signal
    ASSERT_TRUE(clock_.RunUntil([&] { return !sink_.Messages().empty(); }));
    EXPECT_EQ(sink_.Messages(), std::vector<std::uint32_t>{WM_METRONOME_ABORT});
    EXPECT_FALSE(IsQmMetronomeTicking());
}

TEST_F(QmMetronomeTest, ARestartAfterAnEndedMetronomeTicksAfresh) {
    ASSERT_TRUE(StartQmThreadMetronome(&sink_, 20, 440, 5));
    ASSERT_TRUE(BeatUntilTones(2));
    StopQmThreadMetronome();
    ASSERT_TRUE(clock_.RunUntil([&] { return !sink_.Messages().empty(); }));
    ASSERT_TRUE(StartQmThreadMetronome(&sink_, 20, 660, 5));
    // The two tones from the first run still count, so four means two more beats of the new run.
    ASSERT_TRUE(BeatUntilTones(4));
    EXPECT_EQ(tone_.Tones().back().frequency, 660u);
}

// Closing the program must not wait for a long period to pass, nor post into a closed window.
TEST_F(QmMetronomeTest, ShutdownEndsALongPeriodAtOnceWithoutPosting) {
    ASSERT_TRUE(StartQmThreadMetronome(&sink_, 60000, 880, 100));
    // Gives the thread time to start its 60-second wait, so shutdown has to cut that wait short.
    std::this_thread::sleep_for(20ms);
    const Clock::time_point start = Clock::now();
    ShutdownQmThreadMetronome();
    EXPECT_LT(MillisecondsBetween(start, Clock::now()), 200.0);
    EXPECT_FALSE(IsQmMetronomeTicking());
    EXPECT_TRUE(sink_.Messages().empty());
    EXPECT_TRUE(tone_.Tones().empty());
}

TEST(QmMetronomeProcs, RefuseAnUnusableBlock) {
    QmMetronomeBlock block;
    ManualResetEventHandle alarm;
    block.alarm = &alarm;
    // Both procedures return -1 for a null block, for period 0, and for a duration longer than the
    // period.
    EXPECT_EQ(MetronomeBeepProc(nullptr), -1);
    EXPECT_EQ(MetronomeTickProc(nullptr), -1);
    EXPECT_EQ(MetronomeTickProc(&block), -1) << "period 0";
    block.period = 100;
    block.duration = 200;
    block.frequency = 880;
    EXPECT_EQ(MetronomeBeepProc(&block), -1) << "duration above period";
}
