#pragma once

#include <cstdint>
#include <optional>

#include "AthleteModel.h"
#include "JumpSeries.h"

// One timed edge of a series: user 2 take-off, 1 landing; offset in microseconds after STAR.
struct TimedEdge {
    static constexpr uint8_t kLanding = 1;
    static constexpr uint8_t kTakeOff = 2;

    uint8_t user = 0;
    uint64_t offsetUs = 0;
};

// The edges of one measurement in order: the first take-off, the lead landing, then take-off and
// landing of every jump. Plays a fixed series, or the model for a number of jumps (0: endless).
class EdgeSchedule {
public:
    explicit EdgeSchedule(const JumpSeries& series);
    EdgeSchedule(uint32_t seed, int jumpCount);

    std::optional<TimedEdge> Next();

private:
    std::optional<Jump> NextJump();

    JumpSeries series_;
    std::optional<AthleteModel> model_;
    int jumpLimit_ = 0;
    int jumpsGiven_ = 0;
    int edgesGiven_ = 0;
    uint64_t offsetUs_ = 0;
    std::optional<Jump> current_;
};
