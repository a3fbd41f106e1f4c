#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/model/IDocumentShell.h"
#include "app/model/SaltaroSettings.h"
#include "control/CControllerEventLoop.h"
#include "control/IControllerHost.h"
#include "control/IMeasurementDisplay.h"
#include "device/IReaderNotice.h"

class CSaltaroQmDoc;

// The window of a headless measurement: messages and progress go to stderr, the timers run on
// a message loop, the conditions dialog is replaced by settings prepared beforehand, and the
// result file "chosen" is the one named on the command line.
class RecordHost : public IMeasurementDisplay,
                   public IControllerHost,
                   public IDocumentShell,
                   public IReaderNotice {
public:
    explicit RecordHost(std::string outPath) : m_outPath(std::move(outPath)) {}

    void SetDocument(CSaltaroQmDoc* document) { m_document = document; }
    // What the conditions step hands to the document instead of a dialog.
    void SetPreparedSettings(const SaltaroSettings& settings) { m_prepared = settings; }
    CControllerEventLoop& Loop() { return m_loop; }
    // The progress line of every completed jump not reported yet.
    void ReportNewJumps();
    void PrintSummary();
    // True once the controller reported the device's time-out, which ends a series early.
    bool DeviceTimedOut() const { return m_deviceTimedOut; }

    // Display
    void ClearStatistics() override;
    void ResetPlot() override {}
    void ClearPlots() override {}
    void Relayout(bool) override { ReportNewJumps(); }
    void PlotJump(uint32_t) override { ReportNewJumps(); }
    bool AutoScaleUpdate(bool) override { return false; }
    void PaintCountdown(int32_t countdown) override;
    void Repaint(bool) override {}
    void SetReplyText(const std::string&) override {}

    // Controller window services
    void StartTimer(uint32_t id, uint32_t intervalMs) override {
        m_loop.StartTimer(id, intervalMs);
    }
    void KillTimer(uint32_t id) override { m_loop.KillTimer(id); }
    void Pause(uint32_t ms) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool RunConditionsDialog(CSaltaroQmDoc& document, IDeviceLink& device) override;

    // Reply reader, on the event thread: a line on stderr comes in order before the failure
    // the reader's trouble leads to, since the reader ends only after it has written it.
    void ShowReaderMessage(const std::string& text) override;
    void ReportDroppedReply(int32_t errorCode) override;

    // Document window services
    void ShowMessage(const std::string& text, Icon icon) override;
    bool ChooseFile(const FileDialogRequest& request, std::string& path) override;

private:
    std::string m_outPath;
    CSaltaroQmDoc* m_document = nullptr;
    std::optional<SaltaroSettings> m_prepared;
    CControllerEventLoop m_loop;
    uint32_t m_reportedJumps = 0;
    bool m_deviceTimedOut = false;
};
