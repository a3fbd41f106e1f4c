#include "device/DeviceIdentification.h"

#include "device/CMervaldoLib.h"

namespace {

constexpr char kIdentifyCommand[] = "QMID";
// A device that keeps streaming in spite of "PREP" cannot hold the caller for ever.
constexpr int kMaxReadsPerRound = 1000;

}  // namespace

bool DeviceIdentification::Ask(CMervaldoLib& device, std::uint32_t answerPauseMs,
                               const Pause& pause, std::string& answer) {
    int32_t error = 0;
    bool sendFailed = false;
    return Ask(device, answerPauseMs, pause, answer, error, sendFailed);
}

bool DeviceIdentification::Ask(CMervaldoLib& device, std::uint32_t answerPauseMs,
                               const Pause& pause, std::string& answer, int32_t& error,
                               bool& sendFailed) {
    if (!AskOnce(device, answerPauseMs, pause, answer, error, sendFailed)) {
        return false;
    }
    if (answer == CMervaldoLib::kIdentification || !HoldsEdgeReports(answer)) {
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

bool DeviceIdentification::HoldsEdgeReports(std::string_view text) {
    return text.find("PUTD,") != std::string_view::npos ||
           text.find("PUTN,") != std::string_view::npos;
}

bool DeviceIdentification::AskOnce(CMervaldoLib& device, std::uint32_t answerPauseMs,
                                   const Pause& pause, std::string& answer, int32_t& error,
                                   bool& sendFailed) {
    answer.clear();
    error = 0;
    sendFailed = false;
    if (!device.SetSendData(kIdentifyCommand, error)) {
        sendFailed = true;
        return false;
    }
    pause(answerPauseMs);
    return device.ReadReplyLine(answer, error);
}

// Edges already on their way and the answer to "PREP" must not be taken for the identification.
void DeviceIdentification::DrainInput(CMervaldoLib& device, const Pause& pause) {
    std::string dropped;
    int32_t error = 0;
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
