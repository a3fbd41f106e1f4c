#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/Roster.h"
#include "measurement/CJumpResultIo.h"

// A team tested in one go: the athletes of a roster (or of one of its groups) in roster order,
// a number of trials each, every trial saved as a file of its own in the session folder. The
// folder is the session's memory: opening it again resumes from the trial files it holds, and
// session.csv beside them sums the session up after every change. Toolkit-free.
class TeamSession {
public:
    struct Trial {
        int32_t trialNumber = 0;
        std::string fileName;  // within the session folder
        double bestRjIndex = 0.0;
    };
    struct Entry {
        Roster::Athlete athlete;
        std::vector<Trial> trials;  // in trial-number order
    };

    static constexpr const char* kSummaryFileName = "session.csv";
    // A redone trial's file is renamed to this suffix after its ".csv", so that neither the
    // session nor the history takes it for a trial again.
    static constexpr const char* kRedoneSuffix = ".redone";
    static constexpr int kDefaultTrialsPerAthlete = 2;
    static constexpr int kMaxTrialsPerAthlete = 99;
    // Bytes of a name kept in a file name; file systems allow 255 for the whole name.
    static constexpr std::size_t kMaxNameBytes = 120;

    // Opens the session: the athletes of group (everyone when empty) and the trials their files
    // in folder already hold, the current athlete being the first one with trials left. False
    // with the message when the folder cannot be listed, the group has nobody or the count of
    // trials is out of range.
    bool Open(const std::string& folder, const Roster& roster, int trialsPerAthlete,
              const std::string& group, std::string& message);

    const std::string& Folder() const { return m_folder; }
    const std::string& Group() const { return m_group; }
    int TrialsPerAthlete() const { return m_trialsPerAthlete; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Every athlete has had the turns the queue gives; nothing is current.
    bool IsFinished() const { return m_current >= m_entries.size(); }
    // Entries().size() when finished.
    std::size_t CurrentIndex() const { return m_current; }
    const Roster::Athlete* CurrentAthlete() const;
    int32_t CurrentTrialNumber() const { return m_currentTrial; }

    // Where the current athlete's trial that started at start is saved: a file name that no
    // file in the folder has yet.
    std::string NewTrialPath(const CJumpResultIo::StartTime& start) const;
    // The current trial was saved at path: it is read back for its best RJ index, the queue
    // moves on and the summary is written. False with the message when the summary could not
    // be written (the trial is counted all the same).
    bool RecordSavedTrial(const std::string& path, std::string& message);

    // The trial saved last, while it can be taken again.
    bool CanRedo() const { return m_lastSaved.has_value(); }
    // Renames the last saved trial's file aside and makes that athlete and trial current again.
    bool RedoLastTrial(std::string& message);
    // The next athlete after the current one with trials left becomes current.
    void SkipAthlete();
    // The athlete before the current one becomes current, for one trial more.
    bool CanGoBack() const { return m_current > 0 && !m_entries.empty(); }
    void GoBack();

    // One line per athlete: number, name, weight, group, trials done, each trial's best RJ
    // index, the athlete's best; then the best of the session.
    std::string SummaryText() const;
    bool WriteSummary(std::string& message) const;
    // The best RJ index of the session and whose it is; nullopt before the first trial.
    std::optional<std::pair<double, const Entry*>> SessionBest() const;

    // "<番号>_<氏名>_試技<N>_<YYMMDD-HHMMSS>.csv" with the characters a file name cannot hold on
    // any file system replaced by "_".
    static std::string TrialFileName(int32_t number, const std::string& name, int32_t trial,
                                     const CJumpResultIo::StartTime& start);
    static bool IsTrialFileName(const std::string& fileName);

private:
    void ReadFolderTrials();
    // The athlete at index, with the trial after its last one.
    void MakeCurrent(std::size_t index);
    void MoveOn();
    std::size_t NextWithTrialsLeft(std::size_t from) const;

    std::string m_folder;  // ends with "/"
    std::string m_group;
    int m_trialsPerAthlete = kDefaultTrialsPerAthlete;
    std::vector<Entry> m_entries;
    std::size_t m_current = 0;
    int32_t m_currentTrial = 1;
    // Entry and trial number of the trial saved last.
    std::optional<std::pair<std::size_t, int32_t>> m_lastSaved;
};
