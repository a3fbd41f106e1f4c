// saltaro-cli record --out FILE: one measurement without a window, through the same document and
// controller as the program: settings file, device search, configuration, the five-second
// countdown, the measurement until its limit, the device's time-out or Ctrl+C, the save command
// into FILE, and the settings written back at the end.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CSaltaroQmDoc.h"
#include "control/CMeasurementController.h"
#include "device/CMervaldoLib.h"
#include "device/DeviceDiscovery.h"
#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/RecordHost.h"
#include "tools/saltaro-cli/RecordOptions.h"

namespace {

constexpr char kDeviceNotFound[] = "装置が未接続です。装置を接続してからＯＫボタンを押してください";

enum ExitCode : int {
    kExitSaved = 0,
    kExitFailed = 1,
    kExitCommunicationFailure = 2,
    kExitCancelled = 130,
};

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
    g_interrupted = 1;
}

// Ctrl+C acts as the stop command while the program runs, and restores itself afterwards.
class InterruptAsStop {
public:
    InterruptAsStop() {
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
        sigaction(SIGTERM, &action, &m_previousTerm);
    }
    ~InterruptAsStop() {
        sigaction(SIGINT, &m_previous, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
    }

private:
    struct sigaction m_previous {};
    struct sigaction m_previousTerm {};
};

// The port of the device: the one named, if it answers, or the first the search finds.
bool LocateDevice(const RecordOptions& options, CMervaldoLib& device, SaltaroSettings& settings) {
    DeviceDiscovery discovery(
        device, ProbeLineSettings{settings.parity, settings.dataBits, settings.stopBits});
    uint8_t port = 0;
    uint32_t baudRate = 0;
    if (options.port) {
        port = static_cast<uint8_t>(*options.port);
        baudRate = DeviceDiscovery::kProbeBaudRate;
        if (!discovery.ProbeDevice(port)) {
            return false;
        }
    } else if (!discovery.FindDevice(port, baudRate)) {
        return false;
    }
    settings.portNumber = port;
    settings.baudRate = baudRate;
    return true;
}

class RecordRun {
public:
    explicit RecordRun(const RecordOptions& options)
        : m_options(options), m_host(options.outPath), m_document(m_host) {
        m_host.SetDocument(&m_document);
    }

    int Run() {
        if (!m_document.OnNewDocument()) {
            return kExitFailed;
        }
        m_loaded = m_document.settings;
        SaltaroSettings edited = m_loaded;
        std::string message;
        int code = kExitFailed;
        if (m_options.ApplyTo(edited, message)) {
            CMeasurementController controller(m_document, m_host, m_host);
            m_host.Loop().Attach(&controller);
            controller.SetMessageSink(&m_host.Loop());
            code = Measure(controller, edited);
            controller.ReleaseDevice();
            m_host.Loop().Attach(nullptr);
        } else {
            m_host.ShowMessage(message);
        }
        WriteBackSettings();
        return code;
    }

private:
    int Measure(CMeasurementController& controller, SaltaroSettings& edited) {
        if (!LocateDevice(m_options, controller.Device(), edited)) {
            m_host.ShowMessage(kDeviceNotFound);
            return kExitFailed;
        }
        m_found = edited;
        m_host.SetPreparedSettings(edited);
        controller.OnConditions();
        if (controller.State() != ControllerState::Ready || !controller.IsPortOpen()) {
            std::fprintf(stderr, "saltaro-cli record: the device on COM%u did not configure\n",
                         unsigned{edited.portNumber});
            return kExitFailed;
        }
        InterruptAsStop interrupt;
        controller.OnStartStop(kStartCommand);
        const bool cancelled = RunMeasurement(controller);
        const bool failed = controller.State() == ControllerState::Disconnected;
        if (cancelled && !failed) {
            std::fprintf(stderr, "saltaro-cli record: cancelled before the start\n");
            m_document.resultsSaved = true;  // nothing was measured
            return kExitCancelled;
        }
        m_host.PrintSummary();
        m_document.SaveResults();
        const bool saved = m_document.resultsSaved;
        if (saved) {
            std::fprintf(stderr, "saved %s\n",
                         CSaltaroQmDoc::WithResultExtension(m_options.outPath).c_str());
        }
        if (failed) {
            return kExitCommunicationFailure;
        }
        return saved ? kExitSaved : kExitFailed;
    }

    // Runs the message loop until the stop has completed or the link failed. True when Ctrl+C
    // came during the countdown, so the measurement never started.
    bool RunMeasurement(CMeasurementController& controller) {
        bool cancelled = false;
        bool stopSent = false;
        auto finished = [&] {
            if (g_interrupted != 0 && !stopSent) {
                stopSent = true;
                if (controller.State() == ControllerState::Measuring) {
                    controller.OnStartStop(kStopCommand);
                } else if (controller.Countdown() > 0) {
                    cancelled = true;
                    controller.RequestStop();
                }
            }
            return !m_document.resultsSaved || controller.State() == ControllerState::Disconnected;
        };
        while (!m_host.Loop().RunUntil(finished, std::chrono::hours(1))) {
        }
        return cancelled;
    }

    // The overrides were for this run; the device found is kept, as the dialog's OK keeps it.
    void WriteBackSettings() {
        SaltaroSettings kept = m_loaded;
        if (m_found) {
            kept.portNumber = m_found->portNumber;
            kept.baudRate = m_found->baudRate;
        }
        m_document.settings = kept;
        m_document.SaveModified();
    }

    const RecordOptions& m_options;
    RecordHost m_host;
    CSaltaroQmDoc m_document;
    SaltaroSettings m_loaded;
    std::optional<SaltaroSettings> m_found;
};

int RunRecord(const std::vector<std::string>& args) {
    RecordOptions options;
    std::string error;
    if (!RecordOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "saltaro-cli record: %s\nusage: saltaro-cli %s\n", error.c_str(),
                     RecordOptions::Usage());
        return kExitFailed;
    }
    return RecordRun(options).Run();
}

const CliCommandRegistration kRecordRegistration{
    CliCommand{"record", RecordOptions::Usage(), RunRecord}};

}  // namespace
