#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/CMeasurementJournal.h"
#include "app/model/CSaltaroIniIo.h"
#include "app/model/IDocumentShell.h"
#include "app/model/IDocumentView.h"
#include "app/model/Roster.h"
#include "app/model/SaltaroSettings.h"
#include "measurement/CJumpMeasuredSorter.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/TrialScoreRule.h"

// The one document of the program: the settings with their settings file, the measurement record
// with its result file, and the jump list. It loads the settings when it is created, writes them
// back when the program closes, and loads and saves result files on the user's command. The
// controller and the view read and write its public members directly. Toolkit-free: message boxes
// and file dialogs go through the shell, the rebuild after a load through the view.
class CSaltaroQmDoc {
public:
    static constexpr std::string_view kTitle = "Brindell";
    static constexpr std::string_view kSettingsFileName = "Saltaro.ini";
    // How messages name the settings file.
    static constexpr std::string_view kSettingsFileShortName = ".\\Saltaro.ini";
    static constexpr std::string_view kResultExtension = ".csv";

    explicit CSaltaroQmDoc(IDocumentShell& shell);
    virtual ~CSaltaroQmDoc();
    CSaltaroQmDoc(const CSaltaroQmDoc&) = delete;
    CSaltaroQmDoc& operator=(const CSaltaroQmDoc&) = delete;

    // The view that shows the statistics and is laid out again after a result file was loaded;
    // nullptr until the view exists.
    void SetView(IDocumentView* view) { m_view = view; }

    // The new-document step: finds and creates the settings folder, reads the settings file (or
    // takes the defaults when there is none) and loads every setting. False: the program ends.
    bool OnNewDocument();
    // The close check: asks about unsaved results, puts every setting into the key store and
    // writes the settings file. False only when the user chose to stay.
    bool SaveModified();
    // Command kLoadResults: reads a result file chosen by the user. Refused with a message while
    // the view's measurement runs.
    void LoadResults();
    // The same for a file chosen elsewhere (the history): no file dialog, the path as given.
    void LoadResultsFrom(const std::string& path);
    // Enabling of command kLoadResults and of the new-document command.
    bool CanReplaceResults() const { return m_view == nullptr || !m_view->IsMeasurementRunning(); }
    // Command kSaveResults: writes the measurement to a result file chosen by the user.
    void SaveResults();
    // Writes the measurement to path as SaveResults does, without a dialog. False when it
    // failed; its message has been shown and the journal is kept.
    bool SaveResultsTo(const std::string& path);
    // At start: when the journal holds an unsaved measurement with at least one jump, asks
    // whether to restore it. Yes shows it as if it had just stopped (unsaved); No moves the
    // journal aside. An unreadable journal is moved aside with a message.
    void OfferRecovery();
    // Puts a journal's measurement into the record and the view as its measurement left them.
    void RestoreMeasurement(const MeasurementJournalFormat::Contents& contents);
    // Enabling of command kSaveResults.
    bool CanSaveResults() const { return !resultsSaved; }

    // The message boxes and file dialogs the document's commands use.
    IDocumentShell& Shell() { return m_shell; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetSettingsFolder() const { return settingsFolder; }
    // True when the settings file exists but could not be opened at start: this session runs on
    // the defaults and never writes over it.
    bool IsSettingsFileKept() const { return m_keepSettingsFile; }
    // Full path of the settings file; empty before the settings folder is known.
    std::string GetSettingsPath() const;

    // Appends ".csv" to a path whose file name (after the last "/") holds no ".", or is empty.
    static std::string WithResultExtension(const std::string& path);
    // "%s%s%s[%d]": prefix, file name, suffix and code.
    static std::string FileMessage(std::string_view prefix, std::string_view fileName,
                                   std::string_view suffix, int32_t code);
    // The messages of a result file's save that cannot create or cannot write the file; the
    // report's save says the same.
    static std::string WriteOpenFailedMessage(std::string_view fileName, int32_t code);
    static std::string WriteFailedMessage(std::string_view fileName, int32_t code);

    std::string settingsFolder;  // ends with "/"
    CSaltaroIniIo iniIo;
    CJumpResultIo record;
    CMeasurementJournal journal;  // the running or unsaved measurement on disk
    // The jump list of the record in view; FollowRecordInJumpList keeps its rows to the record.
    CJumpMeasuredSorter sorter;
    // The record's statistics, one per metric, brought up to date after every completed jump,
    // a load and a restore: the window, its auto-scaling and the command line read them here.
    JumpStatisticsSet statistics{};
    uint32_t plannedJumpCount = 0;

    // The jump list takes a row for every jump of the record it lacks (all of them again when it
    // holds more rows than the record has jumps); the order is the sorter's business.
    void FollowRecordInJumpList();

    bool resultsSaved = true;  // false while measurement results wait to be saved
    // The result file the measurement in view was last loaded from or saved to; empty for a
    // measurement never saved. The report is proposed beside it.
    std::string resultFilePath;
    SaltaroSettings settings;
    // What the window, the report and the history score trials by; the shell keeps it in the
    // user's profile, not in the settings file.
    TrialScoreRule scoreRule;
    Roster roster;  // the team read last: the conditions dialog fills a subject from it
    // While a team session is open the title line names the athlete and trial in turn, not the
    // trial just measured.
    bool sessionOpen = false;

private:
    bool LocateSettingsFolder();
    bool ReadSettingsFile();
    void LoadSettings();
    void PutSettings();
    void ReportSetting(int32_t code);
    void WriteSettingsFile();
    bool ChooseResultFile(bool forSaving, std::string& path);
    bool ReadResultFile(CJumpResultIo& into, const std::string& path);
    // Refused while measuring; asks before unsaved results are replaced.
    bool MayReplaceResults();
    // Asks the question; with a series of this program's journal on hand it says where the series
    // will be kept. True when the user agreed to drop the results.
    bool AskToDropResults(const std::string& question);
    // The results are saved or dropped: the journal goes, or is kept aside where the question
    // said.
    void DropJournal();
    void ReadAndShowResults(const std::string& path);
    void ApplyLoadedStatistics(const JumpStatisticsSet& statistics);
    void ShowError(const std::string& text);

    IDocumentShell& m_shell;
    IDocumentView* m_view = nullptr;
    std::string m_title;
    // The settings file exists but could not be read at start: it is not written this session.
    bool m_keepSettingsFile = false;
    std::string m_dropAside;  // where the agreed drop keeps the series, empty: nothing to keep
};
