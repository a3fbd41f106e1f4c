#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "measurement/CJumpResultIo.h"
#include "measurement/MetricCatalogue.h"

// One trial of a history: who jumped when, how often, and each metric's mean and best jump, in
// the shown units (ratio in percent, height in centimetres).
struct TrialSummary {
    std::string path;      // the result file
    std::string fileName;  // its name within the folder
    CJumpResultIo::StartTime startTime;
    std::int32_t subjectNumber = 0;
    std::string subjectName;
    std::int32_t trialNumber = 0;
    std::uint32_t jumpCount = 0;
    MetricCatalogue::PerMetric<double> mean{};
    MetricCatalogue::PerMetric<double> best{};  // lowest where lower is better, else highest
    // Why the trial's values are computed from its times and not read as written (a file edited
    // by hand, CJumpResultIo::WrittenMismatchNotice); empty when they are the file's.
    std::string notice;
    // The trial's score by the history's rule: the best scored jump's RJ index and the mean RJ
    // index of the best k; none when not defined.
    std::optional<double> scoreBestRjIndex;
    std::optional<double> scoreMeanOfBest;

    // The file holds two year digits; 69..99 are read as 1969..1999 and 00..68 as 2000..2068,
    // the rule of POSIX strptime's %y.
    int FullYear() const {
        return startTime.year >= 69 ? 1900 + startTime.year : 2000 + startTime.year;
    }
    // Seconds since 1970-01-01 00:00:00 of the start time taken as UTC: orders the trials and
    // spaces them on a time axis.
    std::int64_t StartSeconds() const;
    // "2024-05-06 07:08:09".
    std::string StartTimeText() const;
    // Start time, then subject number, trial number and file name, so that equal start times
    // keep one order from run to run.
    bool ComesBefore(const TrialSummary& other) const;
};
