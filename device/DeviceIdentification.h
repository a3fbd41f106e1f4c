#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "device/DeviceLineSettings.h"
#include "device/ProbeOutcome.h"

class IDeviceLink;

// The identification exchange on an open port: "QMID", a pause, one read. A device left measuring
// by a program that ended without stopping it answers with edge reports instead; it is then told
// "PREP", what it still sends is read and dropped, and it is asked once more. A device that
// answers at once sees nothing but the one "QMID".
class DeviceIdentification {
public:
    using Pause = std::function<void(std::uint32_t ms)>;

    // The pause after opening, before the answer is read, and before closing again.
    static constexpr std::uint32_t kPauseMs = 200;
    // How long the answer of a stopped device may trickle in, in rounds of one pause each.
    static constexpr std::uint32_t kDrainPauseMs = 100;
    static constexpr int kMaxDrainRounds = 10;

    // The whole handshake of the device search and of the conditions command: opens port, pauses,
    // asks (Ask), pauses and closes again. True when the device answered with its identification;
    // outcome tells which step ended it and what the port answered.
    static bool Identify(IDeviceLink& device, int port, const DeviceLineSettings& line,
                         const Pause& pause, ProbeOutcome& outcome);

    // Sends "QMID", pauses answerPauseMs and reads the answer, CR and LF removed. False when the
    // send or the read failed; the caller closes the port either way.
    static bool Ask(IDeviceLink& device, std::uint32_t answerPauseMs, const Pause& pause,
                    std::string& answer);
    // The same, telling which step failed (sendFailed) and its error code, for diagnosis.
    static bool Ask(IDeviceLink& device, std::uint32_t answerPauseMs, const Pause& pause,
                    std::string& answer, int32_t& error, bool& sendFailed);
    // True when answer is the device's identification.
    static bool IsIdentification(std::string_view answer);
    // True when text, read where the identification was expected, holds edge reports.
    static bool HoldsEdgeReports(std::string_view text);

private:
    static bool AskOnce(IDeviceLink& device, std::uint32_t answerPauseMs, const Pause& pause,
                        std::string& answer, int32_t& error, bool& sendFailed);
    static void DrainInput(IDeviceLink& device, const Pause& pause);
};
