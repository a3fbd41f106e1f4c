/*
 * Checks ViewLayout::Compute, which splits a window rectangle into graph slots stacked in metric
 * order, a current-value panel and the top of the statistics table, and checks the three
 * current-value cells and the countdown text height.
 */
#include "ui/ViewLayout.h"

#include <gtest/gtest.h>

using ViewLayout::Rect;

namespace {

constexpr MetricCatalogue::PerMetric<bool> kAllShown{true, true, true, true, true, true};
constexpr MetricCatalogue::PerMetric<bool> kNoneShown{};

TEST(ViewLayoutTest, ExampleOfSixGraphsWithPanelAndStatistics) {
    const ViewLayout::Result layout = ViewLayout::Compute({0, 0, 1000, 700}, kAllShown, true, true);
    ASSERT_EQ(layout.graphs.size(), 6u);
    struct Expected {
        int y, height, plotHeight;
    };
    // Slots are 60 high from y = 30 and the last is 80, while every plot area stays 34 high.
    const Expected expected[6] = {{30, 60, 34},  {90, 60, 34},  {150, 60, 34},
                                  {210, 60, 34}, {270, 60, 34}, {330, 80, 34}};
    for (int j = 0; j < 6; ++j) {
        const auto& g = layout.graphs[j];
        EXPECT_EQ(g.metric, j);
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, expected[j].y) << j;
        EXPECT_EQ(g.width, 1000);
        EXPECT_EQ(g.height, expected[j].height) << j;
        // 120 of the 1000 pixels lie outside the plot area of each graph.
        EXPECT_EQ(g.plotWidth, 880);
        EXPECT_EQ(g.plotHeight, expected[j].plotHeight);
        EXPECT_EQ(g.last, j == 5);
    }
    // The panel spans x 200 to 800 of the 1000-wide window.
    EXPECT_EQ(layout.currentValuePanel, (Rect{200, 406, 800, 455}));
    EXPECT_EQ(layout.statisticsTop, 470);
}

TEST(ViewLayoutTest, ShownGraphsTakeTheSlotsInMetricOrder) {
    // Flight time and power on, no statistics: g = 630, slot = 630 / 3 = 210.
    const MetricCatalogue::PerMetric<bool> shown{false, true, false, false, false, true};
    const ViewLayout::Result layout = ViewLayout::Compute({0, 0, 800, 700}, shown, true, false);
    ASSERT_EQ(layout.graphs.size(), 2u);
    EXPECT_EQ(layout.graphs[0].metric, 1);
    EXPECT_EQ(layout.graphs[0].y, 30);
    EXPECT_EQ(layout.graphs[0].height, 210);
    EXPECT_EQ(layout.graphs[1].metric, 5);
    EXPECT_EQ(layout.graphs[1].y, 240);
    // The last slot is 20 higher than the others, as 80 against 60 above.
    EXPECT_EQ(layout.graphs[1].height, 230);
    EXPECT_TRUE(layout.graphs[1].last);
    // On an 800-wide window the panel spans x 160 to 640, the same fifths as 200 to 800 of 1000.
    EXPECT_EQ(layout.currentValuePanel, (Rect{160, 466, 640, 665}));
    EXPECT_EQ(layout.statisticsTop, 680);
}

TEST(ViewLayoutTest, PanelWithoutGraphsSpansTheGraphArea) {
    const ViewLayout::Result layout =
        ViewLayout::Compute({0, 0, 1000, 700}, kNoneShown, true, true);
    EXPECT_TRUE(layout.graphs.empty());
    // From t + 36 to t + 25 + g, g = 420.
    EXPECT_EQ(layout.currentValuePanel, (Rect{200, 36, 800, 445}));
}

TEST(ViewLayoutTest, NothingShownStillPlacesTheTable) {
    const ViewLayout::Result layout =
        ViewLayout::Compute({0, 0, 1000, 700}, kNoneShown, false, true);
    EXPECT_TRUE(layout.graphs.empty());
    // Without the panel flag the panel rectangle is empty, yet statisticsTop stays 470 as when
    // graphs are shown.
    EXPECT_EQ(layout.currentValuePanel, Rect{});
    EXPECT_EQ(layout.statisticsTop, 470);
}

TEST(ViewLayoutTest, CurrentValueCellsAndCountdownHeight) {
    const auto cells = ViewLayout::CurrentValueCells({200, 406, 800, 455});
    // The first two cells are 150 wide each, a quarter of the 600-pixel panel; the third takes the
    // other 300.
    EXPECT_EQ(cells[0], (Rect{200, 406, 350, 455}));
    EXPECT_EQ(cells[1], (Rect{350, 406, 500, 455}));
    EXPECT_EQ(cells[2], (Rect{500, 406, 800, 455}));
    EXPECT_EQ(ViewLayout::CountdownCharHeight(700), 252);  // (2100 / 10) * 120 / 100
    EXPECT_EQ(ViewLayout::CountdownCharHeight(768), 276);  // 230 * 120 / 100
}

}  // namespace
