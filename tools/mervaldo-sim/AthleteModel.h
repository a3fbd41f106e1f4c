#pragma once

#include <cstdint>
#include <random>

#include "JumpSeries.h"

// A seeded model of an athlete doing rebound jumps: contact and flight vary around typical
// values and drift as the athlete tires. The same seed gives the same jumps on every machine.
class AthleteModel {
public:
    explicit AthleteModel(uint32_t seed) : random_(seed) {}

    Jump NextJump();
    uint32_t LeadFlightUs();

private:
    double Normal(double mean, double deviation);
    static uint32_t Clamp(double value, double low, double high);

    std::mt19937 random_;
    int jumpsDone_ = 0;
};
