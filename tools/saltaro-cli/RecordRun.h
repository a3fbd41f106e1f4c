#pragma once

#include <optional>
#include <string>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/SaltaroSettings.h"
#include "tools/saltaro-cli/RecordHost.h"
#include "tools/saltaro-cli/RecordOptions.h"

class CMeasurementController;

// One headless measurement, through the same document and controller as the program: settings
// file, device search, configuration, the five-second countdown, the measurement until its
// limit, the device's time-out or Ctrl+C, the save command into the named file, and the
// settings written back at the end.
class RecordRun {
public:
    enum ExitCode : int {
        kExitSaved = 0,
        kExitFailed = 1,
        kExitCommunicationFailure = 2,
        kExitEndedByDevice = 3,    // the device's time-out ended the series early; saved
        kExitStoppedBySignal = 4,  // Ctrl+C or a termination signal mid-series; saved
        kExitCancelled = 130,
    };

    explicit RecordRun(const RecordOptions& options);
    // The exit code of the command.
    int Run();

private:
    // How a signal ended the run, if one did.
    enum class Interruption { kNone, kBeforeStart, kMidSeries };

    int Measure(CMeasurementController& controller, SaltaroSettings& edited);
    Interruption RunMeasurement(CMeasurementController& controller);
    void WriteBackSettings();
    bool ClaimJournal();
    void KeepJournal();

    const RecordOptions& m_options;
    RecordHost m_host;
    CSaltaroQmDoc m_document;
    SaltaroSettings m_loaded;
    std::optional<SaltaroSettings> m_found;
};
