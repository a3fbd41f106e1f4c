#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "measurement/DeviationAccumulator.h"
#include "measurement/JumpMetrics.h"
#include "measurement/JumpStatistics.h"
#include "measurement/MetricCatalogue.h"

// The metrics of a series of edge times jump by jump, and their statistics. Edge times are only
// ever appended or emptied, so the jumps computed stay valid and only new ones are computed; the
// sums and extremes are carried on jump by jump with the very operations a pass over every jump
// would repeat (the deviation by sums of twice a double's precision), so the statistics after each
// new jump cost one jump, however long the series.
class JumpSeriesMetrics {
public:
    static constexpr double kMicrosecondsPerSecond = 1000000.0;

    // Complete jumps in the edge times: (n - 2) / 2 for n times.
    static std::uint32_t JumpCount(const std::vector<std::uint32_t>& times);
    // Jump k (from 1) of the edge times, its power for the body weight.
    static JumpMetrics Compute(const std::vector<std::uint32_t>& times, float bodyWeight,
                               std::size_t k);

    // Whether the jumps held were computed for another body weight.
    bool WeighedOtherwise(float bodyWeight) const;
    // Gives the jumps held their power for the body weight; the statistics start again.
    void Reweigh(float bodyWeight);
    // The jumps held brought up to every jump of the times.
    const std::vector<JumpMetrics>& Extend(const std::vector<std::uint32_t>& times,
                                           float bodyWeight);
    // Mean, population standard deviation and extremes (ties to the later jump) of the jumps
    // held, of which there is at least one.
    JumpStatisticsSet Statistics();

    // Drops the jumps held (the body weight they were computed for stays).
    void Forget();
    // Holds jumps made elsewhere (the written ones of a file) as computed for the body weight.
    void Adopt(std::vector<JumpMetrics> jumps, float bodyWeight);
    const std::vector<JumpMetrics>& Jumps() const { return m_jumps; }
    void Swap(JumpSeriesMetrics& other) noexcept;

private:
    void UpdateRunning();

    std::vector<JumpMetrics> m_jumps;
    // The body weight the powers held were computed with.
    float m_weight = 0.0f;
    // Sums, squared deviations and extremes over the first `jumps` jumps held, in jump order.
    struct Running {
        std::size_t jumps = 0;
        MetricCatalogue::PerMetric<double> sums{};
        MetricCatalogue::PerMetric<DeviationAccumulator> deviations{};
        JumpStatisticsSet extremes{};
    };
    Running m_running;
};
