#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/model/CSaltaroQmDoc.h"
#include "control/CMeasurementController.h"
#include "tests/control/ControllerTestHost.h"
#include "tests/support/InMemoryTimingDevice.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/TemporaryHome.h"

using namespace std::chrono_literals;

// A controller driving a device held in memory, for what the controller decides (states, timers,
// messages, the record): no port, no reader thread, and the host's pauses take no time.
class InMemoryControllerFixture : public ::testing::Test {
protected:
    static constexpr int kPort = 3;

    void SetUp() override {
        host.pauses = [](uint32_t) {};
        host.loop.Attach(&controller);
        host.loop.SetIntervalOverride(kCountdownTimer, 1);
        host.dialog = [](CSaltaroQmDoc& doc, IDeviceLink&) {
            doc.settings.portNumber = kPort;
            doc.settings.baudRate = 256000;
            return true;
        };
    }

    // Configured, with a message sink for the reader and the metronome.
    void Connect() {
        controller.SetMessageSink(&host.loop);
        controller.OnConditions();
        ASSERT_EQ(controller.State(), ControllerState::Ready);
    }

    // Configured, and what the set-up recorded forgotten.
    void ConnectWithoutThread() {
        Connect();
        host.ClearRecords();
        device.calls.clear();
    }

    // Countdown (shortened) until the start command has been sent.
    void StartMeasuring() {
        controller.OnStartStop(kStartCommand);
        ASSERT_TRUE(
            host.Run([this] { return controller.State() == ControllerState::Measuring; }, 2s));
    }

    bool RunUntilReady(std::chrono::milliseconds timeout = 2s) {
        return host.Run([this] { return controller.State() == ControllerState::Ready; }, timeout);
    }

    static std::string RecordText(int32_t code) {
        std::string text;
        CJumpResultIo::GetErrorText(code, text);
        return text;
    }

    TemporaryHome environment;
    RecordingDocumentShell shell;
    CSaltaroQmDoc document{shell};
    ControllerTestHost host;
    std::unique_ptr<InMemoryTimingDevice> ownedDevice = std::make_unique<InMemoryTimingDevice>();
    InMemoryTimingDevice& device = *ownedDevice;
    CMeasurementController controller{document, host, host, std::move(ownedDevice)};
};
