#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "measurement/IFileNotice.h"
#include "measurement/TrialReadFailure.h"
#include "measurement/TrialScoreRule.h"
#include "measurement/TrialSummary.h"

// The trials of one folder of result files: one summary per file that loads, in start-time
// order, and every file that does not, with its coded message. Nothing but the result files is
// read; no file is written.
class TrialHistory : private IFileNotice {
public:
    // Called after each file with the files done and the files in all; may run on any thread.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;

    // Each trial is scored by the rule.
    explicit TrialHistory(const TrialScoreRule& scoreRule = {});
    ~TrialHistory() override;
    TrialHistory(TrialHistory&& other) noexcept;
    TrialHistory& operator=(TrialHistory&& other) noexcept;
    TrialHistory(const TrialHistory&) = delete;
    TrialHistory& operator=(const TrialHistory&) = delete;

    // An entry of the folder that was not read as a result file.
    struct SkippedEntry {
        std::string fileName;
        bool folder = false;
    };

    // The result files of a folder: its entries named "*.csv" (any case) that are not folders,
    // sorted by name; sub-folders are not entered. The other entries go to skipped, sorted by
    // name, when it is given. False with a text naming the folder and the system's reason when
    // it cannot be listed.
    static bool ListResultFiles(const std::string& folder, std::vector<std::string>& paths,
                                std::string& errorText,
                                std::vector<SkippedEntry>* skipped = nullptr);

    // Lists and reads the folder. Stops early, keeping what was read, when cancel becomes true.
    bool ReadFolder(const std::string& folder, std::string& errorText,
                    const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr);

    // Loads one result file as the program's load command does and adds its summary or its
    // failure. Call Sort after the last one.
    void AddFile(const std::string& path);
    void Sort();

    const TrialScoreRule& ScoreRule() const { return m_scoreRule; }
    const std::vector<TrialSummary>& Trials() const { return m_trials; }
    // The trials whose values were computed from their times (TrialSummary::notice).
    std::vector<TrialSummary> TrialsWithNotice() const;
    const std::vector<TrialReadFailure>& Failures() const { return m_failures; }
    // What ReadFolder's folder held besides the result files.
    const std::vector<SkippedEntry>& Skipped() const { return m_skipped; }
    // The trials of one subject, in start-time order.
    std::vector<TrialSummary> TrialsOfSubject(std::int32_t subjectNumber) const;

private:
    void ShowFileFailure(const std::string& fileName, const std::string& text) override;
    void AddFailure(const std::string& path, std::int32_t code);

    TrialScoreRule m_scoreRule;
    std::vector<TrialSummary> m_trials;
    std::vector<TrialReadFailure> m_failures;
    std::vector<SkippedEntry> m_skipped;
    // What the file layer reported while the current file was read ("Disk full." ...).
    std::string m_fileFailureText;
};
