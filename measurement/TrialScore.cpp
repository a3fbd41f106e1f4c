/*
 * Scores a trial jump by jump. Update walks the record's jumps not yet added and feeds each one to
 * Add, which numbers it and, when the rule counts it, passes it to AddScored. AddScored updates
 * every carried quantity at once: the best jump, a min-heap of the k highest RJ indices, the first
 * three scored jumps, a ring of the last three, and a running mean and sum of squares. The getters
 * only read these, so each costs the same however many jumps were added.
 */
#include "measurement/TrialScore.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "measurement/CJumpResultIo.h"
#include "measurement/JumpMetrics.h"

namespace {

// A value from a division by a zero or infinite quantity (a contact of 0 s under a rule
// without a minimum) is not a score.
std::optional<double> Defined(double value) {
    // NaN is not finite either, so 0 / 0 also gives no value.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

TrialScore::TrialScore(const TrialScoreRule& rule) : m_rule(rule) {}

TrialScore TrialScore::Of(const CJumpResultIo& record, const TrialScoreRule& rule) {
    TrialScore score(rule);
    score.Update(record);
    return score;
}

void TrialScore::Update(const CJumpResultIo& record) {
    const std::uint32_t jumps = record.GetJumpCount();
    if (jumps < m_jumps) {
        Reset();
    }
    JumpMetrics metrics;
    std::int32_t error = 0;
    // Numbering starts one after the last added jump; when a jump's metrics cannot be read, Update
    // stops there and the next call retries from that jump.
    for (std::uint32_t jump = m_jumps + 1; jump <= jumps; ++jump) {
        if (!record.GetJumpMetrics(jump, metrics, error)) {
            return;
        }
        Add(metrics);
    }
}

// A fresh score built from the rule replaces every field at once.
void TrialScore::Reset() {
    *this = TrialScore(m_rule);
}

void TrialScore::Add(const MetricValues& metrics) {
    ++m_jumps;
    if (m_rule.Counts(m_jumps, metrics)) {
        AddScored(metrics);
    }
}

void TrialScore::AddScored(const MetricValues& metrics) {
    const double rjIndex = metrics.rjIndex;
    // Strictly higher: of equal jumps the earlier stays the best.
    if (m_scored == 0 || rjIndex > m_best.rjIndex) {
        m_best = {m_jumps, rjIndex, metrics.height, metrics.contactTime};
    }
    if (m_rule.bestCount > 0) {
        // The heap is ordered by std::greater, so front is the lowest kept value; with k 3 holding
        // 5, 6 and 7, a new 6.5 evicts 5 while a 4 is dropped.
        if (m_bestRjIndices.size() < m_rule.bestCount) {
            m_bestRjIndices.push_back(rjIndex);
            std::push_heap(m_bestRjIndices.begin(), m_bestRjIndices.end(), std::greater<>());
        } else if (rjIndex > m_bestRjIndices.front()) {
            std::pop_heap(m_bestRjIndices.begin(), m_bestRjIndices.end(), std::greater<>());
            m_bestRjIndices.back() = rjIndex;
            std::push_heap(m_bestRjIndices.begin(), m_bestRjIndices.end(), std::greater<>());
        }
    }
    // The first three are stored once; the ring slot m_scored % 3 then overwrites the oldest of
    // the last three.
    if (m_scored < kFatigueEndJumps) {
        m_firstScored[m_scored] = metrics;
    }
    m_lastScored[m_scored % kFatigueEndJumps] = metrics;
    ++m_scored;
    // With RJ indices 2 then 4, the mean goes 2 then 3 and squares goes 0 then 2 × 1 = 2, so the
    // population SD is 1 and the variation is 33.3 %.
    const double delta = rjIndex - m_rjIndexMean;
    m_rjIndexMean += delta / static_cast<double>(m_scored);
    m_rjIndexSquares += delta * (rjIndex - m_rjIndexMean);
}

std::optional<TrialScore::BestJump> TrialScore::Best() const {
    if (m_scored == 0) {
        return std::nullopt;
    }
    return m_best;
}

std::optional<double> TrialScore::MeanOfBest() const {
    if (m_rule.bestCount == 0 || m_bestRjIndices.size() < m_rule.bestCount) {
        return std::nullopt;
    }
    // Summed highest first, so the mean does not depend on the heap's inner order.
    std::vector<double> best = m_bestRjIndices;
    std::sort(best.begin(), best.end(), std::greater<>());
    const double sum = std::accumulate(best.begin(), best.end(), 0.0);
    return Defined(sum / static_cast<double>(best.size()));
}

// Fatigue calls this only after six scored jumps, so all three slots hold real jumps.
TrialScore::EndMeans TrialScore::FirstMeans() const {
    EndMeans means;
    for (const MetricValues& m : m_firstScored) {
        means.height += m.height;
        means.rjIndex += m.rjIndex;
    }
    means.height /= kFatigueEndJumps;
    means.rjIndex /= kFatigueEndJumps;
    return means;
}

TrialScore::EndMeans TrialScore::LastMeans() const {
    EndMeans means;
    // Oldest first: the slot after the newest.
    for (std::size_t i = 0; i < kFatigueEndJumps; ++i) {
        // After 7 scored jumps the newest sits in slot 6 % 3 = 0 and the oldest of the last three
        // in slot 7 % 3 = 1.
        const MetricValues& m = m_lastScored[(m_scored + i) % kFatigueEndJumps];
        means.height += m.height;
        means.rjIndex += m.rjIndex;
    }
    means.height /= kFatigueEndJumps;
    means.rjIndex /= kFatigueEndJumps;
    return means;
}

std::optional<double> TrialScore::Fatigue(double EndMeans::*value) const {
    // Six scored jumps keep the first three and the last three from sharing a jump.
    if (m_scored < 2 * kFatigueEndJumps) {
        return std::nullopt;
    }
    const double first = FirstMeans().*value;
    const double last = LastMeans().*value;
    if (first == 0.0) {
        return std::nullopt;
    }
    // A first mean of 0.40 and a last mean of 0.36 give (0.40 - 0.36) / 0.40 × 100 = 10 %; a rise
    // gives a negative value.
    return Defined((first - last) / first * 100.0);
}

std::optional<double> TrialScore::HeightFatigue() const {
    return Fatigue(&EndMeans::height);
}

std::optional<double> TrialScore::RjIndexFatigue() const {
    return Fatigue(&EndMeans::rjIndex);
}

std::optional<double> TrialScore::RjIndexVariation() const {
    // A zero mean would divide by zero, so it gives no value.
    if (m_scored < 2 || m_rjIndexMean == 0.0) {
        return std::nullopt;
    }
    const double deviation = std::sqrt(m_rjIndexSquares / static_cast<double>(m_scored));
    return Defined(deviation / m_rjIndexMean * 100.0);
}
