#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CMervaldoLib;

// The identification exchange on an open port: "QMID", a pause, one read. A device left measuring
// by a program that ended without stopping it answers with edge reports instead; it is then told
// "PREP", what it still sends is read and dropped, and it is asked once more. A device that
// answers at once sees nothing but the one "QMID".
class DeviceIdentification {
public:
    using Pause = std::function<void(std::uint32_t ms)>;

    // How long the answer of a stopped device may trickle in, in rounds of one pause each.
    static constexpr std::uint32_t kDrainPauseMs = 100;
    static constexpr int kMaxDrainRounds = 10;

    // Sends "QMID", pauses answerPauseMs and reads the answer, CR and LF removed. False when the
    // send or the read failed; the caller closes the port either way.
    static bool Ask(CMervaldoLib& device, std::uint32_t answerPauseMs, const Pause& pause,
                    std::string& answer);
    // The same, telling which step failed (sendFailed) and its error code, for diagnosis.
    static bool Ask(CMervaldoLib& device, std::uint32_t answerPauseMs, const Pause& pause,
                    std::string& answer, int32_t& error, bool& sendFailed);
    // True when text, read where the identification was expected, holds edge reports.
    static bool HoldsEdgeReports(std::string_view text);

private:
    static bool AskOnce(CMervaldoLib& device, std::uint32_t answerPauseMs, const Pause& pause,
                        std::string& answer, int32_t& error, bool& sendFailed);
    static void DrainInput(CMervaldoLib& device, const Pause& pause);
};
