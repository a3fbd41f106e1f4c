#include "control/CReplyIntake.h"

#include "app/model/CSaltaroQmDoc.h"
#include "control/ControllerTexts.h"
#include "control/ErrorTexts.h"
#include "control/IControllerHost.h"
#include "control/IMeasurementDisplay.h"
#include "control/IMeasurementStop.h"
#include "device/CMervaldoLib.h"
#include "device/MervaldoProtocol.h"
#include "device/MervaldoReply.h"
#include "device/QmEventThread.h"
#include "measurement/FormatText.h"

namespace {

constexpr uint8_t kLanding = MervaldoProtocol::kUserLanding;
constexpr uint8_t kTakeOff = MervaldoProtocol::kUserTakeOff;

}  // namespace

void CReplyIntake::OnDeviceReply() {
    m_stopFlag = 0;
    const ReplyNode* node = m_device.LinkedListReply_First();
    if (node == nullptr) {
        m_display.SetReplyText(ControllerTexts::kEmptyReplyList);
    }
    while (node != nullptr) {
        ReplyRecord reply;
        const int32_t code = CMervaldoLib::ParseReply(node->length, node->data.data(), reply);
        if (code == 0) {
            HandleReply(reply);
        } else {
            // Only the unreadable line is lost: dropping the good ones after it would break the
            // alternation of landings and take-offs and pair the wrong edges into jumps.
            std::string text;
            CMervaldoLib::GetErrorText(code, text);
            m_display.SetReplyText(text);
        }
        node = m_device.LinkedListReply_Next();
    }
    ReleaseEventThread();
}

void CReplyIntake::ReleaseEventThread() {
    m_device.LinkedListReply_Clear();
    m_device.ExchangePendingReplyCount(0);
    SignalQmReplyAlarm();
}

void CReplyIntake::HandleReply(const ReplyRecord& reply) {
    IMeasurementDisplay& display = m_display;
    switch (reply.kind) {
        case kReplyOkNg:
            display.SetReplyText(FormatText(
                reply.ok == 1 ? ControllerTexts::kReplyOkFormat : ControllerTexts::kReplyNgFormat,
                int{reply.kind}));
            break;
        case kReplyPulse:
            display.SetReplyText(FormatText(ControllerTexts::kReplyPulseFormat, int{reply.kind},
                                            int{reply.user}, int{reply.capture}));
            break;
        case kReplyTimedEdge:
            HandleTimedEdge(reply);
            break;
        case kReplyOverflow:
            display.SetReplyText(
                FormatText(ControllerTexts::kReplyOverflowFormat, int{reply.kind}));
            break;
        case kReplyTimeout:
            HandleTimeout(reply);
            break;
        default:
            display.SetReplyText(FormatText(ControllerTexts::kReplyKindFormat, int{reply.kind}));
            break;
    }
}

void CReplyIntake::HandleTimeout(const ReplyRecord& reply) {
    m_display.SetReplyText(FormatText(ControllerTexts::kReplyTimeoutFormat, int{reply.kind}));
    m_host.ShowMessage(ControllerTexts::kDeviceTimeout);
    m_stop.RequestStop();
}

void CReplyIntake::HandleTimedEdge(const ReplyRecord& reply) {
    bool applied = true;
    if (reply.user == kLanding) {
        applied = AcceptLanding(reply.time);
    } else if (reply.user == kTakeOff) {
        applied = AcceptTakeOff(reply.time);
    }
    if (applied && (reply.user == kLanding || reply.user == kTakeOff)) {
        CheckJumpCountLimit();
    }
    if (!applied) {
        return;
    }
    m_display.SetReplyText(FormatText(ControllerTexts::kReplyEdgeFormat, int{reply.kind},
                                      int{reply.user}, int{reply.capture},
                                      static_cast<unsigned long>(reply.time)));
    m_display.Repaint(true);
}

bool CReplyIntake::EdgesRefused() const {
    return m_stop.IsStopping() || m_stopFlag != 0;
}

bool CReplyIntake::AcceptLanding(uint32_t time) {
    if (EdgesRefused() || m_edgeLevel == 1) {
        return false;
    }
    m_edgeLevel = 1;
    CJumpResultIo& record = m_document.record;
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
        m_host.ShowMessage(ControllerTexts::kJournalWriteFailed);
    }
}

void CReplyIntake::OnJumpCompleted(uint32_t jumpCount) {
    IMeasurementDisplay& display = m_display;
    int32_t error = 0;
    if (!m_document.record.CalcStatistics(m_document.statistics, error)) {
        m_host.ShowMessage(RecordErrorText(error));
    }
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
    m_stopFlag = 0;
    const SaltaroSettings& settings = m_document.settings;
    if (settings.measureType == SaltaroSettings::kMeasureByCount &&
        m_document.record.GetJumpCount() >= settings.measureCount) {
        m_stopFlag = 1;
        m_stop.RequestStop();
    }
}
