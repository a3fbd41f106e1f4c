/*
 * Finds the timing device by listing the serial ports once, then trying the friendly-name texts in
 * order. Within each text, ports whose name contains it are probed in list order, and the first
 * that identifies wins. Every probe uses the fixed probe baud rate with the stored parity, data
 * and stop bits, and tells the observer, when one is set, how it went.
 */
#include "device/DeviceDiscovery.h"

#include <thread>
#include <utility>

#include "device/IDeviceLink.h"

DeviceDiscovery::DeviceDiscovery(IDeviceLink& device, ProbeLineSettings line, PortLister lister,
                                 Pause pause)
    : device_(device), line_(line), lister_(std::move(lister)), pause_(std::move(pause)) {
    // Empty callables fall back to the system's port list and a real sleep.
    if (!lister_) {
        lister_ = [] { return SerialPortEnumerator::EnumerateSerialPorts(); };
    }
    if (!pause_) {
        pause_ = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
    }
}

bool DeviceDiscovery::FindDevice(std::uint8_t& portNumber, std::uint32_t& baudRate) {
    const std::vector<SerialPortEntry> ports = lister_();
    // A port whose name matches several texts can be probed once in each of those passes.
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
    const DeviceLineSettings line{kProbeBaudRate, static_cast<std::uint32_t>(line_.parity),
                                  static_cast<std::uint32_t>(line_.dataBits),
                                  static_cast<std::uint32_t>(line_.stopBits)};
    const bool identified = device_.Identify(
        port, line, [this](std::uint32_t ms) { pause_(std::chrono::milliseconds(ms)); }, outcome);
    if (observer_) {
        observer_(port, identified);
    }
    return identified;
}
