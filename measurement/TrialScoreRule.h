#pragma once

#include <cstdint>

#include "measurement/MetricValues.h"

// How a trial is scored: which jumps count and how many of the best make the mean. Kept in the
// user's profile, not in the settings file.
struct TrialScoreRule {
    static constexpr double kDefaultMinimumContact = 0.050;  // s
    static constexpr double kDefaultMinimumFlight = 0.100;   // s
    static constexpr std::uint32_t kDefaultBestCount = 5;
    // What the dialog, the profile and the command line accept.
    static constexpr std::uint32_t kMostSkippedJumps = 1000;
    static constexpr double kLongestMinimum = 10.0;  // s
    static constexpr std::uint32_t kMostBestCount = 1000;

    std::uint32_t skippedJumps = 0;  // S: the first S jumps never count (a standing start)
    double minimumContact = kDefaultMinimumContact;
    double minimumFlight = kDefaultMinimumFlight;
    std::uint32_t bestCount = kDefaultBestCount;  // k of the mean of the best k

    // jump is 1-based. A contact shorter than the minimum is a foot bouncing on the mat, not a
    // landing; a flight shorter than the minimum is a stumble, not a jump.
    bool Counts(std::uint32_t jump, const MetricValues& metrics) const {
        return jump > skippedJumps && metrics.contactTime >= minimumContact &&
               metrics.flightTime >= minimumFlight;
    }

    bool IsValid() const {
        return skippedJumps <= kMostSkippedJumps && minimumContact >= 0.0 &&
               minimumContact <= kLongestMinimum && minimumFlight >= 0.0 &&
               minimumFlight <= kLongestMinimum && bestCount >= 1 && bestCount <= kMostBestCount;
    }

    bool operator==(const TrialScoreRule&) const = default;
};
