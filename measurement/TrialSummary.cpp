/*
 * Turns a summary's two-digit-year start time into seconds, text and a sort order; ComesBefore
 * recomputes StartSeconds for both sides on each comparison.
 */
#include "measurement/TrialSummary.h"

#include <cstdio>
#include <tuple>

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March so a leap day falls at a year's end; for 1970-01-01: year 1969,
    // era 4, dayOfYear 306, dayOfEra 135080, and 4 × 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

}  // namespace

std::int64_t TrialSummary::StartSeconds() const {
    const std::int64_t days = DaysFromCivil(FullYear(), startTime.month, startTime.day);
    // No zone offset is applied; 07:08:09 adds 25200 + 480 + 9 = 25689 seconds.
    return days * 86400 + startTime.hour * 3600 + startTime.minute * 60 + startTime.second;
}

std::string TrialSummary::StartTimeText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", FullYear(),
                  unsigned{startTime.month}, unsigned{startTime.day}, unsigned{startTime.hour},
                  unsigned{startTime.minute}, unsigned{startTime.second});
    return text;
}

bool TrialSummary::ComesBefore(const TrialSummary& other) const {
    return std::forward_as_tuple(StartSeconds(), subjectNumber, trialNumber, fileName) <
           std::forward_as_tuple(other.StartSeconds(), other.subjectNumber, other.trialNumber,
                                 other.fileName);
}
