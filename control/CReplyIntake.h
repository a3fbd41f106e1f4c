#pragma once

#include <cstdint>

class CMeasurementController;
struct ReplyRecord;

// Takes in the device replies that the event thread has queued: shows each in the status pane,
// turns alternating timed edges into edge times of the measurement record, refreshes statistics,
// graphs and list after every completed jump, ends a count-limited measurement and reacts to the
// device's time-out. Always releases the event thread at the end of a batch.
class CReplyIntake {
public:
    explicit CReplyIntake(CMeasurementController& controller) : m_controller(controller) {}

    // Handler of message 1057.
    void OnDeviceReply();
    // Set when the current batch requested the stop because the jump count was reached.
    bool StopFlag() const { return m_stopFlag != 0; }
    // A new measurement begins: failures of the list ordering may be shown again.
    void OnMeasurementStart() { m_sortFailureShown = false; }

private:
    void HandleReply(const ReplyRecord& reply);
    void HandleTimeout(const ReplyRecord& reply);
    void HandleTimedEdge(const ReplyRecord& reply);
    bool AcceptLanding(uint32_t time);
    bool AcceptTakeOff(uint32_t time);
    // The accepted edge goes to the measurement's journal as well.
    void JournalEdge(uint32_t time);
    bool EdgesRefused() const;
    void OnJumpCompleted(uint32_t jumpCount);
    void SortList();
    void CheckJumpCountLimit();
    void ReleaseEventThread();

    CMeasurementController& m_controller;
    uint8_t m_stopFlag = 0;
    bool m_sortFailureShown = false;
};
