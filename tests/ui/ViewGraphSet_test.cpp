/*
 * Tests ViewGraphSet, which draws each metric's graph over a static layer and keeps the plotted
 * series, so that a change of axis limits can be redrawn in place instead of by a new layout and
 * replot. The fixture fills a document with every graph shown and auto-scaled, lays the graphs out
 * over a 1000 by 700 image, and adds jumps whose drifting times keep moving the ranges. The tests
 * compare an in-place redraw with a full replot pixel by pixel, check when the series allows an
 * in-place redraw, and check how NaN limits count as changes.
 */
#include "ui/ViewGraphSet.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "ViewTestSupport.h"
#include "ui/GraphConfiguration.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// A document with every graph shown and auto-scaled, and its graphs laid out on a layer.
class ViewGraphSetTest : public ::testing::Test {
protected:
    ViewGraphSetTest() : document(shell) {
        document.settings.measureCount = 40;
        // The planned count is what AutoScaleUpdate receives in AddJump, and NoteRescale gets it
        // too.
        document.plannedJumpCount = 40;
        for (std::size_t k = 0; k < MetricCatalogue::kMetricCount; ++k) {
            document.settings.graphFlags[k] = true;
            document.settings.graphRangeTypes[k] = SaltaroSettings::kRangeAutoScale;
        }
        document.settings.graphCount = MetricCatalogue::kMetricCount;
        staticLayer.fill(Qt::white);
    }

    void LayOut(ViewGraphSet& graphs) {
        MetricCatalogue::PerMetric<bool> shown{};
        shown.fill(true);
        const ViewLayout::Result layout =
            ViewLayout::Compute({0, 0, kWidth, kHeight}, shown, true, true);
        // Any problem Layout reports through the callback fails the test.
        ASSERT_TRUE(graphs.Layout(shown, layout, &staticLayer, [](const char* text) {
            ADD_FAILURE() << text;
        }));
        graphs.ResetPlots();
    }

    // Adds one jump of drifting times (microseconds, no whole milliseconds) and widens the
    // ranges; true when the ranges changed.
    bool AddJump(uint32_t n) {
        // Contact of about 180 ms and flight of about 420 ms, shifted by a few microseconds per
        // jump: n = 1 adds 180014 then 419992, so the statistics drift and the auto-scaled limits
        // keep moving.
        now += 180000 + 13 * n + n % 3;
        document.record.AddTime(now);
        now += 420000 - 7 * n - n % 5;
        document.record.AddTime(now);
        int32_t error = 0;
        // Statistics are recomputed over all jumps before AutoScaleUpdate reads them; the error
        // code is not checked.
        document.record.CalcStatistics(document.statistics, error);
        return GraphConfiguration::AutoScaleUpdate(document.settings, document.plannedJumpCount,
                                                   document.record.GetJumpCount(),
                                                   document.statistics, false);
    }

    JumpMetrics Metrics(uint32_t jump) const {
        JumpMetrics metrics;
        int32_t error = 0;
        EXPECT_TRUE(document.record.GetJumpMetrics(jump, metrics, error));
        return metrics;
    }

    RecordingShell shell;
    CSaltaroQmDoc document;
    QImage staticLayer{kWidth, kHeight, QImage::Format_RGB32};
    uint32_t now = 400000;
};

// Drawn in place after every rescale, the graphs hold what a full layout and replot of every
// jump draws, for every metric.
TEST_F(ViewGraphSetTest, RescaledInPlaceEqualsAFullReplot) {
    document.record.AddTime(0);
    document.record.AddTime(now);
    ViewGraphSet graphs(document);
    LayOut(graphs);
    int inPlace = 0;
    for (uint32_t n = 1; n <= 60; ++n) {
        // The limits, plan and jump count are taken before AddJump, so NoteRescale gets the limits
        // the graphs were drawn with.
        const auto uppers = document.settings.effectiveUppers;
        const auto lowers = document.settings.effectiveLowers;
        const uint32_t planned = document.plannedJumpCount;
        const uint32_t jumps = document.record.GetJumpCount();
        if (AddJump(n)) {
            graphs.NoteRescale(uppers, lowers, planned, false);
        }
        const JumpMetrics metrics = Metrics(n);
        if (graphs.IsRescaleInPlacePending()) {
            // An in-place redraw needs a series that runs in order up to jump n, the one being
            // added.
            ASSERT_TRUE(graphs.SeriesReach(jumps + 1));
            // The new jump's metrics are drawn with the rescaled series; frame rectangles are not
            // needed here.
            graphs.RescaleInPlace({&metrics, 1}, [](const QRect&) {});
            ++inPlace;
        } else {
            graphs.PlotJump(n, metrics);
        }
        // Both paths must leave exactly n jumps in the series.
        EXPECT_EQ(graphs.SeriesJumps(), n);
    }
    ASSERT_GT(inPlace, 0) << "the drifting series widens the ranges";
    // A second set on a fresh white layer is laid out once with the final limits and plots all 60
    // jumps in order.
    ViewGraphSet replotted(document);
    QImage otherLayer = staticLayer.copy();
    otherLayer.fill(Qt::white);
    MetricCatalogue::PerMetric<bool> shown{};
    shown.fill(true);
    ASSERT_TRUE(replotted.Layout(shown,
                                 ViewLayout::Compute({0, 0, kWidth, kHeight}, shown, true, true),
                                 &otherLayer, [](const char*) {}));
    replotted.ResetPlots();
    for (uint32_t n = 1; n <= 60; ++n) {
        replotted.PlotJump(n, Metrics(n));
    }
    for (int k = 0; k < static_cast<int>(MetricCatalogue::kMetricCount); ++k) {
        // The layers are compared as whole images; xAdvance must match too, or a later jump would
        // land elsewhere.
        EXPECT_TRUE(graphs.Graph(k).DataLayer() == replotted.Graph(k).DataLayer()) << k;
        EXPECT_TRUE(graphs.Graph(k).FrameLayer() == replotted.Graph(k).FrameLayer()) << k;
        EXPECT_EQ(graphs.PlotStateOf(k).xAdvance, replotted.PlotStateOf(k).xAdvance) << k;
    }
}

// A jump plotted out of order (a replot from the middle) leaves the series unusable for an
// in-place redraw; a forced update always lays out anew.
TEST_F(ViewGraphSetTest, InPlaceOnlyForSeriesInOrderAndUnforcedUpdates) {
    document.record.AddTime(0);
    document.record.AddTime(now);
    AddJump(1);
    AddJump(2);
    ViewGraphSet graphs(document);
    LayOut(graphs);
    graphs.PlotJump(1, Metrics(1));
    EXPECT_TRUE(graphs.SeriesReach(1));
    EXPECT_TRUE(graphs.SeriesReach(2));
    EXPECT_FALSE(graphs.SeriesReach(3));
    // Plotting jump 1 again steps back in the series; after that even jump 2 in order leaves it
    // unusable.
    graphs.PlotJump(1, Metrics(1));
    graphs.PlotJump(2, Metrics(2));
    EXPECT_FALSE(graphs.SeriesReach(2));
    EXPECT_TRUE(graphs.MatchSettings());
    // Hiding one graph makes the laid-out set differ from the settings.
    document.settings.graphFlags[2] = false;
    EXPECT_FALSE(graphs.MatchSettings());

    const auto uppers = document.settings.effectiveUppers;
    const auto lowers = document.settings.effectiveLowers;
    // An unforced rescale marks an in-place redraw pending; a forced one clears it, and so does
    // ResetPlots.
    graphs.NoteRescale(uppers, lowers, document.plannedJumpCount, false);
    EXPECT_TRUE(graphs.IsRescaleInPlacePending());
    graphs.NoteRescale(uppers, lowers, document.plannedJumpCount, true);
    EXPECT_FALSE(graphs.IsRescaleInPlacePending());
    graphs.ResetPlots();
    EXPECT_FALSE(graphs.IsRescaleInPlacePending());
}

// A limit that stays NaN is no change (compared bit by bit); one that becomes NaN is.
TEST_F(ViewGraphSetTest, ANaNLimitCountsAsChangedOnlyWhenItWasNotNaNBefore) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    document.record.AddTime(0);
    document.record.AddTime(now);
    AddJump(1);
    ViewGraphSet graphs(document);
    LayOut(graphs);
    graphs.PlotJump(1, Metrics(1));
    struct Case {
        const char* what;
        float before;
        float after;
        bool redrawn;
    };
    const Case cases[] = {{"NaN stays NaN", nan, nan, false},
                          {"a number becomes NaN", 0.5f, nan, true},
                          {"unchanged number", 0.5f, 0.5f, false}};
    for (const Case& c : cases) {
        // Only upper limit 0 is varied; each case starts from the limits the case before it left.
        auto uppers = document.settings.effectiveUppers;
        uppers[0] = c.before;
        document.settings.effectiveUppers[0] = c.after;
        graphs.NoteRescale(uppers, document.settings.effectiveLowers, document.plannedJumpCount,
                           false);
        int framesRedrawn = 0;
        // No new jumps are passed, so only frames and the existing series can be redrawn; the
        // returned region and the callback count both show whether anything changed.
        const QRegion changed = graphs.RescaleInPlace({}, [&](const QRect&) {
            ++framesRedrawn;
        });
        EXPECT_EQ(!changed.isEmpty(), c.redrawn) << c.what;
        EXPECT_EQ(framesRedrawn > 0, c.redrawn) << c.what;
    }
}

}  // namespace
