/*
 * Builds a folder's trial history. ListResultFiles picks the *.csv entries, and ReadFolder loads
 * each one through AddFile and then calls Sort. AddFile loads one file into a CJumpResultIo,
 * computes its statistics and score, and appends a TrialSummary; any failure goes to AddFailure
 * instead. While a file loads, the record reports file-layer text through ShowFileFailure, and
 * AddFailure adds that text to the coded message. Trials and failures are only appended, so Sort
 * must run after the last AddFile.
 */
#include "measurement/TrialHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "measurement/CJumpResultIo.h"
#include "measurement/TrialScore.h"

namespace {

// Case-insensitive match of the name's tail against ".csv"; a name no longer than the extension,
// ".csv" itself included, is not a result file.
bool HasResultExtension(const std::string& name) {
    constexpr std::string_view kExtension = ".csv";
    if (name.size() <= kExtension.size()) {
        return false;
    }
    const std::string_view tail(name.data() + name.size() - kExtension.size(), kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
        // Only ASCII A-Z is lowered, so "DATA.CSV" and "x.Csv" match while any other byte must
        // equal the extension exactly.
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

TrialHistory::TrialHistory(const TrialScoreRule& scoreRule) : m_scoreRule(scoreRule) {}
TrialHistory::~TrialHistory() = default;
TrialHistory::TrialHistory(TrialHistory&& other) noexcept = default;
TrialHistory& TrialHistory::operator=(TrialHistory&& other) noexcept = default;

bool TrialHistory::ListResultFiles(const std::string& folder, std::vector<std::string>& paths,
                                   std::string& errorText, std::vector<SkippedEntry>* skipped) {
    namespace fs = std::filesystem;
    paths.clear();
    std::vector<SkippedEntry> others;
    std::error_code error;
    fs::directory_iterator entries(fs::path(folder), error);
    // A failure to open or to advance the iterator sets error, which ends the loop and is reported
    // below.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        std::error_code typeError;
        const std::string name = entry.path().filename().string();
        // typeError is not checked: when the type cannot be read, is_directory gives false and the
        // entry is judged by its name alone.
        const bool isFolder = entry.is_directory(typeError);
        if (HasResultExtension(name) && !isFolder) {
            paths.push_back(entry.path().string());
        } else {
            others.push_back({name, isFolder});
        }
    }
    if (error) {
        // Paths gathered before a failed advance are dropped, so false comes with empty paths.
        paths.clear();
        errorText = folder + ": " + error.message();
        return false;
    }
    std::sort(paths.begin(), paths.end());
    if (skipped != nullptr) {
        std::sort(others.begin(), others.end(), [](const SkippedEntry& a, const SkippedEntry& b) {
            return a.fileName < b.fileName;
        });
        *skipped = std::move(others);
    }
    return true;
}

bool TrialHistory::ReadFolder(const std::string& folder, std::string& errorText,
                              const Progress& progress, const std::atomic<bool>* cancel) {
    std::vector<std::string> paths;
    // m_skipped is replaced on each call, while m_trials and m_failures keep what earlier calls
    // added.
    if (!ListResultFiles(folder, paths, errorText, &m_skipped)) {
        return false;
    }
    m_trials.reserve(m_trials.size() + paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Checked before each file, so the file in progress finishes; what was read is still
        // sorted and true is returned.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            break;
        }
        AddFile(paths[i]);
        if (progress) {
            // Runs on the thread calling ReadFolder, once per file, with done going from 1 to
            // total.
            progress(i + 1, paths.size());
        }
    }
    Sort();
    return true;
}

void TrialHistory::AddFile(const std::string& path) {
    CJumpResultIo record;
    record.SetFileNotice(this);
    // Cleared before the load so an earlier file's report cannot end up in this file's failure
    // message.
    m_fileFailureText.clear();
    std::int32_t error = 0;
    const bool read = record.Load(path, error);
    JumpStatisticsSet statistics{};
    // A failed load skips CalcStatistics; either failure records the code left in error.
    if (!read || !record.CalcStatistics(statistics, error)) {
        AddFailure(path, error);
        return;
    }
    TrialSummary trial;
    trial.path = path;
    trial.fileName = FileNameOf(path);
    trial.startTime = record.startTime;
    trial.subjectNumber = record.subjectNumber;
    trial.subjectName = record.GetSubjectName();
    trial.trialNumber = record.trialNumber;
    trial.jumpCount = record.GetJumpCount();
    trial.notice = record.WrittenMismatchNotice();
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(i);
        const JumpStatistics& s = statistics[i];
        trial.mean[i] = s.mean * info.displayScale;
        // With a displayScale of 100, a minimum of 0.35 becomes 35.
        trial.best[i] = (info.lowerIsBetter ? s.minimum : s.maximum) * info.displayScale;
    }
    // Scored from the record's per-jump metrics under the history's rule, apart from the
    // statistics above.
    const TrialScore score = TrialScore::Of(record, m_scoreRule);
    // Left empty when no jump counted under the rule.
    if (const auto best = score.Best()) {
        trial.scoreBestRjIndex = best->rjIndex;
    }
    trial.scoreMeanOfBest = score.MeanOfBest();
    m_trials.push_back(std::move(trial));
}

void TrialHistory::AddFailure(const std::string& path, std::int32_t code) {
    TrialReadFailure failure;
    failure.path = path;
    failure.fileName = FileNameOf(path);
    failure.code = code;
    failure.message = CJumpResultIo::ErrorText(code);
    // The file layer's text, when there is any, follows the coded text in parentheses.
    if (!m_fileFailureText.empty()) {
        failure.message += " (" + m_fileFailureText + ")";
    }
    m_failures.push_back(std::move(failure));
}

void TrialHistory::Sort() {
    // stable_sort keeps the insertion order of trials that ComesBefore cannot tell apart; failures
    // are ordered by file name alone.
    std::stable_sort(m_trials.begin(), m_trials.end(),
                     [](const TrialSummary& a, const TrialSummary& b) { return a.ComesBefore(b); });
    std::stable_sort(m_failures.begin(), m_failures.end(),
                     [](const TrialReadFailure& a, const TrialReadFailure& b) {
                         return a.fileName < b.fileName;
                     });
}

std::vector<TrialSummary> TrialHistory::TrialsWithNotice() const {
    std::vector<TrialSummary> trials;
    std::copy_if(m_trials.begin(), m_trials.end(), std::back_inserter(trials),
                 [](const TrialSummary& t) { return !t.notice.empty(); });
    return trials;
}

std::vector<TrialSummary> TrialHistory::TrialsOfSubject(std::int32_t subjectNumber) const {
    std::vector<TrialSummary> trials;
    std::copy_if(
        m_trials.begin(), m_trials.end(), std::back_inserter(trials),
        [subjectNumber](const TrialSummary& t) { return t.subjectNumber == subjectNumber; });
    return trials;
}

// Only the last report for the current file is kept; the file name is not used.
void TrialHistory::ShowFileFailure(const std::string& /*fileName*/, const std::string& text) {
    m_fileFailureText = text;
}
