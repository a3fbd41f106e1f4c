#pragma once

#include <cstdint>

class CSaltaroQmDoc;
class IControllerHost;
class IMeasurementDisplay;
class IMeasurementStop;
class ITimingDevice;
struct TimingDeviceEvent;

// Takes in the device replies that the device's reader has queued: shows each in the status pane,
// turns alternating timed edges into edge times of the measurement record, refreshes statistics,
// graphs and list after every completed jump, ends a count-limited measurement and reacts to the
// device's time-out. Always releases the event thread at the end of a batch.
//
// It holds the edge level; the record, the settings and the journal are the document's, the stop
// is the controller's.
class CReplyIntake {
public:
    CReplyIntake(ITimingDevice& device, CSaltaroQmDoc& document, IMeasurementDisplay& display,
                 IControllerHost& host, IMeasurementStop& stop)
        : m_device(device), m_document(document), m_display(display), m_host(host), m_stop(stop) {}

    // Handler of WM_DEVICE_REPLY.
    void OnDeviceReply();
    // Set when the current batch requested the stop because the jump count was reached.
    bool StopFlag() const { return m_stopFlag != 0; }
    // A new measurement begins: failures of the list ordering may be shown again.
    void OnMeasurementStart() { m_sortFailureShown = false; }

    // 1 while the subject stands on the mat, so the next edge taken is a take-off; 0 in the air.
    uint8_t EdgeLevel() const { return m_edgeLevel; }
    // After configuring the device and after a measurement: the subject is taken to stand on the
    // mat, and a landing is not taken before the next take-off.
    void AwaitTakeOff() { m_edgeLevel = 1; }

private:
    void HandleEvent(const TimingDeviceEvent& event);
    void HandleTimeout(const TimingDeviceEvent& event);
    void HandleEdge(const TimingDeviceEvent& event);
    bool AcceptLanding(uint32_t time);
    bool AcceptTakeOff(uint32_t time);
    // The accepted edge goes to the measurement's journal as well.
    void JournalEdge(uint32_t time);
    bool EdgesRefused() const;
    void OnJumpCompleted(uint32_t jumpCount);
    void SortList();
    void CheckJumpCountLimit();

    ITimingDevice& m_device;
    CSaltaroQmDoc& m_document;
    IMeasurementDisplay& m_display;
    IControllerHost& m_host;
    IMeasurementStop& m_stop;
    uint8_t m_edgeLevel = 0;
    uint8_t m_stopFlag = 0;
    bool m_sortFailureShown = false;
};
