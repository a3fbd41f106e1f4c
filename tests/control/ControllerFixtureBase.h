#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/model/CSaltaroQmDoc.h"
#include "control/CMeasurementController.h"
#include "measurement/CJumpResultIo.h"
#include "tests/control/ControllerTestHost.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/TemporaryHome.h"

using namespace std::chrono_literals;

// What the controller fixtures share, whatever plays the device: the document in a fresh home,
// the test host, and the steps of a measurement.
class ControllerFixtureBase : public ::testing::Test {
protected:
    virtual CMeasurementController& Driven() = 0;

    // Countdown (shortened) until the start command has been sent.
    void StartMeasuring() {
        Driven().OnStartStop(kStartCommand);
        ASSERT_TRUE(
            host.Run([this] { return Driven().State() == ControllerState::Measuring; }, 2s));
    }

    bool RunUntilReady(std::chrono::milliseconds timeout = 2s) {
        return host.Run([this] { return Driven().State() == ControllerState::Ready; }, timeout);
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
};
