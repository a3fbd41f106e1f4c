#include "device/DeviceIdentification.h"

#include "device/CMervaldoLib.h"

namespace {

constexpr char kIdentifyCommand[] = "QMID";
// A device that keeps streaming in spite of "PREP" cannot hold the caller for ever.
constexpr int kMaxReadsPerRound = 1000;

}  // namespace

bool DeviceIdentification::Ask(CMervaldoLib& device, std::uint32_t answerPauseMs,
                               const Pause& pause, std::string& answer) {
    if (!AskOnce(device, answerPauseMs, pause, answer)) {
        return false;
    }
    if (answer == CMervaldoLib::kIdentification || !HoldsEdgeReports(answer)) {
        return true;
    }
    if (device.SendPrep() != 0) {
        return false;
    }
    DrainInput(device, pause);
    return AskOnce(device, answerPauseMs, pause, answer);
}

bool DeviceIdentification::HoldsEdgeReports(std::string_view text) {
    return text.find("PUTD,") != std::string_view::npos ||
           text.find("PUTN,") != std::string_view::npos;
}

bool DeviceIdentification::AskOnce(CMervaldoLib& device, std::uint32_t answerPauseMs,
                                   const Pause& pause, std::string& answer) {
    answer.clear();
    int32_t error = 0;
    if (!device.SetSendData(kIdentifyCommand, error)) {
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
