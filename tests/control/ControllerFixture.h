#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "control/CMeasurementController.h"
#include "device/CMervaldoLib.h"
#include "tests/control/ControllerFixtureBase.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/ScriptedTty.h"

// A controller wired to a test host and to a device played by the test on the fake tty, so a
// command has reached the device when the controller's call returns, and the host's pauses take
// no time but go into the device's record between the commands. Connect() runs the conditions
// command with the event thread; ConnectWithoutThread() leaves the thread out, so the test reads
// the replies itself (Deliver) and decides what one batch is.
class ControllerFixture : public ControllerFixtureBase {
protected:
    void SetUp() override {
        host.pauses = [this](uint32_t ms) { device.NotePause(ms); };
        host.loop.Attach(&controller);
        host.loop.SetIntervalOverride(kCountdownTimer, 1);
        host.dialog = [this](CSaltaroQmDoc& doc, IDeviceLink&) {
            doc.settings.portNumber = static_cast<uint8_t>(device.Port());
            doc.settings.baudRate = 256000;
            return true;
        };
    }

    // Configured with the event thread, and the configuration's answers taken in.
    void Connect() {
        controller.SetMessageSink(&host.loop);
        host.replyTexts.clear();
        controller.OnConditions();
        ASSERT_EQ(controller.State(), ControllerState::Ready);
        ASSERT_TRUE(device.WaitForCommand("PREP", 2s));
        const long answers = static_cast<long>(document.settings.PulsesHeld()) + 2;
        ASSERT_TRUE(host.Run(
            [&] {
                return std::count(host.replyTexts.begin(), host.replyTexts.end(), "Reply[1], OK") ==
                       answers;
            },
            2s));
    }

    // Configured, the configuration's answers taken in, and the device silent from now on.
    void ConnectWithoutThread() {
        controller.OnConditions();
        ASSERT_EQ(controller.State(), ControllerState::Ready);
        ASSERT_TRUE(device.WaitForCommand("PREP", 2s));
        device.SetAnswering(false);
        ASSERT_TRUE(QueueReplies(static_cast<int>(document.settings.PulsesHeld()) + 2));
        controller.OnDeviceReply();
        host.ClearRecords();
    }

    // Reads what the device sent, as the event thread does, until `lines` replies are queued.
    bool QueueReplies(int lines) {
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (lib.PendingReplyCount() < lines && std::chrono::steady_clock::now() < deadline) {
            lib.WaitEvent();
        }
        return lib.PendingReplyCount() == lines;
    }

    // The device sends these lines; they arrive as one batch of WM_DEVICE_REPLY.
    void Deliver(const std::string& lines) {
        device.Send(lines);
        const int count = static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
        ASSERT_TRUE(QueueReplies(count));
        controller.OnDeviceReply();
    }

    static std::string Edge(int user, uint32_t time) {
        return ScriptedAnswers::Edge(static_cast<unsigned>(user), time);
    }

    CMeasurementController& Driven() override { return controller; }

    ScriptedTty device;
    std::unique_ptr<CMervaldoLib> ownedLink = std::make_unique<CMervaldoLib>(device);
    // The device object the controller drives: its reply list is what the event thread fills.
    CMervaldoLib& lib = *ownedLink;
    CMeasurementController controller{document, host, host, std::move(ownedLink)};
};
