#include "ui/FramePacer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include "ManualFrameClock.h"

namespace {

using std::chrono::milliseconds;

class FramePacerTest : public ::testing::Test {
protected:
    // Runs the event loop until the pacer's timer has sent its frame (or 5 s passed).
    void PumpUntilSent(int count) {
        QElapsedTimer clock;
        clock.start();
        while (frames < count && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    QObject owner;
    ManualFrameClock clock;
    int frames = 0;
    FramePacer pacer{&owner,
                     [this] {
                         ++frames;
                         pacer.FrameSent();
                     },
                     clock.Function()};
};

TEST_F(FramePacerTest, TheFirstRequestGoesOutAtOnce) {
    pacer.Request();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(pacer.IsTimerWaiting());
}

// Within the interval a request waits for the timer, set for what is left of the interval and
// the grace; a request that finds the frame due sends it at once and stops the waiting timer.
TEST_F(FramePacerTest, ARequestWithinTheIntervalWaitsForTheRestOfItAndTheGrace) {
    struct Case {
        int sinceMs;
        int framesAfter;
        int timerMs;
    };
    const Case cases[] = {
        {0, 1, FramePacer::kFrameIntervalMs + FramePacer::kFrameGraceMs},
        {5, 1, FramePacer::kFrameIntervalMs + FramePacer::kFrameGraceMs - 5},
        {FramePacer::kFrameIntervalMs - 1, 1, FramePacer::kFrameGraceMs + 1},
        {FramePacer::kFrameIntervalMs, 2, -1},
        {FramePacer::kFrameIntervalMs + 100, 2, -1},
    };
    for (const Case& c : cases) {
        QObject caseOwner;
        ManualFrameClock caseClock;
        int sent = 0;
        FramePacer* self = nullptr;
        FramePacer casePacer(
            &caseOwner,
            [&] {
                ++sent;
                self->FrameSent();
            },
            caseClock.Function());
        self = &casePacer;
        casePacer.Request();
        caseClock.Advance(milliseconds(c.sinceMs));
        casePacer.Request();
        EXPECT_EQ(sent, c.framesAfter) << c.sinceMs << " ms after a frame";
        EXPECT_EQ(casePacer.TimerIntervalMs(), c.timerMs) << c.sinceMs << " ms after a frame";
    }
}

TEST_F(FramePacerTest, ADueRequestSendsWhileTheTimerWaitsAndTheTimerServesTheLastChange) {
    pacer.Request();
    pacer.Request();
    ASSERT_TRUE(pacer.IsTimerWaiting());
    clock.Advance(milliseconds(FramePacer::kFrameIntervalMs + 1));
    pacer.Request();  // no event ran, so the timer cannot have fired
    EXPECT_EQ(frames, 2) << "the change that finds the frame due sends it";
    EXPECT_FALSE(pacer.IsTimerWaiting());
    pacer.Request();
    ASSERT_TRUE(pacer.IsTimerWaiting());
    PumpUntilSent(3);
    EXPECT_EQ(frames, 3) << "the timer sends the last change";
    EXPECT_FALSE(pacer.IsTimerWaiting());
}

// Requests within one interval share the one waiting timer instead of restarting it.
TEST_F(FramePacerTest, RequestsWithinAnIntervalShareOneFrame) {
    pacer.Request();
    pacer.Request();
    const int interval = pacer.TimerIntervalMs();
    clock.Advance(milliseconds(4));
    pacer.Request();
    pacer.Request();
    EXPECT_EQ(pacer.TimerIntervalMs(), interval);
    PumpUntilSent(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, 2);
}

}  // namespace
