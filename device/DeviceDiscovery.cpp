#include "device/DeviceDiscovery.h"

#include <thread>
#include <utility>

#include "device/CMervaldoLib.h"
#include "device/DeviceIdentification.h"

DeviceDiscovery::DeviceDiscovery(CMervaldoLib& device, ProbeLineSettings line, PortLister lister,
                                 Pause pause)
    : device_(device), line_(line), lister_(std::move(lister)), pause_(std::move(pause)) {
    if (!lister_) {
        lister_ = [] { return SerialPortEnumerator::EnumerateSerialPorts(); };
    }
    if (!pause_) {
        pause_ = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
    }
}

bool DeviceDiscovery::FindDevice(std::uint8_t& portNumber, std::uint32_t& baudRate) {
    const std::vector<SerialPortEntry> ports = lister_();
    for (const char* text : kPassTexts) {
        std::uint8_t found = 0;
        if (SearchPass(ports, text, found)) {
            portNumber = found;
            baudRate = kProbeBaudRate;
            return true;
        }
    }
    return false;
}

bool DeviceDiscovery::SearchPass(const std::vector<SerialPortEntry>& ports, const char* text,
                                 std::uint8_t& found) {
    for (const SerialPortEntry& entry : ports) {
        if (entry.friendlyName.find(text) != std::string::npos && ProbeDevice(entry.portNumber)) {
            found = entry.portNumber;
            return true;
        }
    }
    return false;
}

// The error texts of the single steps are not shown: the search reports only found or not.
bool DeviceDiscovery::ProbeDevice(std::uint8_t port) {
    ProbeOutcome outcome;
    return ProbeDevice(port, outcome);
}

bool DeviceDiscovery::ProbeDevice(std::uint8_t port, ProbeOutcome& outcome) {
    outcome = ProbeOutcome{};
    const auto report = [&](bool answered) {
        if (observer_) {
            observer_(port, answered);
        }
        return answered;
    };
    outcome.error = device_.SetDcbExchange(
        port, kProbeBaudRate, static_cast<std::uint32_t>(line_.parity),
        static_cast<std::uint32_t>(line_.dataBits), static_cast<std::uint32_t>(line_.stopBits));
    if (outcome.error != 0) {
        return report(false);
    }
    pause_(kProbePause);
    bool sendFailed = false;
    const auto pause = [this](std::uint32_t ms) { pause_(std::chrono::milliseconds(ms)); };
    if (!DeviceIdentification::Ask(device_, static_cast<std::uint32_t>(kProbePause.count()), pause,
                                   outcome.answer, outcome.error, sendFailed)) {
        outcome.stage = sendFailed ? ProbeOutcome::Stage::kSend : ProbeOutcome::Stage::kAnswer;
        device_.Close();
        return report(false);
    }
    outcome.stage = ProbeOutcome::Stage::kDone;
    pause_(kProbePause);
    device_.Close();
    return report(outcome.Identified(kIdentification));
}
