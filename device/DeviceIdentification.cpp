/*
 * Runs the identification handshake on a device link: open with line settings, pause, send the
 * identify command, pause, then read one line. When that line holds timed-edge or pulse reports,
 * the device is told to stop, its leftover output is read and dropped in pause-separated rounds,
 * and it is asked once more. Only an answer equal to the identification counts.
 */
#include "device/DeviceIdentification.h"

#include "device/IDeviceLink.h"
#include "device/MervaldoProtocol.h"

namespace {

// A device that keeps streaming in spite of "PREP" cannot hold the caller for ever.
constexpr int kMaxReadsPerRound = 1000;

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

bool DeviceIdentification::Identify(IDeviceLink& device, int port, const DeviceLineSettings& line,
                                    const Pause& pause, ProbeOutcome& outcome) {
    outcome = ProbeOutcome{};
    outcome.error =
        device.SetDcbExchange(port, line.baudRate, line.parity, line.byteSize, line.stopBits);
    // The open failed: stage keeps its default and Close is not called.
    if (outcome.error != 0) {
        return false;
    }
    pause(kPauseMs);
    bool sendFailed = false;
    if (!Ask(device, kPauseMs, pause, outcome.answer, outcome.error, sendFailed)) {
        // kSend covers both a failed identify send and a failed stop command; kAnswer covers a
        // failed read.
        outcome.stage = sendFailed ? ProbeOutcome::Stage::kSend : ProbeOutcome::Stage::kAnswer;
        device.Close();
        return false;
    }
    outcome.stage = ProbeOutcome::Stage::kDone;
    pause(kPauseMs);
    device.Close();
    // A readable but different answer still ends in kDone, with identified false.
    outcome.identified = IsIdentification(outcome.answer);
    return outcome.identified;
}

bool DeviceIdentification::Ask(IDeviceLink& device, std::uint32_t answerPauseMs, const Pause& pause,
                               std::string& answer) {
    int32_t error = 0;
    bool sendFailed = false;
    return Ask(device, answerPauseMs, pause, answer, error, sendFailed);
}

bool DeviceIdentification::Ask(IDeviceLink& device, std::uint32_t answerPauseMs, const Pause& pause,
                               std::string& answer, int32_t& error, bool& sendFailed) {
    if (!AskOnce(device, answerPauseMs, pause, answer, error, sendFailed)) {
        return false;
    }
    // Any answer without edge reports is final, even when it is some other text; only a device
    // still streaming is asked again.
    if (IsIdentification(answer) || !HoldsEdgeReports(answer)) {
        return true;
    }
    error = device.SendPrep();
    if (error != 0) {
        sendFailed = true;
        return false;
    }
    DrainInput(device, pause);
    return AskOnce(device, answerPauseMs, pause, answer, error, sendFailed);
}

bool DeviceIdentification::IsIdentification(std::string_view answer) {
    return answer == MervaldoProtocol::kIdentification;
}

bool DeviceIdentification::HoldsEdgeReports(std::string_view text) {
    using namespace MervaldoProtocol;
    // Matching the keyword with its comma, such as "PUTD,", keeps a bare keyword in other text
    // from counting.
    return Contains(text, std::string(kTimedEdgeWord) + ",") ||
           Contains(text, std::string(kPulseWord) + ",");
}

bool DeviceIdentification::AskOnce(IDeviceLink& device, std::uint32_t answerPauseMs,
                                   const Pause& pause, std::string& answer, int32_t& error,
                                   bool& sendFailed) {
    // Resetting error and sendFailed here makes a second attempt report only its own failure.
    answer.clear();
    error = 0;
    sendFailed = false;
    if (!device.SetSendData(MervaldoProtocol::kIdentifyCommand, error)) {
        sendFailed = true;
        return false;
    }
    pause(answerPauseMs);
    return device.ReadReplyLine(answer, error);
}

// Edges already on their way and the answer to "PREP" must not be taken for the identification.
void DeviceIdentification::DrainInput(IDeviceLink& device, const Pause& pause) {
    std::string dropped;
    int32_t error = 0;
    // At most 10 rounds of a 100 ms pause, each reading up to 1000 lines; the first round whose
    // first read yields nothing, a failed read included, ends the drain early.
    for (int round = 0; round < kMaxDrainRounds; ++round) {
        pause(kDrainPauseMs);
        bool quiet = true;
        for (int read = 0; read < kMaxReadsPerRound && device.ReadReplyLine(dropped, error);
             ++read) {
            quiet = false;
        }
        if (quiet) {
            return;
        }
    }
}
