#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "device/DeviceLineSettings.h"
#include "device/ProbeOutcome.h"

// What finding and identifying the timing device needs of a device link: the whole
// identification of a port, and its steps (open the port with line settings, send one command
// line, read one answer, stop a device left measuring, close). The conditions dialog, the
// command line's port check and the controller hand it on to DeviceDiscovery without knowing
// the device model behind it.
class IDeviceLink {
public:
    using Pause = std::function<void(std::uint32_t ms)>;

    virtual ~IDeviceLink() = default;

    // Opens port, asks the device which model it is (stopping one left measuring), closes again;
    // true when it is this link's model. outcome tells which step ended it and what the port
    // answered.
    virtual bool Identify(int port, const DeviceLineSettings& line, const Pause& pause,
                          ProbeOutcome& outcome) = 0;

    // Opens port with the line settings; 0 or the device-link code of the failure.
    virtual int32_t SetDcbExchange(int port, std::uint32_t baudRate, std::uint32_t parity,
                                   std::uint32_t byteSize, std::uint32_t stopBits) = 0;
    virtual int Close() = 0;
    // Frames text with the line end and queues it for sending.
    virtual bool SetSendData(std::string_view text, int32_t& error) = 0;
    // One read for an answer, CR and LF removed.
    virtual bool ReadReplyLine(std::string& text, int32_t& error) = 0;
    // Tells the device to stop reporting; 0 or the code of the failed send.
    virtual int32_t SendPrep() = 0;
};
