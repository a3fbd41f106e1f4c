/*
 * Derives each jump's metrics from a list of device times and keeps statistics over the series.
 * Jump k reads times[2k-1] as its landing, times[2k] as its take-off and times[2k+1] as the next
 * landing, so times[0] is read by no jump. Extend appends only the jumps not yet computed, and
 * Statistics folds only the jumps added since its last call into the running sums, extremes and
 * deviation accumulators. Reweigh, Forget and Adopt clear that running state, so the next
 * Statistics starts again from the first jump.
 */
#include "measurement/JumpSeriesMetrics.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

constexpr double kHeightFactor = 1.22625;  // 9.81 / 8: height = g t^2 / 8
constexpr double kGravity = 9.81;

using MetricCatalogue::kMetricCount;

void ValuesInOrder(const MetricValues& m, double (&values)[kMetricCount]) {
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        // Reads each metric through the member pointer the catalogue gives for index i, so values
        // follow catalogue order.
        values[i] = m.*MetricCatalogue::Info(i).value;
    }
}

double PowerOf(double rjIndex, float bodyWeight) {
    return (static_cast<double>(bodyWeight) * rjIndex) * kGravity;
}

}  // namespace

std::uint32_t JumpSeriesMetrics::JumpCount(const std::vector<std::uint32_t>& times) {
    const std::size_t n = times.size();
    // Jump k needs index 2k+1, so k is at most (n-2)/2; with 7 times, jumps 1 and 2 exist and jump
    // 3 would need times[7].
    return n < 2 ? 0 : static_cast<std::uint32_t>((n - 2) / 2);
}

JumpMetrics JumpSeriesMetrics::Compute(const std::vector<std::uint32_t>& times, float bodyWeight,
                                       std::size_t k) {
    const std::uint32_t landing = times[2 * k - 1];
    const std::uint32_t takeOff = times[2 * k];
    const std::uint32_t nextLanding = times[2 * k + 1];
    // Differences modulo 2^32, so a wrap of the device counter still gives the true span.
    const std::uint32_t contact = takeOff - landing;
    const std::uint32_t flight = nextLanding - takeOff;

    JumpMetrics m;
    m.landingTime = static_cast<double>(landing) / kMicrosecondsPerSecond;
    m.takeOffTime = static_cast<double>(takeOff) / kMicrosecondsPerSecond;
    m.contactTime = static_cast<double>(contact) / kMicrosecondsPerSecond;
    m.flightTime = static_cast<double>(flight) / kMicrosecondsPerSecond;
    m.ratio = m.contactTime / m.flightTime;
    // With flight 0.5 s and contact 0.2 s, height is 0.5 * 1.22625 * 0.5 = 0.3065625 and rjIndex
    // is about 1.533.
    m.height = (m.flightTime * kHeightFactor) * m.flightTime;
    m.rjIndex = m.height / m.contactTime;
    m.power = PowerOf(m.rjIndex, bodyWeight);
    return m;
}

bool JumpSeriesMetrics::WeighedOtherwise(float bodyWeight) const {
    // Compares bit patterns, so 0.0 and -0.0 count as different weights and two NaNs with the same
    // bits count as equal.
    return std::bit_cast<std::uint32_t>(bodyWeight) != std::bit_cast<std::uint32_t>(m_weight);
}

void JumpSeriesMetrics::Reweigh(float bodyWeight) {
    m_weight = bodyWeight;
    for (JumpMetrics& m : m_jumps) {
        m.power = PowerOf(m.rjIndex, bodyWeight);
    }
    // Power values changed, so every sum and extreme must be rebuilt from jump 1.
    m_running = {};
}

const std::vector<JumpMetrics>& JumpSeriesMetrics::Extend(const std::vector<std::uint32_t>& times,
                                                          float bodyWeight) {
    const std::uint32_t jumps = JumpCount(times);
    // A whole file's jumps come at once: one allocation instead of a doubling series.
    if (jumps > m_jumps.capacity()) {
        // Growing to at least twice the capacity keeps repeated small extensions from reallocating
        // each time.
        m_jumps.reserve(std::max<std::size_t>(jumps, 2 * m_jumps.capacity()));
    }
    for (std::size_t k = m_jumps.size() + 1; k <= jumps; ++k) {
        m_jumps.push_back(Compute(times, bodyWeight, k));
    }
    return m_jumps;
}

void JumpSeriesMetrics::UpdateRunning() {
    constexpr std::size_t kCount = kMetricCount;
    const std::vector<JumpMetrics>& jumps = m_jumps;
    Running& running = m_running;
    // Seeds the extremes with jump 1 so the first comparisons in the loop start from a real value
    // rather than zero.
    if (running.jumps == 0) {
        for (std::size_t i = 0; i < kCount; ++i) {
            JumpStatistics& s = running.extremes[i];
            s.maximum = s.minimum = jumps[0].Metric(i);
            s.maximumJump = s.minimumJump = 1.0;
            s.maximumTime = s.minimumTime = jumps[0].landingTime;
        }
    }
    double values[kCount];
    // Starts after the jumps already folded in, so each jump is added to the sums exactly once.
    for (std::size_t k = running.jumps + 1; k <= jumps.size(); ++k) {
        const JumpMetrics& m = jumps[k - 1];
        ValuesInOrder(m, values);
        for (std::size_t i = 0; i < kCount; ++i) {
            JumpStatistics& s = running.extremes[i];
            running.sums[i] += values[i];
            running.deviations[i].Add(values[i]);
            // >= and <=: ties go to the later jump.
            if (values[i] >= s.maximum) {
                s.maximum = values[i];
                s.maximumJump = static_cast<double>(k);
                s.maximumTime = m.landingTime;
            }
            if (values[i] <= s.minimum) {
                s.minimum = values[i];
                s.minimumJump = static_cast<double>(k);
                s.minimumTime = m.landingTime;
            }
        }
    }
    running.jumps = jumps.size();
}

JumpStatisticsSet JumpSeriesMetrics::Statistics() {
    constexpr std::size_t kCount = kMetricCount;
    UpdateRunning();
    JumpStatisticsSet result = m_running.extremes;
    const double n = static_cast<double>(m_jumps.size());
    for (std::size_t i = 0; i < kCount; ++i) {
        // The mean comes from the plain sum, while the deviation uses the accumulator's shifted,
        // wide sums.
        result[i].mean = m_running.sums[i] / n;
        result[i].standardDeviation = m_running.deviations[i].StandardDeviation();
    }
    return result;
}

void JumpSeriesMetrics::Forget() {
    m_jumps.clear();
    m_running = {};
}

void JumpSeriesMetrics::Adopt(std::vector<JumpMetrics> jumps, float bodyWeight) {
    m_jumps = std::move(jumps);
    m_weight = bodyWeight;
    m_running = {};
}

void JumpSeriesMetrics::Swap(JumpSeriesMetrics& other) noexcept {
    m_jumps.swap(other.m_jumps);
    std::swap(m_weight, other.m_weight);
    std::swap(m_running, other.m_running);
}
