/*
 * Drives one headless record run. Run loads the settings through the document's new-document step,
 * claims the measurement journal, applies the command-line overrides to a copy of the settings and
 * checks that the result file can be created, then builds a measurement controller attached to the
 * host's message loop. Measure locates and configures the device, sends the start command and lets
 * RunMeasurement pump the loop until the series ends or the link fails, then maps the outcome to
 * an exit code. The overrides live only in the copy: WriteBackSettings restores the loaded
 * settings and keeps only the port and baud rate that were found.
 */
#include "tools/saltaro-cli/RecordRun.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "control/CMeasurementController.h"
#include "device/DeviceDiscovery.h"
#include "device/ITimingDevice.h"
#include "device/TimingDeviceFactory.h"
#include "platform/UserText.h"
#include "tools/saltaro-cli/OutputFileCheck.h"
#include "tools/saltaro-cli/RecordInterrupt.h"
#include "tools/saltaro-cli/TerminalSafeText.h"

namespace {

// Shown through UserText under the "RecordRun" context when LocateDevice fails in Measure.
constexpr char kDeviceNotFound[] =
    USER_TEXT_NOOP("RecordRun", "装置が未接続です。装置を接続してからＯＫボタンを押してください");

// The port of the device: the one named, if it answers, or the first the search finds.
bool LocateDevice(const RecordOptions& options, IDeviceLink& device, SaltaroSettings& settings) {
    // The probe takes its line settings from the settings passed in, which is the edited copy, so
    // it already carries the command-line overrides.
    DeviceDiscovery discovery(
        device, ProbeLineSettings{settings.parity, settings.dataBits, settings.stopBits});
    uint8_t port = 0;
    uint32_t baudRate = 0;
    // With --port only that port is probed, at DeviceDiscovery::kProbeBaudRate; a silent port
    // fails the run rather than falling back to a search.
    if (options.port) {
        port = static_cast<uint8_t>(*options.port);
        baudRate = DeviceDiscovery::kProbeBaudRate;
        if (!discovery.ProbeDevice(port)) {
            return false;
        }
    } else if (!discovery.FindDevice(port, baudRate)) {
        return false;
    }
    // Written only on success, so a failed search leaves the settings' port and rate as they were.
    settings.portNumber = port;
    settings.baudRate = baudRate;
    return true;
}

}  // namespace

// m_host is declared before m_document, so the host exists when the document is built from it;
// SetDocument then links the host back to the document.
RecordRun::RecordRun(const RecordOptions& options)
    : m_options(options), m_host(options.outPath), m_document(m_host) {
    m_host.SetDocument(&m_document);
}

int RecordRun::Run() {
    // A failure here ends the run before the journal is claimed, and the settings are not written
    // back.
    if (!m_document.OnNewDocument()) {
        return kExitFailed;
    }
    // A journal held by another run, or one holding an unsaved series, stops the run before the
    // settings are touched.
    if (!ClaimJournal()) {
        return kExitFailed;
    }
    // The settings as loaded are kept apart so that WriteBackSettings can restore them; only
    // edited receives the overrides.
    m_loaded = m_document.settings;
    SaltaroSettings edited = m_loaded;
    std::string message;
    int code = kExitFailed;
    // A refused override or condition is reported through the host and no device is touched.
    if (!m_options.ApplyTo(edited, message)) {
        m_host.ShowMessage(message);
    } else if (!OutputFileCheck::CanCreate(CSaltaroQmDoc::WithResultExtension(m_options.outPath),
                                           message)) {
        std::fprintf(stderr, "saltaro-cli record: cannot create the result file: %s\n",
                     message.c_str());
    } else {
        CMeasurementController controller(m_document, m_host, m_host, MakeTimingDevice());
        // The Attach(nullptr) below must run before the controller is destroyed at the end of this
        // block, so the loop never holds a dangling controller.
        m_host.Loop().Attach(&controller);
        controller.SetMessageSink(&m_host.Loop());
        controller.Device().SetReaderNotice(&m_host);
        code = Measure(controller, edited);
        // The device is released even when Measure failed, and before the controller is detached.
        controller.ReleaseDevice();
        m_host.Loop().Attach(nullptr);
    }
    // Runs on every path that got past the journal claim, whether or not the run succeeded.
    WriteBackSettings();
    return code;
}

int RecordRun::Measure(CMeasurementController& controller, SaltaroSettings& edited) {
    // On success LocateDevice writes the found port and baud rate into edited.
    if (!LocateDevice(m_options, controller.Device(), edited)) {
        m_host.ShowMessage(UserText("RecordRun", kDeviceNotFound));
        return kExitFailed;
    }
    // Recorded only once a device was found; WriteBackSettings copies its port and rate back.
    m_found = edited;
    // The edited settings go to the host before OnConditions configures the device.
    m_host.SetPreparedSettings(edited);
    controller.OnConditions();
    // Any other state, or a closed port, means the configuration did not succeed, so nothing is
    // measured.
    if (controller.State() != ControllerState::Ready || !controller.IsPortOpen()) {
        std::fprintf(stderr, "saltaro-cli record: the device on COM%u did not configure\n",
                     unsigned{edited.portNumber});
        return kExitFailed;
    }
    // Lives for the rest of Measure, covering both the countdown and the series that
    // RunMeasurement watches.
    RecordInterrupt interrupt;
    controller.OnStartStop(kStartCommand);
    const Interruption interruption = RunMeasurement(controller);
    // Outcomes are checked in this order: link failure (2), then an unsaved series (1), then
    // Ctrl+C mid-series (4), then the device time-out (3), else 0. For example, a series stopped
    // by Ctrl+C and saved gives 4.
    const bool failed = controller.State() == ControllerState::Disconnected;
    // A cancel during the countdown with the link intact writes no result file and exits 130.
    if (interruption == Interruption::kBeforeStart && !failed) {
        std::fprintf(stderr, "saltaro-cli record: cancelled before the start\n");
        m_document.resultsSaved = true;  // nothing was measured
        return kExitCancelled;
    }
    m_host.PrintSummary();
    // SaveResults reports its outcome through resultsSaved, which is read immediately afterwards.
    m_document.SaveResults();
    const bool saved = m_document.resultsSaved;
    if (saved) {
        std::fprintf(stderr, "saved %s\n",
                     CSaltaroQmDoc::WithResultExtension(m_options.outPath).c_str());
    } else {
        // On a failed save the journal is kept for recover instead of being removed.
        KeepJournal();
    }
    if (failed) {
        return kExitCommunicationFailure;
    }
    if (!saved) {
        return kExitFailed;
    }
    if (interruption == Interruption::kMidSeries) {
        return kExitStoppedBySignal;
    }
    return m_host.DeviceTimedOut() ? kExitEndedByDevice : kExitSaved;
}

// The journal is this run's alone, and one an earlier run left unsaved is never overwritten.
bool RecordRun::ClaimJournal() {
    CMeasurementJournal& journal = m_document.journal;
    std::string message;
    // Anything but kClaimed means the journal is in use elsewhere; message says why.
    if (journal.TryClaim(message) != CMeasurementJournal::Claim::kClaimed) {
        std::fprintf(stderr, "saltaro-cli record: %s; try again when that measurement has ended\n",
                     message.c_str());
        return false;
    }
    MeasurementJournalFormat::Contents contents;
    // When ReadExisting returns false there is no earlier series to protect, so the run proceeds.
    if (!journal.ReadExisting(contents)) {
        return true;
    }
    // An unreadable journal, other than an empty one, is reported but does not stop the run.
    if (!contents.Readable() && contents.status != MeasurementJournalFormat::Status::kEmpty) {
        std::fprintf(stderr,
                     "saltaro-cli record: the journal %s is unreadable (%s); it is set aside\n",
                     journal.Path().c_str(), MeasurementJournalFormat::Describe(contents.status));
        return true;
    }
    // A journal without a complete jump holds nothing to recover, so it does not block the run.
    if (contents.JumpCount() == 0) {
        return true;
    }
    // The subject name comes from the journal file, so TerminalSafeText escapes its control bytes
    // when stderr is a terminal.
    std::fprintf(stderr,
                 "saltaro-cli record: an unsaved measurement (%s, %s, %u jumps) waits in %s; "
                 "get it first with: saltaro-cli recover --out FILE\n",
                 TerminalSafeText::For(stderr, contents.header.subjectName).c_str(),
                 CMeasurementJournal::StartTimeText(contents.header).c_str(), contents.JumpCount(),
                 journal.Path().c_str());
    // The journal is kept before the run is refused, so the waiting series stays available for
    // recover.
    journal.Keep();
    return false;
}

// The save failed: the series stays in the journal for "recover".
void RecordRun::KeepJournal() {
    CMeasurementJournal& journal = m_document.journal;
    // Only a journal this run owns on disk is kept; otherwise there is no file to point recover
    // at.
    if (!journal.OwnsFile()) {
        return;
    }
    const std::string path = journal.Path();
    journal.Keep();
    std::fprintf(stderr,
                 "saltaro-cli record: the series was not saved; it is kept in %s. Get it with: "
                 "saltaro-cli recover --out OTHER\n",
                 path.c_str());
}

// Runs the message loop until the stop has completed or the link failed; says whether Ctrl+C
// came during the countdown (the measurement never started) or cut the series short.
RecordRun::Interruption RecordRun::RunMeasurement(CMeasurementController& controller) {
    Interruption interruption = Interruption::kNone;
    bool stopSent = false;
    bool measuring = false;
    // Evaluated by the loop to decide when to stop. Besides that, it prints "measuring" once on
    // the first Measuring state and turns the first Ctrl+C into a stop or a cancel.
    auto finished = [&] {
        if (!measuring && controller.State() == ControllerState::Measuring) {
            measuring = true;
            std::fprintf(stderr, "measuring\n");
        }
        // stopSent lets only the first signal act, however many times the predicate runs after it.
        if (RecordInterrupt::Raised() && !stopSent) {
            stopSent = true;
            if (controller.State() == ControllerState::Measuring) {
                interruption = Interruption::kMidSeries;
                controller.OnStartStop(kStopCommand);
            } else if (controller.Countdown() > 0) {
                interruption = Interruption::kBeforeStart;
                controller.RequestStop();
            }
        }
        // resultsSaved stays true until a finished series leaves results to save, so its turning
        // false marks the completed stop.
        return !m_document.resultsSaved || controller.State() == ControllerState::Disconnected;
    };
    // RunUntil gives up after an hour without the predicate holding; the empty body just starts
    // another wait, so there is no overall time limit.
    while (!m_host.Loop().RunUntil(finished, std::chrono::hours(1))) {
    }
    return interruption;
}

// The overrides were for this run; the device found is kept, as the dialog's OK keeps it.
void RecordRun::WriteBackSettings() {
    // Starting from the loaded settings drops every command-line override.
    SaltaroSettings kept = m_loaded;
    if (m_found) {
        kept.portNumber = m_found->portNumber;
        kept.baudRate = m_found->baudRate;
    }
    m_document.settings = kept;
    // SaveModified writes the settings back the way the program's close does.
    m_document.SaveModified();
}
