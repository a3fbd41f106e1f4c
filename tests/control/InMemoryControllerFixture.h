#pragma once

#include <memory>

#include "control/CMeasurementController.h"
#include "tests/control/ControllerFixtureBase.h"
#include "tests/support/InMemoryTimingDevice.h"

// A controller driving a device held in memory, for what the controller decides (states, timers,
// messages, the record): no port, no reader thread, and the host's pauses take no time.
class InMemoryControllerFixture : public ControllerFixtureBase {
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

    CMeasurementController& Driven() override { return controller; }

    std::unique_ptr<InMemoryTimingDevice> ownedDevice = std::make_unique<InMemoryTimingDevice>();
    InMemoryTimingDevice& device = *ownedDevice;
    CMeasurementController controller{document, host, host, std::move(ownedDevice)};
};
