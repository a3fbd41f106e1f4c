/*
 * Turns a fixed JumpSeries or a seeded AthleteModel into the ordered edges of one measurement,
 * each offset a running sum from STAR: edge 0 at startUs, edge 1 after the lead flight, then each
 * even edge adds the next jump's contact and the following odd edge its flight.
 */
#include "EdgeSchedule.h"

EdgeSchedule::EdgeSchedule(const JumpSeries& series) : series_(series) {
    jumpLimit_ = static_cast<int>(series.jumps.size());
}

EdgeSchedule::EdgeSchedule(uint32_t seed, int jumpCount) : model_(seed), jumpLimit_(jumpCount) {
    series_.leadUs = model_->LeadFlightUs();
}

std::optional<Jump> EdgeSchedule::NextJump() {
    // With the model a limit of 0 never ends; a script with no jumps stops after the lead landing.
    if (model_ && jumpLimit_ == 0) {
        return model_->NextJump();
    }
    if (jumpsGiven_ >= jumpLimit_) {
        return std::nullopt;
    }
    const int index = jumpsGiven_++;
    return model_ ? model_->NextJump() : series_.jumps[static_cast<size_t>(index)];
}

std::optional<TimedEdge> EdgeSchedule::Next() {
    const int edge = edgesGiven_;
    if (edge == 0) {
        offsetUs_ = series_.startUs;
    } else if (edge == 1) {
        offsetUs_ += series_.leadUs;
    } else if (edge % 2 == 0) {
        current_ = NextJump();
        if (!current_) {
            return std::nullopt;
        }
        offsetUs_ += current_->contactUs;
    } else {
        offsetUs_ += current_->flightUs;
    }
    ++edgesGiven_;
    return TimedEdge{edge % 2 == 0 ? TimedEdge::kTakeOff : TimedEdge::kLanding, offsetUs_};
}
