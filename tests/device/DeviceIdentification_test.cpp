/*
 * Checks DeviceIdentification::Identify against a scripted tty. The pause callback writes each
 * pause into the tty's wire log, so each expected wire interleaves pauses and commands in the
 * order Identify produced them. Each case checks the result, the ProbeOutcome stage and answer,
 * that the port was opened exactly once and closed again, and the baud that was applied.
 */
#include "device/DeviceIdentification.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "device/CMervaldoLib.h"
#include "tests/support/ScriptedTty.h"

namespace {

// The one handshake of the device search and of the conditions command, on the fake tty: what
// the device gets, with the pauses between, and what the caller learns.
TEST(DeviceIdentification, IdentifyOpensAsksPausesAndClosesOnce) {
    using Stage = ProbeOutcome::Stage;
    struct Case {
        const char* name;
        const char* identification;
        bool measuring;
        bool answering;
        bool identified;
        Stage stage;
        std::vector<std::string> wire;
    };
    // The wire of a device that answers at once: a pause, QMID, then two pauses. A wrong-case
    // answer produces the same wire and differs only in the result.
    const std::vector<std::string> plain = {"pause 200", "QMID", "pause 200", "pause 200"};
    // A silent device stops at Stage::kAnswer right after the first QMID and its pause. A device
    // left measuring gets PREP and a second QMID within the same opening, which the OpenCount of 1
    // confirms.
    const Case cases[] = {
        {"answers", "MervaldoQm", false, true, true, Stage::kDone, plain},
        {"wrong case", "MERVALDOQM", false, true, false, Stage::kDone, plain},
        {"silent",
         "MervaldoQm",
         false,
         false,
         false,
         Stage::kAnswer,
         {"pause 200", "QMID", "pause 200"}},
        {"left measuring",
         "MervaldoQm",
         true,
         true,
         true,
         Stage::kDone,
         {"pause 200", "QMID", "pause 200", "PREP", "pause 100", "pause 100", "QMID", "pause 200",
          "pause 200"}},
    };
    for (const Case& c : cases) {
        ScriptedTty tty;
        CMervaldoLib device(tty);
        tty.SetIdentification(c.identification);
        tty.SetMeasuring(c.measuring);
        tty.SetAnswering(c.answering);
        ProbeOutcome outcome;
        const bool identified = DeviceIdentification::Identify(
            device, ScriptedTty::kPort, DeviceLineSettings{256000, 0, 8, 0},
            [&tty](std::uint32_t ms) { tty.NotePause(ms); }, outcome);
        EXPECT_EQ(identified, c.identified) << c.name;
        EXPECT_EQ(outcome.identified, c.identified) << c.name;
        EXPECT_EQ(outcome.stage, c.stage) << c.name;
        if (c.stage == Stage::kDone) {
            // The raw answer is compared only when the handshake reached kDone. For the wrong-case
            // device it is still stored, although identified is false.
            EXPECT_EQ(outcome.answer, c.identification) << c.name;
        }
        EXPECT_EQ(tty.Wire(), c.wire) << c.name;
        EXPECT_FALSE(tty.IsOpen()) << c.name << ": closed again";
        EXPECT_EQ(tty.OpenCount(), 1) << c.name;
        EXPECT_EQ(tty.LineSettings().baudRate, 256000u) << c.name;
    }
}

TEST(DeviceIdentification, APortThatDoesNotOpenIsNeverAsked) {
    ScriptedTty tty;
    CMervaldoLib device(tty);
    // Open fails with EACCES. The outcome then carries that errno and stage kOpen, and no pause or
    // command reaches the wire.
    tty.FailCall(FakeTty::Call::Open, EACCES);
    ProbeOutcome outcome;
    EXPECT_FALSE(DeviceIdentification::Identify(
        device, ScriptedTty::kPort, DeviceLineSettings{256000, 0, 8, 0},
        [&tty](std::uint32_t ms) { tty.NotePause(ms); }, outcome));
    EXPECT_EQ(outcome.stage, ProbeOutcome::Stage::kOpen);
    EXPECT_EQ(outcome.error, EACCES);
    EXPECT_TRUE(tty.Wire().empty());
}

}  // namespace
