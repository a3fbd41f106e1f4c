#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "device/IDeviceLink.h"
#include "device/TimingDeviceEvent.h"

class IReaderNotice;
class IThreadMessageSink;

// A timing device as the measurement drives it: which model it is, its pulses and edges set up,
// started and stopped, and its replies taken in as events. The controller and the reply intake
// know a device through this alone; the calls of IDeviceLink (identify, open with line settings,
// close) are its too. Every call but the reader's own work runs on the user-interface thread.
class ITimingDevice : public IDeviceLink {
public:
    using EventHandler = std::function<void(const TimingDeviceEvent&)>;

    // What Close answers for a link that is not open.
    static constexpr std::int32_t kErrNotOpen = -54;

    // The model's name as the device gives it when asked.
    virtual const char* ModelName() const = 0;

    // Set-up on the open port; each returns 0 or the code of the failed send. SendPrep (of
    // IDeviceLink) readies the device for set-up commands and ends its reports.
    virtual std::int32_t SendEdge(int pulse, int mode) = 0;
    // Every edge is to be reported with its time, the only mode this program reads.
    virtual std::int32_t SendMeasure() = 0;
    virtual std::int32_t SendStart() = 0;
    virtual std::int32_t SendStop() = 0;

    // The reader that takes the device's replies off the open port and posts WM_DEVICE_REPLY
    // (WM_DEVICE_FAILURE when the link broke) to sink. False when it could not start.
    virtual bool StartReader(IThreadMessageSink* sink) = 0;
    // Ends the reader, if it runs, and waits for it; whileWaiting is called every few
    // milliseconds meanwhile (the reader may be held by a notice only the caller can serve).
    virtual void StopReader(const std::function<void()>& whileWaiting) = 0;
    // Hands every reply queued since the last call to handle, oldest first, then lets the reader
    // go on; the number of replies handed. A reply that cannot be read comes as a kFailure
    // event and costs no other reply.
    virtual int TakeReplies(const EventHandler& handle) = 0;
    // Null: the reader's messages go to stderr.
    virtual void SetReaderNotice(IReaderNotice* notice) = 0;

    // The message of any code this device's calls return, or "Error No. [code]".
    virtual std::string ErrorText(std::int32_t code) const = 0;
};
