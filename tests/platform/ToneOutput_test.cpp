/*
 * Tests that ToneOutput::Beep lasts its whole duration. It plays through ALSA when it can, and
 * otherwise waits in silence when the device is missing or the frequency is zero.
 * LastBeepWasAudible tells which happened. TimeBeep measures one Beep in whole milliseconds. The
 * upper bounds leave room for device setup and scheduling delays.
 */
#include "platform/ToneOutput.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds TimeBeep(ToneOutput& tone, std::uint32_t frequency,
                                   std::uint32_t duration) {
    const auto start = std::chrono::steady_clock::now();
    tone.Beep(frequency, duration);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

}  // namespace

// ALSA's "null" device takes samples faster than real time; the tone still lasts its length.
TEST(ToneOutput, PlaysThroughTheRealAlsaPathOnTheNullDevice) {
    ToneOutput tone("null");
    const auto elapsed = TimeBeep(tone, 880, 150);
    EXPECT_TRUE(tone.LastBeepWasAudible());
    EXPECT_GE(elapsed, 150ms);
    EXPECT_LT(elapsed, 400ms);
}

TEST(ToneOutput, WaitsInSilenceWhereThereIsNoDevice) {
    struct Case {
        const char* pcm;
        std::uint32_t frequency;
    };
    // Two cases: a PCM name that does not exist, and frequency 0 on the working null device.
    const Case cases[] = {{"saltaro_no_such_device", 440}, {"null", 0}};
    for (const Case& c : cases) {
        ToneOutput tone(c.pcm);
        const auto elapsed = TimeBeep(tone, c.frequency, 120);
        EXPECT_FALSE(tone.LastBeepWasAudible()) << c.pcm;
        EXPECT_GE(elapsed, 120ms) << c.pcm;
        EXPECT_LT(elapsed, 350ms) << c.pcm;
    }
}

TEST(ToneOutput, ZeroLengthReturnsAtOnce) {
    ToneOutput tone("null");
    // A zero duration must return at once, without playing or waiting.
    EXPECT_LT(TimeBeep(tone, 440, 0), 50ms);
}
