#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/ProbeOutcome.h"
#include "platform/SerialPortEnumerator.h"

class IDeviceLink;

// Line settings of a probe besides the baud rate: as currently edited in the conditions dialog.
struct ProbeLineSettings {
    int parity = 0;
    int dataBits = 8;
    int stopBits = 0;
};

// Searches the present serial ports for the timing device with the caller's (closed) device
// link, in three passes chosen by friendly name; the first port that identifies itself
// (IDeviceLink::Identify, the link's own handshake) wins.
class DeviceDiscovery {
public:
    static constexpr std::uint32_t kProbeBaudRate = 256000;
    static constexpr const char* kPassTexts[3] = {"Veltrax USB UART", "USB シリアル デバイス",
                                                  "USB Serial Device"};

    using PortLister = std::function<std::vector<SerialPortEntry>()>;
    using Pause = std::function<void(std::chrono::milliseconds)>;
    using ProbeObserver = std::function<void(std::uint8_t port, bool answered)>;

    // Empty lister and pause mean the system's port list and a plain sleep.
    DeviceDiscovery(IDeviceLink& device, ProbeLineSettings line, PortLister lister = {},
                    Pause pause = {});

    // On success portNumber is the port found and baudRate 256000; untouched otherwise.
    bool FindDevice(std::uint8_t& portNumber, std::uint32_t& baudRate);
    bool ProbeDevice(std::uint8_t port);
    // The same probe, telling which step ended it and what the port answered.
    bool ProbeDevice(std::uint8_t port, ProbeOutcome& outcome);
    // Told about every probe, in order; for logs and tests.
    void SetProbeObserver(ProbeObserver observer) { observer_ = std::move(observer); }

private:
    bool SearchPass(const std::vector<SerialPortEntry>& ports, const char* text,
                    std::uint8_t& found);

    IDeviceLink& device_;
    ProbeLineSettings line_;
    PortLister lister_;
    Pause pause_;
    ProbeObserver observer_;
};
