/*
 * Checks GraphConfiguration's per-metric tables and range arithmetic for metrics 0 to 5: grid
 * step, series and title, display and plot ranges derived from a range type and the limits in
 * SaltaroSettings, zero-line offsets and axis label texts. AutoScaleUpdate is checked as it widens
 * or resets the effective limits of auto-scaled metrics from jump statistics and raises the
 * planned jump count.
 */
#include "ui/GraphConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/model/SaltaroSettings.h"
#include "measurement/MetricCatalogue.h"
#include "ui/CJumpGraph.h"
#include "ui/JumpGraphMath.h"

namespace {

using GraphConfiguration::Range;

TEST(GraphConfigurationTest, PerMetricStepSeriesAndTitle) {
    // Indexed by metric; Series(k) is k + 1 for each of the six.
    const float steps[6] = {1, 1, 10, 10, 1, 100};
    const char* titles[6] = {"接地時間", "滞空時間", "接地滞空比", "跳躍高", "ＲＪ指数", "パワー"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(GraphConfiguration::GridStep(k), steps[k]) << k;
        EXPECT_EQ(GraphConfiguration::Series(k), k + 1);
        EXPECT_STREQ(GraphConfiguration::Title(k), titles[k]);
    }
}

// Every metric the colours hold (the catalogue's and those a grown one would add) draws in a
// colour of its own, never the frame's or the grid's, so no series hides in the frame.
TEST(GraphConfigurationTest, EveryMetricHasASeriesColourOfItsOwn) {
    // Two series of CJumpGraph fall outside the metric count, which must still cover every metric
    // of the catalogue.
    const int metrics = CJumpGraph::kSeriesCount - 2;
    ASSERT_GE(metrics, static_cast<int>(MetricCatalogue::kMetricCount));
    // Starts with the frame, grid and white colours; each metric's colour must be absent before it
    // is added, so all end up distinct.
    std::vector<QRgb> taken = {CJumpGraph::FrameColor().rgb(), CJumpGraph::GridColor().rgb(),
                               qRgb(255, 255, 255)};
    for (int k = 0; k < metrics; ++k) {
        const int series = GraphConfiguration::Series(k);
        ASSERT_GE(series, 1) << k;
        ASSERT_LE(series, CJumpGraph::kSeriesCount) << k;
        const QColor colour = CJumpGraph::SeriesColor(series);
        ASSERT_TRUE(colour.isValid()) << k;
        EXPECT_EQ(std::count(taken.begin(), taken.end(), colour.rgb()), 0) << "metric " << k;
        taken.push_back(colour.rgb());
    }
}

TEST(GraphConfigurationTest, DisplayRanges) {
    struct Case {
        int metric;
        uint8_t type;
        float upper, lower;
        double shownUpper, shownLower;
    };
    // Type 1 auto-scales, 2 is fixed and 3 manual; for the auto and fixed cases the ratio (metric
    // 2) and height (metric 3) are scaled by 100, and equal limits then widen by 1 each way: 0.5
    // becomes 50, then 51 and 49.
    const Case cases[] = {
        {2, 1, 1.25f, 0.5f, 125.0, 50.0},   // auto-scaled ratio in percent
        {3, 2, 1.0f, 0.0f, 100.0, 0.0},     // fixed range of the height in cm
        {3, 3, 60.0f, 10.0f, 60.0, 10.0},   // manual limits are already in display units
        {0, 1, 0.25f, 0.25f, 1.25, -0.75},  // equal limits widen by one
        {2, 1, 0.5f, 0.5f, 51.0, 49.0},     // after scaling
        {5, 1, 900.0f, 300.0f, 900.0, 300.0},
    };
    for (const Case& c : cases) {
        const Range range = GraphConfiguration::DisplayRange(c.metric, c.type, c.upper, c.lower);
        EXPECT_DOUBLE_EQ(range.upper, c.shownUpper) << c.metric << " type " << int(c.type);
        EXPECT_DOUBLE_EQ(range.lower, c.shownLower) << c.metric << " type " << int(c.type);
    }
}

TEST(GraphConfigurationTest, PlotRangeTakesManualRatioAndHeightInHundredths) {
    SaltaroSettings settings;
    // Metrics 0, 2 and 3 are manual; the auto-scaled ones come back as their effective limits, not
    // the 10 and -10 in graphRangeUppers and graphRangeLowers.
    settings.graphRangeTypes = {3, 1, 3, 3, 1, 1};
    settings.graphRangeUppers = {0.5f, 10, 150, 60, 10, 10};
    settings.graphRangeLowers = {0.1f, -10, 50, 20, -10, -10};
    settings.effectiveUppers = {0.5f, 0.6f, 150, 60, 2, 900};
    settings.effectiveLowers = {0.1f, 0.4f, 50, 20, 1, 300};
    // Manual ratio and height come back divided by 100, 150..50 as 1.5..0.5 and 60..20 as
    // 0.6..0.2; metric 0 keeps 0.5..0.1.
    const Range expected[6] = {{0.5f, 0.1f}, {0.6f, 0.4f}, {1.5, 0.5},
                               {0.6, 0.2},   {2, 1},       {900, 300}};
    for (int k = 0; k < 6; ++k) {
        const Range range = GraphConfiguration::PlotRange(k, settings);
        EXPECT_DOUBLE_EQ(range.upper, expected[k].upper) << k;
        EXPECT_DOUBLE_EQ(range.lower, expected[k].lower) << k;
    }
}

TEST(GraphConfigurationTest, ZeroLineAndLabelTexts) {
    // 1 to -1 over 34 rows puts zero 17 rows down; a range entirely above zero has no zero line.
    EXPECT_EQ(GraphConfiguration::ZeroLine(1.0f, -1.0f, 34), 17);
    EXPECT_EQ(GraphConfiguration::ZeroLine(0.3f, 0.2f, 34), JumpGraphMath::kNoZeroLine);
    EXPECT_EQ(GraphConfiguration::ZeroLine(0.0f, 0.0f, 34), 17);  // 0/0 keeps the default
    // Labels take three decimals and a trailing space.
    EXPECT_EQ(GraphConfiguration::YLabel(30.65625), "30.656 ");
    EXPECT_EQ(GraphConfiguration::YLabel(-1.0), "-1.000 ");
    EXPECT_EQ(GraphConfiguration::XAxisRightLabel(20), "20 (回)");
    // The axis maximum is the larger of the two counts.
    EXPECT_EQ(GraphConfiguration::XAxisMaximum(20, 3), 20u);
    EXPECT_EQ(GraphConfiguration::XAxisMaximum(20, 27), 27u);
}

// Gives every metric the same maximum and minimum, so metric 0's expectations stand for the
// auto-scaled ones.
JumpStatisticsSet StatisticsWith(double maximum, double minimum) {
    JumpStatisticsSet statistics{};
    for (JumpStatistics& s : statistics) {
        s.maximum = maximum;
        s.minimum = minimum;
    }
    return statistics;
}

TEST(GraphConfigurationTest, AutoScaleUpdate) {
    struct Case {
        const char* name;
        float upper, lower;  // effective range before
        double maximum, minimum;
        bool force;
        bool changed;
        float newUpper, newLower;
    };
    // Without force the range only grows, on the side the statistics pass; a maximum equal to the
    // minimum resets both limits to it, and force resets to the statistics even when they match.
    const Case cases[] = {
        {"inside the range", 1.0f, -1.0f, 0.5, 0.25, false, false, 1.0f, -1.0f},
        {"widens upwards only", 1.0f, -1.0f, 2.0, 0.25, false, true, 2.0f, -1.0f},
        {"widens downwards only", 1.0f, 0.0f, 0.5, -2.0, false, true, 1.0f, -2.0f},
        {"one value resets", 1.0f, -1.0f, 0.5, 0.5, false, true, 0.5f, 0.5f},
        {"force resets", 1.0f, -1.0f, 0.5, 0.25, true, true, 0.5f, 0.25f},
        // 0.7 becomes a smaller float, -0.7 a larger one: the stored limits stand for them.
        {"a maximum already stored is no change", 0.7f, -1.0f, 0.7, 0.0, false, false, 0.7f, -1.0f},
        {"a minimum already stored is no change", 1.0f, -0.7f, 0.5, -0.7, false, false, 1.0f,
         -0.7f},
        {"one value already stored is no change", 0.7f, 0.7f, 0.7, 0.7, false, false, 0.7f, 0.7f},
        {"force resets even to the same limits", 0.7f, 0.0f, 0.7, 0.0, true, true, 0.7f, 0.0f},
    };
    for (const Case& c : cases) {
        SaltaroSettings settings;
        // Metric 5 is manual; five jumps stay under the planned 20, so planned must not change.
        settings.graphRangeTypes = {1, 1, 1, 1, 1, 3};
        settings.effectiveUppers.fill(c.upper);
        settings.effectiveLowers.fill(c.lower);
        uint32_t planned = 20;
        const bool changed = GraphConfiguration::AutoScaleUpdate(
            settings, planned, 5, StatisticsWith(c.maximum, c.minimum), c.force);
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_EQ(settings.effectiveUppers[0], c.newUpper) << c.name;
        EXPECT_EQ(settings.effectiveLowers[0], c.newLower) << c.name;
        // A manual range is never touched.
        EXPECT_EQ(settings.effectiveUppers[5], c.upper) << c.name;
        EXPECT_EQ(planned, 20u);
    }
}

TEST(GraphConfigurationTest, AutoScaleRaisesThePlannedCount) {
    SaltaroSettings settings;
    // With every metric manual only the jump count can change anything: 20 jumps within 20 planned
    // is no change, while 21 raises planned to 21 and returns true.
    settings.graphRangeTypes = {3, 3, 3, 3, 3, 3};
    uint32_t planned = 20;
    EXPECT_FALSE(
        GraphConfiguration::AutoScaleUpdate(settings, planned, 20, StatisticsWith(1, 0), false));
    EXPECT_TRUE(
        GraphConfiguration::AutoScaleUpdate(settings, planned, 21, StatisticsWith(1, 0), false));
    EXPECT_EQ(planned, 21u);
}

}  // namespace
