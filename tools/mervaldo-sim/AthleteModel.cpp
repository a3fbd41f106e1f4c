#include "AthleteModel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kContactMeanUs = 180000;
constexpr double kContactDeviationUs = 15000;
constexpr double kFlightMeanUs = 450000;
constexpr double kFlightDeviationUs = 25000;
// Per jump: contact grows and flight shrinks as the legs tire.
constexpr double kContactFatigueUs = 1500;
constexpr double kFlightFatigueUs = 2000;
}  // namespace

Jump AthleteModel::NextJump() {
    const double contact =
        Normal(kContactMeanUs + kContactFatigueUs * jumpsDone_, kContactDeviationUs);
    const double flight = Normal(kFlightMeanUs - kFlightFatigueUs * jumpsDone_, kFlightDeviationUs);
    ++jumpsDone_;
    return {Clamp(contact, 80000, 600000), Clamp(flight, 150000, 900000)};
}

uint32_t AthleteModel::LeadFlightUs() {
    return Clamp(Normal(kFlightMeanUs, kFlightDeviationUs), 150000, 900000);
}

// Box-Muller on the generator's raw output, which the standard fixes bit for bit (unlike
// std::normal_distribution), so a seed means the same series everywhere.
double AthleteModel::Normal(double mean, double deviation) {
    constexpr double kScale = 4294967296.0;
    const double u1 = (static_cast<double>(random_()) + 0.5) / kScale;
    const double u2 = (static_cast<double>(random_()) + 0.5) / kScale;
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    return mean + deviation * z;
}

uint32_t AthleteModel::Clamp(double value, double low, double high) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, low, high)));
}
