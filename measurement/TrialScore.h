#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "measurement/MetricValues.h"
#include "measurement/TrialScoreRule.h"

class CJumpResultIo;

// A trial scored by a TrialScoreRule: the best jump by RJ index, the mean RJ index of the best k,
// the fatigue from the first scored jumps to the last and the variation of the RJ index. Jumps
// are added in order and everything is carried from jump to jump, so a live trial costs the
// same per jump at its 10 000th jump as at its 10th. Values are in held units (metres, seconds,
// m/s); percentages are percent.
class TrialScore {
public:
    struct BestJump {
        std::uint32_t jump = 0;    // 1-based
        double rjIndex = 0.0;      // m/s
        double height = 0.0;       // m
        double contactTime = 0.0;  // s
    };

    // Scored jumps at each end of the trial whose means the fatigue compares.
    static constexpr std::size_t kFatigueEndJumps = 3;

    explicit TrialScore(const TrialScoreRule& rule = {});

    // Every jump of the record, through the record's own per-jump metrics.
    static TrialScore Of(const CJumpResultIo& record, const TrialScoreRule& rule);

    // Adds the jumps the record gained since the last call; a record with fewer jumps than
    // already added (cleared, replaced) is scored again from its first jump.
    void Update(const CJumpResultIo& record);
    // The next jump, numbered one after the last added.
    void Add(const MetricValues& metrics);
    // Forgets every jump; the rule stays.
    void Reset();

    const TrialScoreRule& Rule() const { return m_rule; }
    std::uint32_t Jumps() const { return m_jumps; }
    std::uint32_t ScoredJumps() const { return m_scored; }

    std::optional<BestJump> Best() const;
    // Without at least k scored jumps: none.
    std::optional<double> MeanOfBest() const;
    // Drop in percent of the first jumps' mean (positive = a drop); needs 2 x 3 scored jumps.
    std::optional<double> HeightFatigue() const;
    std::optional<double> RjIndexFatigue() const;
    // Coefficient of variation (population SD / mean x 100) of the RJ index; needs 2 scored jumps.
    std::optional<double> RjIndexVariation() const;

private:
    struct EndMeans {
        double height = 0.0;
        double rjIndex = 0.0;
    };
    void AddScored(const MetricValues& metrics);
    std::optional<double> Fatigue(double EndMeans::*value) const;
    EndMeans FirstMeans() const;
    EndMeans LastMeans() const;

    TrialScoreRule m_rule;
    std::uint32_t m_jumps = 0;
    std::uint32_t m_scored = 0;
    BestJump m_best;
    // The k highest RJ indices so far as a min-heap: its top is the one a better jump replaces.
    std::vector<double> m_bestRjIndices;
    std::array<MetricValues, kFatigueEndJumps> m_firstScored{};
    std::array<MetricValues, kFatigueEndJumps> m_lastScored{};  // ring, by scored count
    // Welford's running mean and sum of squared deviations of the scored RJ indices.
    double m_rjIndexMean = 0.0;
    double m_rjIndexSquares = 0.0;
};
