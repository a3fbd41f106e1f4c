/*
 * Processes the device replies queued by the reader on the user-interface thread. OnDeviceReply
 * drains them through TakeReplies, and each event is shown in the reply pane and dispatched by its
 * type. Edges pass through a two-state level: a landing is taken only after a take-off, a take-off
 * only after a landing, and each accepted edge goes to the record and the journal. A landing that
 * completes a jump refreshes statistics, the jump list and the plot. The count limit and the
 * device's time-out call back into the stop owner's RequestStop.
 */
#include "control/CReplyIntake.h"

#include "app/model/CSaltaroQmDoc.h"
#include "control/ControllerTexts.h"
#include "control/IControllerHost.h"
#include "control/IMeasurementDisplay.h"
#include "control/IMeasurementStop.h"
#include "device/ITimingDevice.h"
#include "device/TimingDeviceEvent.h"
#include "measurement/FormatText.h"

void CReplyIntake::OnDeviceReply() {
    // Cleared at the start of each batch, so StopFlag reports only this batch's count-limit stop.
    m_stopFlag = 0;
    const int replies =
        m_device.TakeReplies([this](const TimingDeviceEvent& event) { HandleEvent(event); });
    // An empty batch shows the empty-list text instead of leaving the previous reply in the pane.
    if (replies == 0) {
        m_display.SetReplyText(ControllerTexts::kEmptyReplyList);
    }
}

void CReplyIntake::HandleEvent(const TimingDeviceEvent& event) {
    using Type = TimingDeviceEvent::Type;
    IMeasurementDisplay& display = m_display;
    switch (event.type) {
        case Type::kAnswer:
            display.SetReplyText(FormatText(
                event.ok ? ControllerTexts::kReplyOkFormat : ControllerTexts::kReplyNgFormat,
                event.replyNumber));
            break;
        case Type::kPulse:
            display.SetReplyText(FormatText(ControllerTexts::kReplyPulseFormat, event.replyNumber,
                                            static_cast<int>(event.inputNumber),
                                            static_cast<int>(event.capture)));
            break;
        case Type::kEdge:
            HandleEdge(event);
            break;
        case Type::kOverflow:
            display.SetReplyText(
                FormatText(ControllerTexts::kReplyOverflowFormat, event.replyNumber));
            break;
        case Type::kTimeout:
            HandleTimeout(event);
            break;
        case Type::kFailure:
            // Only the unreadable line is lost: dropping the good ones after it would break the
            // alternation of landings and take-offs and pair the wrong edges into jumps.
            display.SetReplyText(event.failureText);
            break;
        default:
            display.SetReplyText(FormatText(ControllerTexts::kReplyKindFormat, event.replyNumber));
            break;
    }
}

void CReplyIntake::HandleTimeout(const TimingDeviceEvent& event) {
    m_display.SetReplyText(FormatText(ControllerTexts::kReplyTimeoutFormat, event.replyNumber));
    m_host.ShowMessage(ControllerTexts::Shown(ControllerTexts::kDeviceTimeout));
    m_stop.RequestStop();
}

void CReplyIntake::HandleEdge(const TimingDeviceEvent& event) {
    using Input = TimingDeviceEvent::Input;
    // Edges on other inputs count as applied, but they neither move the level nor check the count.
    bool applied = true;
    if (event.input == Input::kLanding) {
        applied = AcceptLanding(event.timeUs);
    } else if (event.input == Input::kTakeOff) {
        applied = AcceptTakeOff(event.timeUs);
    }
    if (applied && event.input != Input::kOther) {
        CheckJumpCountLimit();
    }
    // A refused edge shows nothing, so the previous reply text stays.
    if (!applied) {
        return;
    }
    m_display.SetReplyText(FormatText(
        ControllerTexts::kReplyEdgeFormat, event.replyNumber, static_cast<int>(event.inputNumber),
        static_cast<int>(event.capture), static_cast<unsigned long>(event.timeUs)));
    m_display.Repaint(true);
}

bool CReplyIntake::EdgesRefused() const {
    // Edges are refused once the controller is stopping or this batch reached the count limit, so
    // edges after the limit do not lengthen the series.
    return m_stop.IsStopping() || m_stopFlag != 0;
}

bool CReplyIntake::AcceptLanding(uint32_t time) {
    // Level 1 means on the mat, so a second landing in a row is dropped to keep the alternation.
    if (EdgesRefused() || m_edgeLevel == 1) {
        return false;
    }
    m_edgeLevel = 1;
    CJumpResultIo& record = m_document.record;
    // The jump count is compared before and after AddTime because only a landing that completes a
    // jump raises it, for example from 4 to 5.
    const uint32_t before = record.GetJumpCount();
    record.AddTime(time);
    JournalEdge(time);
    const uint32_t after = record.GetJumpCount();
    if (after > before) {
        m_document.journal.OnJumpCompleted();
        OnJumpCompleted(after);
    }
    return true;
}

bool CReplyIntake::AcceptTakeOff(uint32_t time) {
    if (EdgesRefused() || m_edgeLevel == 0) {
        return false;
    }
    m_edgeLevel = 0;
    m_document.record.AddTime(time);
    JournalEdge(time);
    return true;
}

void CReplyIntake::JournalEdge(uint32_t time) {
    CMeasurementJournal& journal = m_document.journal;
    journal.AppendEdge(time);
    if (journal.TakeNewFailure()) {
        m_host.ShowMessage(ControllerTexts::Shown(ControllerTexts::kJournalWriteFailed));
    }
}

void CReplyIntake::OnJumpCompleted(uint32_t jumpCount) {
    IMeasurementDisplay& display = m_display;
    int32_t error = 0;
    if (!m_document.record.CalcStatistics(m_document.statistics, error)) {
        m_host.ShowMessage(CJumpResultIo::ErrorText(error));
    }
    m_document.FollowRecordInJumpList();
    // When auto-scaling changed the ranges, a full relayout replaces plotting this one jump, and
    // the list is not sorted for this jump.
    if (display.AutoScaleUpdate(false)) {
        display.Relayout(false);
        return;
    }
    display.PlotJump(jumpCount);
    SortList();
}

// A list of one row cannot be ordered yet; that is no failure worth a message. Any other failure
// (unusable order settings) is shown once per measurement: a message box on every jump would
// hold the user-interface thread while the device keeps reporting.
void CReplyIntake::SortList() {
    int32_t error = 0;
    if (m_document.sorter.Sort(error) || error == CJumpMeasuredSorter::kErrorTooFewRows ||
        m_sortFailureShown) {
        return;
    }
    m_sortFailureShown = true;
    std::string text;
    CJumpMeasuredSorter::GetErrorText(error, text);
    m_host.ShowMessage(text);
}

void CReplyIntake::CheckJumpCountLimit() {
    // Reset on every taken edge. For example, with measureCount 10, the tenth jump's landing makes
    // GetJumpCount() 10 >= 10, so the stop is requested and the flag refuses the rest of the
    // batch.
    m_stopFlag = 0;
    const SaltaroSettings& settings = m_document.settings;
    if (settings.measureType == SaltaroSettings::kMeasureByCount &&
        m_document.record.GetJumpCount() >= settings.measureCount) {
        m_stopFlag = 1;
        m_stop.RequestStop();
    }
}
