/*
 * Tests TrialScore against values worked out here from edge times rather than through the record.
 * Strides become edge times, which are loaded into a CJumpResultIo and scored under a
 * TrialScoreRule. Each result is compared with height g·t²/8 and RJ index height/contact computed
 * locally. A parameter table covers short contacts and flights, skipped opening jumps, ties and
 * too few jumps. Separate tests check the sign of fatigue, that edge-by-edge updating matches
 * scoring the whole record, rescoring a shorter record, and a zero contact.
 */
#include "measurement/TrialScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"

namespace {

// One jump as the device times it: contact from landing to take-off, then the flight to the
// next landing, in microseconds.
struct Stride {
    std::uint32_t contact;
    std::uint32_t flight;
};

// Edge times of a series starting from a standing take-off at an odd microsecond.
std::vector<std::uint32_t> EdgeTimes(const std::vector<Stride>& strides) {
    std::uint32_t t = 1000037;
    std::vector<std::uint32_t> times{t};
    t += 301263;  // the first flight, which belongs to no jump
    times.push_back(t);
    // Each stride adds a take-off and then a landing, so n strides give 2 + 2n edges; one stride
    // gives four.
    for (const Stride& s : strides) {
        t += s.contact;
        times.push_back(t);
        t += s.flight;
        times.push_back(t);
    }
    return times;
}

// The metrics worked out here from the edge times, not through the record.
double Seconds(std::uint32_t microseconds) {
    return microseconds / 1e6;
}
double HeightOf(const Stride& s) {
    // Flight time t gives height g·t²/8: t = 0.4 s gives 9.81 × 0.16 / 8 ≈ 0.196 m.
    return 9.81 * Seconds(s.flight) * Seconds(s.flight) / 8.0;
}
double RjIndexOf(const Stride& s) {
    // kGood1: 0.1979 m / 0.180123 s ≈ 1.099, as listed above kCases.
    return HeightOf(s) / Seconds(s.contact);
}
double MeanOf(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    return sum / values.size();
}

// Calling it again on a used record starts over: AShorterRecordIsScoredAgain relies on the record
// then holding only the new times. A failed ASSERT here returns from Load only, not from the test.
void Load(CJumpResultIo& record, const std::vector<std::uint32_t>& times) {
    std::uint32_t planned = 0;
    std::int32_t error = 0;
    ASSERT_TRUE(
        record.ReserveTimes(CJumpResultIo::kMeasureByCount, 20, 0, 0, 0, 0, planned, error));
    for (std::uint32_t t : times) {
        record.AddTime(t);
    }
}

// Contacts and flights around a typical rebound jump, none a whole millisecond.
constexpr Stride kGood1{180123, 401777};
constexpr Stride kGood2{175321, 409453};
constexpr Stride kGood3{190987, 398211};
constexpr Stride kGood4{169555, 412089};
constexpr Stride kGood5{185401, 380613};
constexpr Stride kGood6{201733, 371009};
constexpr Stride kGood7{210091, 360457};
// A contact of about 10 ms: its RJ index, 19.8, is kept out by the default minimum contact.
constexpr Stride kDoubleContact{10004, 402311};
constexpr Stride kStumble{182219, 99871};   // flight just under 0.100 s
constexpr Stride kAtMinima{50000, 100000};  // exactly the minima: counts

struct ScoreCase {
    std::string name;
    TrialScoreRule rule;
    std::vector<Stride> strides;
    std::vector<std::uint32_t> scored;  // jump numbers, worked out by hand
    std::uint32_t bestJump;             // 0: none
    std::vector<std::uint32_t> bestK;   // the k best by RJ index; empty: fewer than k scored
};

// Changes only the skip and the best count, so the minima keep their defaults.
TrialScoreRule Rule(std::uint32_t skip, std::uint32_t best = 5) {
    TrialScoreRule rule;
    rule.skippedJumps = skip;
    rule.bestCount = best;
    return rule;
}

// RJ indices, highest first: kGood4 (1.228) > kGood2 (1.173) > kGood1 (1.099) > kGood3 (1.018)
// > kGood5 (0.958) > kGood6 (0.837) > kGood7 (0.758); kAtMinima 0.245, kStumble 0.067 and
// kDoubleContact 19.8, the highest of all, which the default minimum keeps out.
const std::vector<ScoreCase> kCases = {
    {"DoubleContactIsNotScored",
     Rule(0),
     {kGood1, kDoubleContact, kGood2, kGood3, kGood4, kGood5, kGood6, kGood7},
     {1, 3, 4, 5, 6, 7, 8},
     5,
     {5, 3, 1, 4, 6}},
    {"FlightBelowTheMinimumIsNotScored",
     Rule(0),
     {kGood3, kGood1, kStumble, kAtMinima, kGood2, kGood5, kGood6},
     {1, 2, 4, 5, 6, 7},
     5,
     {5, 2, 1, 6, 7}},
    {"SkipOne",
     Rule(1),
     {kGood4, kGood1, kGood2, kGood3, kGood5, kGood6, kGood7},
     {2, 3, 4, 5, 6, 7},
     3,
     {3, 2, 4, 5, 6}},
    {"SkipTwo",
     Rule(2),
     {kGood4, kGood2, kGood1, kGood3, kGood5, kGood6, kGood7, kGood5},
     {3, 4, 5, 6, 7, 8},
     3,
     {3, 4, 5, 8, 6}},
    {"TiedBestGoesToTheEarlierJump",
     Rule(0, 2),
     {kGood1, kGood2, kGood3, kGood2, kGood5, kGood6},
     {1, 2, 3, 4, 5, 6},
     2,
     {2, 4}},
    {"TieAtTheEdgeOfTheBestK",
     Rule(0, 3),
     {kGood5, kGood3, kGood6, kGood1, kGood3, kGood7},
     {1, 2, 3, 4, 5, 6},
     4,
     {4, 2, 5}},
    {"FewerThanKScored",
     Rule(0),
     {kGood1, kDoubleContact, kGood2, kStumble, kGood3, kGood4},
     {1, 3, 5, 6},
     6,
     {}},
    {"FewerThanSixForFatigue",
     Rule(0),
     {kGood1, kGood2, kGood3, kGood4, kGood5},
     {1, 2, 3, 4, 5},
     4,
     {4, 2, 1, 3, 5}},
    {"SkipBeyondTheTrial", Rule(3), {kGood1, kGood2, kGood3}, {}, 0, {}},
    {"EmptyRecord", Rule(0), {}, {}, 0, {}},
};

// Lets gtest print a failing parameter as its name.
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

class TrialScoreTable : public testing::TestWithParam<ScoreCase> {};

TEST_P(TrialScoreTable, ScoresWorkedOutFromTheEdgeTimes) {
    const ScoreCase& c = GetParam();
    CJumpResultIo record;
    // An empty stride list loads no edges at all, not even the standing take-off and first flight.
    Load(record, c.strides.empty() ? std::vector<std::uint32_t>{} : EdgeTimes(c.strides));
    const TrialScore score = TrialScore::Of(record, c.rule);
    // Jump numbers count from 1.
    auto stride = [&](std::uint32_t jump) { return c.strides[jump - 1]; };

    // Jumps counts every stride, scored or not.
    EXPECT_EQ(score.Jumps(), c.strides.size());
    EXPECT_EQ(score.ScoredJumps(), c.scored.size());

    if (c.bestJump == 0) {
        EXPECT_FALSE(score.Best());
    } else {
        ASSERT_TRUE(score.Best());
        EXPECT_EQ(score.Best()->jump, c.bestJump);
        // 1e-12 is enough because both sides come from the same integer microseconds.
        EXPECT_NEAR(score.Best()->rjIndex, RjIndexOf(stride(c.bestJump)), 1e-12);
        EXPECT_NEAR(score.Best()->height, HeightOf(stride(c.bestJump)), 1e-12);
        EXPECT_NEAR(score.Best()->contactTime, Seconds(stride(c.bestJump).contact), 1e-12);
    }

    if (c.bestK.empty()) {
        EXPECT_FALSE(score.MeanOfBest());
    } else {
        std::vector<double> best;
        for (std::uint32_t jump : c.bestK) {
            best.push_back(RjIndexOf(stride(jump)));
        }
        ASSERT_TRUE(score.MeanOfBest());
        EXPECT_NEAR(*score.MeanOfBest(), MeanOf(best), 1e-12);
    }

    // Fatigue needs six scored jumps: the mean of the first three against the last three, as
    // (first − last) / first × 100, so a drop is positive.
    if (c.scored.size() < 6) {
        EXPECT_FALSE(score.HeightFatigue());
        EXPECT_FALSE(score.RjIndexFatigue());
    } else {
        auto endMean = [&](std::size_t from, double (*value)(const Stride&)) {
            return MeanOf({value(stride(c.scored[from])), value(stride(c.scored[from + 1])),
                           value(stride(c.scored[from + 2]))});
        };
        // Index of the first of the final three; with six scored jumps, indices 0–2 are compared
        // with 3–5.
        const std::size_t last = c.scored.size() - 3;
        const double firstHeight = endMean(0, HeightOf);
        const double firstRj = endMean(0, RjIndexOf);
        ASSERT_TRUE(score.HeightFatigue());
        ASSERT_TRUE(score.RjIndexFatigue());
        EXPECT_NEAR(*score.HeightFatigue(),
                    (firstHeight - endMean(last, HeightOf)) / firstHeight * 100.0, 1e-9);
        EXPECT_NEAR(*score.RjIndexFatigue(), (firstRj - endMean(last, RjIndexOf)) / firstRj * 100.0,
                    1e-9);
    }

    // Variation is the population standard deviation (dividing by n) over the mean, times 100, and
    // needs two scored jumps.
    if (c.scored.size() < 2) {
        EXPECT_FALSE(score.RjIndexVariation());
    } else {
        std::vector<double> rj;
        for (std::uint32_t jump : c.scored) {
            rj.push_back(RjIndexOf(stride(jump)));
        }
        const double mean = MeanOf(rj);
        std::vector<double> squares;
        for (double v : rj) {
            squares.push_back((v - mean) * (v - mean));
        }
        ASSERT_TRUE(score.RjIndexVariation());
        EXPECT_NEAR(*score.RjIndexVariation(), std::sqrt(MeanOf(squares)) / mean * 100.0, 1e-9);
    }
}

// Each case name becomes the test's suffix, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Series, TrialScoreTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// First three RJ indices average (1.228 + 1.173 + 1.099) / 3 ≈ 1.167, last three ≈ 0.851, so the
// drop is ≈ 27%.
TEST(TrialScore, FatigueIsPositiveForADrop) {
    CJumpResultIo record;
    Load(record, EdgeTimes({kGood4, kGood2, kGood1, kGood5, kGood6, kGood7}));
    const TrialScore score = TrialScore::Of(record, {});
    ASSERT_TRUE(score.RjIndexFatigue());
    EXPECT_GT(*score.RjIndexFatigue(), 20.0);
}

// The series mixes unscored jumps with a skip of one. Updating after every edge, half-finished
// jumps included, must end exactly equal to scoring the whole record, since EXPECT_EQ compares the
// optional doubles exactly.
TEST(TrialScore, JumpByJumpEqualsTheWholeRecord) {
    const std::vector<std::uint32_t> times = EdgeTimes(
        {kGood1, kDoubleContact, kGood2, kGood3, kGood4, kStumble, kGood5, kGood6, kGood7, kGood2});
    CJumpResultIo whole;
    Load(whole, times);
    const TrialScore expected = TrialScore::Of(whole, Rule(1, 3));

    CJumpResultIo live;
    // Reserves an empty record that AddTime then fills edge by edge.
    Load(live, {});
    TrialScore score(Rule(1, 3));
    for (std::uint32_t t : times) {
        live.AddTime(t);
        score.Update(live);
    }
    EXPECT_EQ(score.Jumps(), expected.Jumps());
    EXPECT_EQ(score.ScoredJumps(), expected.ScoredJumps());
    EXPECT_EQ(score.Best()->jump, expected.Best()->jump);
    EXPECT_EQ(score.MeanOfBest(), expected.MeanOfBest());
    EXPECT_EQ(score.HeightFatigue(), expected.HeightFatigue());
    EXPECT_EQ(score.RjIndexFatigue(), expected.RjIndexFatigue());
    EXPECT_EQ(score.RjIndexVariation(), expected.RjIndexVariation());
}

// With best count 1, Update on a shorter record rescores it: the best moves from kGood4 at jump 1
// to kGood2 at jump 2.
TEST(TrialScore, AShorterRecordIsScoredAgain) {
    CJumpResultIo record;
    Load(record, EdgeTimes({kGood4, kGood1, kGood2}));
    TrialScore score = TrialScore::Of(record, Rule(0, 1));
    ASSERT_EQ(score.Best()->jump, 1u);

    Load(record, EdgeTimes({kGood1, kGood2}));
    score.Update(record);
    EXPECT_EQ(score.Jumps(), 2u);
    EXPECT_EQ(score.Best()->jump, 2u);
    EXPECT_NEAR(*score.MeanOfBest(), RjIndexOf(kGood2), 1e-12);
}

// With no minimum contact, a zero contact counts as scored, all three jumps, yet no RJ index
// variation is given.
TEST(TrialScore, ZeroContactUnderARuleWithoutMinimumGivesNoValue) {
    TrialScoreRule rule;
    rule.minimumContact = 0.0;
    CJumpResultIo record;
    Load(record, EdgeTimes({kGood1, {0, 400001}, kGood2}));
    const TrialScore score = TrialScore::Of(record, rule);
    EXPECT_EQ(score.ScoredJumps(), 3u);
    EXPECT_FALSE(score.RjIndexVariation());
}

}  // namespace
