/*
 * Runs a measurement from the controller's side. OnConditions closes any open link and runs the
 * conditions dialog, applies the sorter and graph settings, then identifies and configures the
 * device and sends the pulse setup. The start command drops the previous results, claims the
 * journal and starts a countdown timer; the countdown's last tick sends the start, arms the
 * optional time limit and the metronome, stamps the start time and begins the journal. A stop
 * sends the stop command and waits for the stop timer, whose handler returns the state to Ready
 * and has the intake expect a take-off. Worker-thread messages reach the handlers through
 * OnThreadMessage, and device replies go to m_intake, which may call back into RequestStop.
 */
#include "control/CMeasurementController.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>

#include "app/model/CSaltaroQmDoc.h"
#include "control/ConditionsApplication.h"
#include "control/ControllerTexts.h"
#include "control/IControllerHost.h"
#include "control/IMeasurementDisplay.h"
#include "control/StartTimeStamp.h"
#include "device/IThreadMessageSink.h"
#include "device/ITimingDevice.h"
#include "device/QmMetronome.h"
#include "measurement/FormatText.h"
#include "platform/ToneOutput.h"

namespace {

// Pauses in milliseconds that the host is asked for: between pulse setups, after the measure
// command, after a stop and while the metronome winds down.
constexpr uint32_t kEdgePauseMs = 50;
constexpr uint32_t kMeasurePauseMs = 1;
constexpr uint32_t kStopPauseMs = 200;
constexpr uint32_t kMetronomeStopPauseMs = 200;
constexpr uint32_t kMetronomeFailurePauseMs = 100;
// The start buzzer is a single 440 Hz beep lasting one second.
constexpr uint32_t kStartToneHz = 440;
constexpr uint32_t kStartToneMs = 1000;

// A whole number of milliseconds for a timer; very long limits saturate instead of wrapping.
uint32_t SecondsToTimerMs(uint32_t seconds) {
    // The product is widened to 64 bits before clamping, so large values clamp instead of
    // wrapping. For example, 5,000,000 s gives 5,000,000,000 ms. That exceeds 4,294,967,295 and
    // clamps to that maximum; a 32-bit product would have wrapped to 705,032,704.
    const uint64_t ms = static_cast<uint64_t>(seconds) * 1000u;
    return static_cast<uint32_t>(std::min<uint64_t>(ms, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// m_intake is declared after m_device, so *m_device is already set when the intake binds to it,
// and the device passed in must not be null. m_tone starts at the owned default tone.
CMeasurementController::CMeasurementController(CSaltaroQmDoc& document,
                                               IMeasurementDisplay& display, IControllerHost& host,
                                               std::unique_ptr<ITimingDevice> device)
    : m_document(document),
      m_display(display),
      m_host(host),
      m_device(std::move(device)),
      m_defaultTone(std::make_unique<ToneOutput>()),
      m_tone(m_defaultTone.get()),
      m_intake(*m_device, document, display, host, *this) {}

CMeasurementController::~CMeasurementController() {
    // Even a metronome that is only winding down may still post to the window being destroyed.
    ShutdownQmThreadMetronome();
    // m_portOpen guards the close, so a port already closed by ReleaseDevice or by a failure is
    // not closed again; close errors go unreported here.
    if (m_portOpen != 0) {
        StopReader();
        m_device->Close();
        m_portOpen = 0;
    }
}

void CMeasurementController::SetToneSink(IToneSink* tone) {
    // A null argument falls back to the owned default, so m_tone is never null after construction.
    m_tone = tone != nullptr ? tone : m_defaultTone.get();
}

CommandEnabling CMeasurementController::OnUpdateCommands() const {
    // OnStart leaves m_state unchanged, so the table alone cannot tell that a countdown is
    // running; replacing the document is switched off while one is.
    CommandEnabling enabling = CommandEnablingFor(static_cast<int32_t>(m_state));
    if (m_countdown > 0) {
        enabling.replaceDocument = false;
    }
    return enabling;
}

bool CMeasurementController::IsMeasurementRunning() const {
    // The countdown is counted as running too, since m_state only changes on the countdown's last
    // tick.
    return m_countdown > 0 || m_state == ControllerState::Measuring ||
           m_state == ControllerState::Stopping;
}

// ---- Conditions -------------------------------------------------------------------------------

void CMeasurementController::OnConditions() {
    // Closing the port under a running measurement would lose it; the menu offers no such thing.
    if (!IsCommandEnabled(kConditionsCommand, static_cast<int32_t>(m_state))) {
        return;
    }
    // The dialog's own event loop would let the countdown send STAR to the port closed below.
    if (m_countdown > 0) {
        EndCountdown();
    }
    // CloseLink(true) reports a close failure; the port is opened again further down by
    // ConfigureDevice.
    if (m_portOpen != 0) {
        CloseLink(true);
    }
    // Clearing the exit mark stops ResumeAfterRefusedExit from reconfiguring again after the user
    // has configured by hand here.
    m_stoppedForExit = false;
    // Sorter settings are applied only when the dialog returns true; graph ranges and layout are
    // refreshed either way.
    if (m_host.RunConditionsDialog(m_document, *m_device)) {
        ApplySorterSettings();
    }
    ApplyGraphRanges();
    m_display.Relayout(false);
    // When the device does not answer or configuration fails, the handler returns with the port
    // still closed; ConfigureDevice has already shown its error.
    if (!IdentifyDevice()) {
        return;
    }
    if (!ConfigureDevice()) {
        return;
    }
    SendPulseSetup();
    // A freshly configured device is taken to have the subject on the mat, so the first edge
    // accepted is a take-off.
    m_intake.AwaitTakeOff();
    m_display.Repaint(true);
}

void CMeasurementController::CloseLink(bool reportFailure) {
    // The reader is stopped before Close so it no longer works on the port; m_portOpen is cleared
    // even when Close fails.
    StopReader();
    const int32_t code = m_device->Close();
    if (code != 0 && reportFailure) {
        ReportDeviceError(code);
    }
    m_portOpen = 0;
}

void CMeasurementController::ApplySorterSettings() {
    ConditionsApplication::PrepareSorter(
        m_document.settings, m_document.sorter,
        [this](const std::string& text) { m_host.ShowMessage(text); });
}

void CMeasurementController::ApplyGraphRanges() {
    SaltaroSettings& settings = m_document.settings;
    // graphCount is clamped to kMaxGraphs, so a larger settings value never indexes past the
    // per-graph arrays.
    const std::size_t graphs = std::min<std::size_t>(settings.graphCount, settings.kMaxGraphs);
    bool anyAutoScaled = false;
    for (std::size_t graph = 0; graph < graphs; ++graph) {
        settings.ApplyRangeType(graph);
        anyAutoScaled =
            anyAutoScaled || settings.graphRangeTypes[graph] == SaltaroSettings::kRangeAutoScale;
    }
    // Auto-scaling is refreshed only when at least one graph auto-scales and the record already
    // holds a jump.
    if (anyAutoScaled && m_document.record.GetJumpCount() >= 1) {
        m_display.AutoScaleUpdate(true);
    }
}

// Silent: a device that does not answer leaves the controller as it was.
bool CMeasurementController::IdentifyDevice() {
    const SaltaroSettings& settings = m_document.settings;
    const DeviceLineSettings line{settings.baudRate, settings.parity, settings.dataBits,
                                  settings.stopBits};
    // Identify fills outcome, but this method reads only its boolean result.
    ProbeOutcome outcome;
    return m_device->Identify(
        settings.portNumber, line, [this](uint32_t ms) { m_host.Pause(ms); }, outcome);
}

bool CMeasurementController::ConfigureDevice() {
    const SaltaroSettings& settings = m_document.settings;
    const int32_t code =
        m_device->SetDcbExchange(settings.portNumber, settings.baudRate, settings.parity,
                                 settings.dataBits, settings.stopBits);
    // On a non-zero code the error is shown and nothing else changes: the port stays marked closed
    // and the state stays as it was.
    if (code != 0) {
        ReportDeviceError(code);
        return false;
    }
    // A reader that fails to start is only reported; the configuration still counts as done, with
    // the port marked open and the state Ready.
    if (!m_device->StartReader(m_sink)) {
        m_host.ShowMessage(ControllerTexts::Shown(ControllerTexts::kEventThreadFailed));
    }
    m_portOpen = 1;
    m_state = ControllerState::Ready;
    return true;
}

void CMeasurementController::SendPulseSetup() {
    const SaltaroSettings& settings = m_document.settings;
    // The device is told about no more pulses than edge modes are held.
    for (std::size_t pulse = 1; pulse <= settings.PulsesHeld(); ++pulse) {
        // The edge mode of pulse n sits at index n-1. Each error is shown, and the setup goes on
        // with the next pulse.
        ReportDeviceError(
            m_device->SendEdge(static_cast<int>(pulse), settings.edgeModes[pulse - 1]));
        m_host.Pause(kEdgePauseMs);
    }
    // The measure and prep commands follow the edges, with a short pause between them; their
    // errors are shown but do not end the sequence.
    ReportDeviceError(m_device->SendMeasure());
    m_host.Pause(kMeasurePauseMs);
    ReportDeviceError(m_device->SendPrep());
}

void CMeasurementController::ReportDeviceError(int32_t code) {
    // Code 0 means success, so this can wrap the result of any device call.
    if (code != 0) {
        m_host.ShowMessage(m_device->ErrorText(code));
    }
}

// ---- Start and stop ---------------------------------------------------------------------------

void CMeasurementController::OnStartStop(uint32_t commandId) {
    if (!IsCommandEnabled(commandId, static_cast<int32_t>(m_state))) {
        return;
    }
    // Any other enabled command id does nothing.
    if (commandId == kStartCommand) {
        OnStart();
    } else if (commandId == kStopCommand) {
        RequestStop();
        m_display.Repaint(false);
    }
}

void CMeasurementController::OnStart() {
    // Unsaved results need the user's consent; when resultsSaved is already set, the question is
    // skipped.
    if (!m_document.resultsSaved &&
        !m_host.AskYesNo(ControllerTexts::Shown(ControllerTexts::kOverwriteQuestion))) {
        return;
    }
    // The start check runs only after that question. Either refusal leaves the document and the
    // display untouched.
    if (m_startCheck && !m_startCheck()) {
        return;
    }
    // From here the previous results are gone. The new, empty series has nothing to save yet, so
    // it counts as saved; OnStopCompleted sets the flag to false.
    m_document.resultsSaved = true;
    m_document.resultFilePath.clear();
    ClaimJournal();
    m_document.statistics = {};
    m_display.ClearStatistics();
    m_display.ResetPlot();
    PrepareRecord();
    m_intake.OnMeasurementStart();
    m_display.ClearPlots();
    m_host.StartTimer(kCountdownTimer, kCountdownIntervalMs);
    // m_countdown counts whole ticks down from kCountdownStartSeconds; OnCountdownTick starts the
    // measurement when it reaches 0.
    m_countdown = kCountdownStartSeconds;
    m_display.PaintCountdown(m_countdown);
    m_display.Repaint(false);
}

// Every invalid value is reported and the start goes on; a series that cannot be reserved plans
// no jumps.
void CMeasurementController::PrepareRecord() {
    const std::optional<uint32_t> planned = ConditionsApplication::PrepareRecord(
        m_document.settings, m_document.record,
        [this](const std::string& text) { m_host.ShowMessage(text); });
    m_document.plannedJumpCount = planned.value_or(0);
}

void CMeasurementController::RequestStop() {
    // Stopping is set first so that the intake's EdgesRefused rejects every further edge while the
    // stop is under way.
    m_state = ControllerState::Stopping;
    // A pending time limit belongs to this measurement only; left alive it would stop a later one.
    m_host.KillTimer(kTimeLimitTimer);
    if (m_countdown > 0) {
        EndCountdown();
    }
    // A failed stop command is only shown. The stop timer still starts, so the controller returns
    // to Ready either way.
    ReportDeviceError(m_device->SendStop());
    m_host.StartTimer(kStopTimer, kStopTimerIntervalMs);
}

void CMeasurementController::EndCountdown() {
    // Unlike the countdown's last tick, this ends the countdown without starting a measurement.
    m_host.KillTimer(kCountdownTimer);
    m_countdown = 0;
    m_display.PaintCountdown(m_countdown);
    m_display.Repaint(false);
}

// ---- Timers -----------------------------------------------------------------------------------

void CMeasurementController::OnTimer(uint32_t timerId) {
    switch (timerId) {
        case kCountdownTimer:
            OnCountdownTick();
            break;
        case kTimeLimitTimer:
            // The time limit acts once: it is killed before the stop so that it cannot fire again.
            m_host.KillTimer(kTimeLimitTimer);
            RequestStop();
            break;
        case kStopTimer:
            // The series-ended handler runs only from this timer. StopForExit kills that timer
            // inside OnStopCompleted and OnDeviceFailure kills it, so neither of them reaches this
            // handler.
            OnStopCompleted();
            if (m_seriesEnded) {
                m_seriesEnded();
            }
            break;
        default:
            break;
    }
}

void CMeasurementController::OnCountdownTick() {
    // A tick that arrives in Stopping, or after the count has already reached zero, only ends the
    // countdown.
    if (m_state == ControllerState::Stopping || m_countdown <= 0) {
        EndCountdown();
        return;
    }
    // For example, with a count of 2 the first tick shows 1, and the second reaches 0 and starts
    // the measurement.
    --m_countdown;
    if (m_countdown >= 1) {
        m_display.PaintCountdown(m_countdown);
        m_display.Repaint(false);
        return;
    }
    // Order on the last tick: the timer goes first, then BeginMeasurement sets Measuring and sends
    // the start, then the metronome starts. The start time is stamped into the record before the
    // journal is begun with that record.
    m_host.KillTimer(kCountdownTimer);
    BeginMeasurement();
    StartMetronome();
    StampStartTime();
    BeginJournal();
    m_display.PaintCountdown(m_countdown);
    m_display.Repaint(false);
}

// The user has agreed to drop the results before: the old journal goes, and the new measurement
// must be able to keep one. Told now, before the countdown, rather than after the first jumps.
void CMeasurementController::ClaimJournal() {
    CMeasurementJournal& journal = m_document.journal;
    // The previous journal file is dropped first. A failed claim is only reported, and the start
    // goes on without a journal.
    journal.DropFile();
    std::string ignored;
    if (journal.TryClaim(ignored) != CMeasurementJournal::Claim::kClaimed) {
        m_host.ShowMessage(
            FormatText(ControllerTexts::Shown(ControllerTexts::kJournalUnavailableFormat),
                       journal.Path().c_str()));
    }
}

// From the start on, every accepted edge is journaled (see CReplyIntake).
void CMeasurementController::BeginJournal() {
    CMeasurementJournal& journal = m_document.journal;
    if (!journal.IsClaimed()) {
        return;  // already reported at the start command
    }
    int error = 0;
    // A failed Begin is reported with the same text as a failed claim; the error number is not
    // shown.
    if (!journal.Begin(m_document.record, m_document.plannedJumpCount, error)) {
        m_host.ShowMessage(
            FormatText(ControllerTexts::Shown(ControllerTexts::kJournalUnavailableFormat),
                       journal.Path().c_str()));
    }
}

void CMeasurementController::BeginMeasurement() {
    const SaltaroSettings& settings = m_document.settings;
    if (settings.startBuzzerFlag) {
        // The beep goes to m_tone, which SetToneSink may have replaced.
        m_tone->Beep(kStartToneHz, kStartToneMs);
    }
    // A measureTime of zero means no time limit, even in the by-time mode.
    if (settings.measureType == SaltaroSettings::kMeasureByTime && settings.measureTime != 0) {
        m_host.StartTimer(kTimeLimitTimer, SecondsToTimerMs(settings.measureTime));
    }
    // The state becomes Measuring even when SendStart fails; that error is only shown.
    m_state = ControllerState::Measuring;
    ReportDeviceError(m_device->SendStart());
}

void CMeasurementController::StartMetronome() {
    const SaltaroSettings& settings = m_document.settings;
    if (!settings.metronomeFlag) {
        return;
    }
    // A settings file can hold what the dialog refuses: no rhythm, or no tone or duration entry.
    const bool usable = settings.rhythmValue != 0 && settings.toneType >= 1 &&
                        settings.toneType <= settings.kMaxTones && settings.durationType >= 1 &&
                        settings.durationType <= settings.kMaxDurations;
    if (!usable) {
        m_host.ShowMessage(ControllerTexts::Shown(ControllerTexts::kMetronomeFailed));
        return;
    }
    // Example: a value of 120 in BPM gives 60000 / 120 = 500 ms between beats; otherwise the value
    // counts per second, so 4 gives 1000 / 4 = 250 ms. usable has ruled out a zero divisor.
    const uint32_t period = settings.rhythmType == SaltaroSettings::kRhythmBpm
                                ? 60000u / settings.rhythmValue
                                : 1000u / settings.rhythmValue;
    // Tone and duration types are 1-based, hence the -1; usable has already checked both ranges.
    const uint32_t frequency = settings.tones[settings.toneType - 1];
    const uint32_t duration = settings.durations[settings.durationType - 1];
    if (!StartQmThreadMetronome(m_sink, period, frequency, duration)) {
        m_host.ShowMessage(ControllerTexts::Shown(ControllerTexts::kMetronomeFailed));
    }
}

void CMeasurementController::StampStartTime() {
    // localtime_r is the reentrant POSIX conversion. If it fails, the record's start time is left
    // as it was.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) {
        StartTimeFromLocalTime(local, m_document.record.startTime);
    }
}

void CMeasurementController::OnStopCompleted() {
    m_host.KillTimer(kStopTimer);
    // A ticking metronome is stopped with its own pause before the general stop pause.
    if (IsQmMetronomeTicking()) {
        StopQmThreadMetronome();
        m_host.Pause(kMetronomeStopPauseMs);
    }
    m_host.Pause(kStopPauseMs);
    // The controller returns to Ready with the subject taken to stand on the mat, and the finished
    // series is marked unsaved.
    m_state = ControllerState::Ready;
    m_intake.AwaitTakeOff();
    m_document.resultsSaved = false;
}

// ---- Worker-thread messages -------------------------------------------------------------------

void CMeasurementController::OnDeviceReply() {
    m_intake.OnDeviceReply();
}

void CMeasurementController::OnDeviceFailure() {
    // Captured before the state is overwritten, to decide at the end whether the edges taken must
    // be kept.
    const bool measurementRunning =
        m_state == ControllerState::Measuring || m_state == ControllerState::Stopping;
    StopReader();
    if (IsQmMetronomeTicking()) {
        StopQmThreadMetronome();
        m_host.Pause(kMetronomeFailurePauseMs);
    }
    const int32_t code = m_device->Close();
    // kErrNotOpen is not reported, since the port may already be closed when the failure arrives.
    if (code != 0 && code != ITimingDevice::kErrNotOpen) {
        ReportDeviceError(code);
    }
    m_portOpen = 0;
    m_state = ControllerState::Disconnected;
    // No timer may revive a dead link: the countdown would send STAR, the stop timer would
    // report the controller ready.
    m_host.KillTimer(kTimeLimitTimer);
    m_host.KillTimer(kStopTimer);
    if (m_countdown > 0) {
        EndCountdown();
    }
    if (measurementRunning) {
        // The edges taken so far are kept and wait to be saved.
        m_intake.AwaitTakeOff();
        m_document.resultsSaved = false;
    }
    m_host.ShowMessage(ControllerTexts::Shown(ControllerTexts::kCommunicationFailure));
}

void CMeasurementController::OnMetronomeEnd() {
    m_display.SetReplyText(ControllerTexts::Shown(ControllerTexts::kMetronomeEnded));
}

void CMeasurementController::OnMetronomeAbort() {
    m_display.SetReplyText(ControllerTexts::Shown(ControllerTexts::kMetronomeAborted));
}

void CMeasurementController::OnThreadMessage(uint32_t message) {
    switch (message) {
        case WM_DEVICE_REPLY:
            OnDeviceReply();
            break;
        case WM_DEVICE_FAILURE:
            OnDeviceFailure();
            break;
        case WM_METRONOME_END:
            OnMetronomeEnd();
            break;
        case WM_METRONOME_ABORT:
            OnMetronomeAbort();
            break;
        default:
            break;
    }
}

void CMeasurementController::StopForExit() {
    if (!IsMeasurementRunning()) {
        return;
    }
    // In Stopping, PREP is on its way already. A countdown over a port that failed to open
    // again has nothing to tell the device.
    if (m_state != ControllerState::Stopping && m_portOpen != 0) {
        // RequestStop starts the stop timer, but OnStopCompleted below kills it at once, so the
        // series-ended handler does not run.
        RequestStop();
    } else if (m_countdown > 0) {
        EndCountdown();
    }
    // The stop completes at once instead of waiting for the timer. The Ready state and the
    // resultsSaved value it sets are then overridden below.
    OnStopCompleted();
    if (m_portOpen != 0) {
        CloseLink(true);
    }
    m_state = ControllerState::Disconnected;
    m_stoppedForExit = true;
    // A series without jumps has nothing to lose: 0 jumps gives true, and 1 or more gives false.
    m_document.resultsSaved = m_document.record.GetJumpCount() == 0;
}

void CMeasurementController::ResumeAfterRefusedExit() {
    if (!m_stoppedForExit || m_state != ControllerState::Disconnected) {
        return;
    }
    m_stoppedForExit = false;
    // The reply pane still shows the last configuration's "OK": it must not promise a device
    // that is gone.
    if (!IdentifyDevice() || !ConfigureDevice()) {
        m_display.SetReplyText(ControllerTexts::Shown(ControllerTexts::kConfigureAgain));
        return;
    }
    SendPulseSetup();
    m_intake.AwaitTakeOff();
    m_display.Repaint(true);
}

void CMeasurementController::ReleaseDevice() {
    // StopForExit already closes the port when a measurement runs, so the close below covers the
    // idle case, where m_portOpen is still 1.
    StopForExit();
    ShutdownQmThreadMetronome();
    if (m_portOpen == 0) {
        return;
    }
    StopReader();
    ReportDeviceError(m_device->Close());
    m_portOpen = 0;
}

void CMeasurementController::StopReader() {
    // The callback lets the device have the host serve pending notices during the reader's stop.
    m_device->StopReader([this] { m_host.ServePendingNotices(); });
}
