/*
 * Stands in for the window of a headless measurement. Display callbacks become progress lines on
 * stderr. Message and question callbacks print one line, and every question is answered yes. The
 * conditions dialog copies the prepared settings, and the save dialog returns the path from the
 * command line. ReportNewJumps and ClearStatistics share m_reportedJumps, so a jump's line is
 * printed once per series. ShowMessage also watches for the controller's time-out text, so that
 * DeviceTimedOut can tell afterwards why the series ended.
 */
#include "tools/saltaro-cli/RecordHost.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/model/CSaltaroQmDoc.h"
#include "control/ControllerTexts.h"
#include "device/CMervaldoLib.h"
#include "tools/saltaro-cli/CliMetricText.h"

namespace {

// Message texts hold "\r\n" line breaks meant for a message box.
std::string OneLine(const std::string& text) {
    // The '\r' is dropped and the '\n' becomes a space, so "A\r\nB" prints as "A B".
    std::string line;
    for (char c : text) {
        if (c != '\r') {
            line += c == '\n' ? ' ' : c;
        }
    }
    return line;
}

}  // namespace

void RecordHost::ReportNewJumps() {
    if (m_document == nullptr) {
        return;
    }
    const uint32_t jumps = m_document->record.GetJumpCount();
    // Starts after the last jump reported. It stops at the first jump whose metrics cannot be
    // read, so that jump is tried again on the next call rather than skipped.
    for (uint32_t k = m_reportedJumps + 1; k <= jumps; ++k) {
        JumpMetrics m;
        int32_t error = 0;
        if (!m_document->record.GetJumpMetrics(k, m, error)) {
            break;
        }
        std::fprintf(stderr, "%s\n", CliMetricText::JumpLine(k, m).c_str());
        m_reportedJumps = k;
    }
}

void RecordHost::PrintSummary() {
    if (m_document == nullptr) {
        return;
    }
    std::fprintf(stderr, "%s\n",
                 CliMetricText::MeansLine(m_document->record.GetJumpCount(),
                                          m_document->statistics).c_str());
}

void RecordHost::ClearStatistics() {
    // A new series then reports from jump 1 again.
    m_reportedJumps = 0;
}

void RecordHost::PaintCountdown(int32_t countdown) {
    if (countdown > 0) {
        std::fprintf(stderr, "countdown %d\n", countdown);
    }
}

void RecordHost::Pause(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RecordHost::ShowMessage(const std::string& text) {
    // This is an exact text comparison. Only the controller's own time-out message sets the flag
    // that the caller reads after the run.
    if (text == ControllerTexts::kDeviceTimeout) {
        m_deviceTimedOut = true;
    }
    std::fprintf(stderr, "%s\n", OneLine(text).c_str());
}

// Nobody can answer: go ahead, as the command line was asked to record and save.
bool RecordHost::AskYesNo(const std::string& text) {
    std::fprintf(stderr, "%s -> yes\n", OneLine(text).c_str());
    return true;
}

bool RecordHost::RunConditionsDialog(CSaltaroQmDoc& document, IDeviceLink&) {
    // Without prepared settings this answers as a cancelled dialog would, and the document keeps
    // its settings.
    if (!m_prepared) {
        return false;
    }
    document.settings = *m_prepared;
    return true;
}

void RecordHost::ShowReaderMessage(const std::string& text) {
    ShowMessage(text);
}

void RecordHost::ReportDroppedReply(int32_t errorCode) {
    std::string text;
    CMervaldoLib::GetErrorText(errorCode, text);
    ShowMessage(text);
}

void RecordHost::ShowMessage(const std::string& text, Icon) {
    ShowMessage(text);
}

bool RecordHost::ChooseFile(const FileDialogRequest& request, std::string& path) {
    // Only save requests are answered. An open request is refused, as if the user had cancelled.
    if (request.mode != FileDialogRequest::Mode::kSave) {
        return false;
    }
    path = m_outPath;
    return true;
}
