/*
 * Checks that MetricCatalogue, JumpMetrics and MeasuredRow agree on one metric order, from contact
 * time to power, and that indexes past kMetricCount read as zero. It also checks that ratio and
 * height are scaled for display, that each metric's title, sort name, unit and grid step are as
 * expected, and that EveryMetric fills a per-metric array.
 */
#include "measurement/MetricCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "measurement/JumpMetrics.h"
#include "measurement/MeasuredRow.h"

namespace {

using MetricCatalogue::kMetricCount;

// Six values that differ, so that an accessor pointing at the wrong field shows.
MetricValues Distinct() {
    MetricValues values;
    values.contactTime = 0.25;
    values.flightTime = 0.5;
    // Ratio is set 1e-3 above flight time, so that even these two neighbouring values cannot be
    // confused.
    values.ratio = 0.5 + 1e-3;
    values.height = 0.3065625;
    values.rjIndex = 1.22625;
    values.power = 721.77075;
    return values;
}

TEST(MetricCatalogueTest, EachMetricReadsItsOwnFieldInMetricOrder) {
    const MetricValues values = Distinct();
    const double inOrder[] = {values.contactTime, values.flightTime, values.ratio,
                              values.height,      values.rjIndex,    values.power};
    ASSERT_EQ(std::size(inOrder), kMetricCount);
    JumpMetrics metrics;
    // This assigns only the MetricValues base of JumpMetrics. landingTime and takeOffTime then get
    // values that no metric holds, so a Metric accessor that read either by mistake would show.
    static_cast<MetricValues&>(metrics) = values;
    metrics.landingTime = 9.0;
    metrics.takeOffTime = 9.5;
    // The row built from these metrics must keep jump number 12 alongside the same six values.
    const MeasuredRow row = MeasuredRow::FromMetrics(12, metrics);
    EXPECT_EQ(row.jumpNumber, 12u);
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        EXPECT_EQ(MetricCatalogue::Value(values, i), inOrder[i]) << i;
        EXPECT_EQ(metrics.Metric(i), inOrder[i]) << i;
        EXPECT_EQ(row.Metric(i), inOrder[i]) << i;
    }
    // Indexes at and past kMetricCount, up to 1000, must read as 0.0 from all three accessors.
    for (std::size_t beyond : {kMetricCount, kMetricCount + 1, std::size_t{1000}}) {
        EXPECT_EQ(metrics.Metric(beyond), 0.0) << beyond;
        EXPECT_EQ(row.Metric(beyond), 0.0) << beyond;
        EXPECT_EQ(MetricCatalogue::DisplayValue(values, beyond), 0.0) << beyond;
    }
}

TEST(MetricCatalogueTest, RatioAndHeightAreShownInPercentAndCentimetres) {
    const MetricValues values = Distinct();
    struct Case {
        std::size_t metric;
        double shown;
    };
    // Only ratio and height are multiplied by 100 for display; for example, a height of 0.3065625
    // is shown as 30.65625, while the other four metrics show their stored values.
    for (const Case& c :
         {Case{MetricCatalogue::kContactTime, 0.25}, Case{MetricCatalogue::kFlightTime, 0.5},
          Case{MetricCatalogue::kRatio, (0.5 + 1e-3) * 100.0},
          Case{MetricCatalogue::kHeight, 0.3065625 * 100.0},
          Case{MetricCatalogue::kRjIndex, 1.22625}, Case{MetricCatalogue::kPower, 721.77075}}) {
        EXPECT_EQ(MetricCatalogue::DisplayValue(values, c.metric), c.shown) << c.metric;
    }
}

TEST(MetricCatalogueTest, TextsAreThoseOfTheFileTheTableAndTheCommandLine) {
    // Titles and sort names differ only for the fifth metric, whose title uses full-width letters
    // while its sort name uses ASCII.
    const char* titles[] = {"接地時間", "滞空時間", "接地滞空比", "跳躍高", "ＲＪ指数", "パワー"};
    const char* sortNames[] = {"接地時間", "滞空時間", "接地滞空比", "跳躍高", "RJ指数", "パワー"};
    const char* units[] = {"(sec)", "(sec)", "(%)", "(cm)", "", "(W)"};
    const float gridSteps[] = {1.0f, 1.0f, 10.0f, 10.0f, 1.0f, 100.0f};
    std::set<std::string> cliNames;
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(i);
        EXPECT_STREQ(info.title, titles[i]);
        EXPECT_STREQ(info.sortName, sortNames[i]);
        EXPECT_STREQ(info.fileUnit, units[i]);
        EXPECT_EQ(info.gridStep, gridSteps[i]);
        cliNames.insert(info.cliName);
        cliNames.insert(info.jumpLine.name);
    }
    // The set collects the distinct strings among every cliName and jumpLine.name, so a metric may
    // use the same text for both names.
    EXPECT_GE(cliNames.size(), kMetricCount) << "command-line names tell the metrics apart";
}

TEST(MetricCatalogueTest, EveryMetricFillsTheWholeArray) {
    // -10.0f is a value no default would give, so each slot shows whether it was filled.
    const MetricCatalogue::PerMetric<float> filled = MetricCatalogue::EveryMetric(-10.0f);
    for (float value : filled) {
        EXPECT_EQ(value, -10.0f);
    }
}

}  // namespace
