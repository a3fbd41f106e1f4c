/*
 * Tests the statistics panel in two layers: the pure StatisticsPanelLayout functions (geometry,
 * list order, cell text) and CStatisticsPanel's painted output on a 1000 × 700 white image. The
 * render fixture lays the panel out with its area starting at y 470. It fills a
 * CJumpMeasuredSorter with synthetic jumps, optionally sorts them, and paints headings, list or
 * statistics. Checks read single pixels or count coloured pixels inside cell borders. The last
 * test compares one-row clipped paints against an unclipped one.
 */
#include "ui/CStatisticsPanel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "app/model/SaltaroSettings.h"
#include "measurement/CJumpMeasuredSorter.h"
#include "measurement/TrialScoreRule.h"
#include "tests/ui/ViewTestSupport.h"

namespace {

using StatisticsPanelLayout::CellRect;
using StatisticsPanelLayout::Geometry;

TEST(StatisticsPanelLayoutTest, GeometryOfTheLayoutExample) {
    // Client 1000 x 700, statistics top 470: c = 71, x0 = 500 - 250, h = 230 / 11.
    const Geometry stats = StatisticsPanelLayout::Compute(0, 0, 1000, 700, 470, true, 8);
    EXPECT_EQ(stats.left, 250);
    EXPECT_EQ(stats.columnWidth, 71);
    // 230 / 11 rounds down to 20. With 10 rows, the panel ends at 470 + 10 × 20 = 670.
    EXPECT_EQ(stats.rowHeight, 20);
    EXPECT_EQ(stats.rowCount, 10);
    // Right is 250 + 7 × 71 = 747.
    EXPECT_EQ(stats.Right(), 747);
    EXPECT_EQ(stats.Bottom(), 670);
    // Cell takes (row, column). Column 1 starts at 250 + 71 = 321 and row 2 at 470 + 2 × 20 = 510,
    // and each cell spans one column and one row.
    EXPECT_EQ(stats.Cell(2, 1), (CellRect{321, 510, 392, 530}));

    struct ListCase {
        int rows, rowHeight, rowCount;
    };
    // In list mode, the expected values fit a row height of 230 / (rows + 3) rounded down, with
    // rows + 2 rows in all. For example, 10 rows give 230 / 13 = 17, and 255 rows give a height of
    // 0.
    for (ListCase c :
         {ListCase{8, 20, 10}, ListCase{10, 17, 12}, ListCase{1, 57, 3}, ListCase{255, 0, 257}}) {
        const Geometry list = StatisticsPanelLayout::Compute(0, 0, 1000, 700, 470, false, c.rows);
        EXPECT_EQ(list.rowHeight, c.rowHeight) << c.rows;
        EXPECT_EQ(list.rowCount, c.rowCount) << c.rows;
        // Data rows start at row 2, so the last data row, 2 + rows − 1, starts rows + 1 row
        // heights below 470.
        EXPECT_EQ(list.Cell(2 + c.rows - 1, 6).top, 470 + (c.rows + 1) * c.rowHeight);
    }
}

TEST(StatisticsPanelLayoutTest, ListReadsForwardOrBackward) {
    struct Case {
        const char* name;
        std::size_t rows;
        uint8_t order;
        std::vector<int> shown;  // -1: empty row
    };
    // Order 1 reads from the first jump, while orders 0 and 2 read from the last. Rows past the
    // number of jumps map to no position.
    const Case cases[] = {
        {"3 jumps on 8 rows", 3, 1, {0, 1, 2, -1, -1, -1, -1, -1}},
        {"10 jumps descending", 10, 2, {9, 8, 7, 6, 5, 4, 3, 2}},
        {"10 jumps ascending", 10, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"order type 0 reads from the end", 2, 0, {1, 0, -1, -1, -1, -1, -1, -1}},
        {"empty list", 0, 1, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::vector<int> shown;
        for (int i = 0; i < 8; ++i) {
            const auto position = StatisticsPanelLayout::ListPosition(i, c.rows, c.order);
            shown.push_back(position ? static_cast<int>(*position) : -1);
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    // Only a first argument of 1 passes the column through; 0 and 2 give column 0.
    EXPECT_EQ(StatisticsPanelLayout::HighlightColumn(1, 6), 6);
    EXPECT_EQ(StatisticsPanelLayout::HighlightColumn(0, 6), 0);
    EXPECT_EQ(StatisticsPanelLayout::HighlightColumn(2, 3), 0);
}

TEST(StatisticsPanelLayoutTest, StatisticsCellFormats) {
    // For metric 3, entries 0, 2 and 5 are scaled by 100, entries 3 and 6 print as integers, and
    // the rest keep three decimals. So 0.35 becomes 35.000, but 0.02 stays 0.020.
    JumpStatistics height{0.35, 0.02, 0.41, 7.0, 3.456789, 0.3065625, 2.0, 1.0};
    const char* expected[8] = {"35.000", "0.020", "41.000", "7", "3.457", "30.656", "2", "1.000"};
    for (int e = 0; e < 8; ++e) {
        EXPECT_EQ(StatisticsPanelLayout::StatisticsText(3, e, height), expected[e]) << e;
    }
    // Other metrics are not scaled.
    EXPECT_EQ(StatisticsPanelLayout::StatisticsText(1, 0, height), "0.350");
    EXPECT_EQ(StatisticsPanelLayout::StatisticsText(5, 2, {0, 0, 721.77075, 1, 1, 0, 1, 1}),
              "721.771");
    // A measurement without jumps.
    const JumpStatistics zero{};
    // Zeroed statistics still print: 0.000 for a decimal entry and 0 for a count.
    EXPECT_EQ(StatisticsPanelLayout::StatisticsText(2, 0, zero), "0.000");
    EXPECT_EQ(StatisticsPanelLayout::StatisticsText(2, 3, zero), "0");
}

TEST(StatisticsPanelLayoutTest, ListCellFormats) {
    // The values follow columns 1 to 6, then the jump number for column 0. Columns 3 and 4 are
    // scaled by 100 (0.5 becomes 50.000), and the others print as given.
    const MeasuredRow row{{0.25, 0.5, 0.5, 0.3065625, 1.22625, 721.77075}, 12};
    const char* expected[7] = {"12", "0.250", "0.500", "50.000", "30.656", "1.226", "721.771"};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(StatisticsPanelLayout::ListText(column, row), expected[column]) << column;
    }
}

// Renders the panel of the layout example into a white image.
class StatisticsPanelRenderTest : public ::testing::Test {
protected:
    // Lays the panel out afresh on each call, then paints only the requested parts onto a clean
    // white image.
    QImage Render(bool headings, bool values) {
        QImage image(1000, 700, QImage::Format_RGB32);
        image.fill(Qt::white);
        panel.Layout(settings, 0, 0, 1000, 700, 470);
        QPainter painter(&image);
        if (headings) {
            panel.PaintHeadings(painter);
        }
        if (values) {
            panel.PaintList(painter, sorter, rule);
        }
        return image;
    }

    // Jump n gets a contact time of 0.2 + 0.01 n s and a power of 1000 − 10 × (n mod 4). Powers
    // therefore cycle 990, 980, 970, 1000, so sorting by power does not follow jump order.
    void FillSorter(int jumps) {
        for (int n = 1; n <= jumps; ++n) {
            MeasuredRow row;
            row.jumpNumber = static_cast<uint32_t>(n);
            row.contactTime = 0.2 + 0.01 * n;
            row.flightTime = 0.5;
            row.ratio = 0.4;
            row.height = 0.3;
            row.rjIndex = 1.5;
            row.power = 1000.0 - 10.0 * (n % 4);
            sorter.rows.push_back(row);
        }
    }

    // FillSorter, then the list sorted by one item in the given order.
    void FillSorted(int jumps, uint8_t orderType, uint8_t sortItem) {
        FillSorter(jumps);
        sorter.orderType = orderType;
        // sortFlag 1 turns sorting on, and a failed Sort fails the test.
        sorter.sortFlag = 1;
        sorter.sortItem = sortItem;
        int32_t error = 0;
        ASSERT_TRUE(sorter.Sort(error));
    }

    SaltaroSettings settings;
    CJumpMeasuredSorter sorter;
    TrialScoreRule rule;
    CStatisticsPanel panel;
};

// The pixel's colour without its alpha byte.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST_F(StatisticsPanelRenderTest, GridLinesEndShortOfTheirEndPixel) {
    const QImage image = Render(true, false);
    const Geometry& g = panel.Geometry();
    const QRgb black = 0;
    // Vertical lines at all 8 column edges reach Bottom − 1, and horizontal lines at all 11 row
    // edges reach Right − 1.
    for (int j = 0; j <= 7; ++j) {
        const int x = g.left + j * g.columnWidth;
        EXPECT_EQ(At(image, x, g.top), black) << j;
        EXPECT_EQ(At(image, x, g.Bottom() - 1), black) << j;
    }
    for (int i = 0; i <= 10; ++i) {
        const int y = g.top + i * g.rowHeight;
        EXPECT_EQ(At(image, g.left + 3, y), black) << i;
        EXPECT_EQ(At(image, g.Right() - 1, y), black) << i;
    }
    // The bottom-right corner is the end pixel of both lines through it.
    EXPECT_EQ(At(image, g.Right(), g.Bottom()), 0xFFFFFFu);
    // Above the top line, nothing is drawn at the right edge either.
    EXPECT_EQ(At(image, g.Right(), g.top - 1), 0xFFFFFFu);
}

// Pixels of a cell's inside (the border left out) whose colour passes the test.
template <typename Test>
int CountInside(const QImage& image, const CellRect& cell, Test test) {
    int count = 0;
    for (int y = cell.top + 1; y < cell.bottom; ++y) {
        for (int x = cell.left + 1; x < cell.right; ++x) {
            count += test(QColor(image.pixel(x, y))) ? 1 : 0;
        }
    }
    return count;
}

bool IsRed(const QColor& c) {
    // Strong red with weak green and blue, so black text and the yellow fill are not counted.
    return c.red() > 200 && c.green() < 120 && c.blue() < 120;
}

TEST_F(StatisticsPanelRenderTest, SortedFirstRowIsYellowWithTheSortedMetricInRed) {
    settings.statisticsType = SaltaroSettings::kListMeasured;
    // Sorted descending by item 6, power, so the first row is one of the 1000-power jumps, 4 or 8.
    FillSorted(9, 2, 6);
    const QImage image = Render(true, true);
    const Geometry& g = panel.Geometry();
    for (int column = 0; column < 7; ++column) {
        const CellRect cell = g.Cell(2, column);
        // The yellow fill is sampled just inside the cell's border.
        EXPECT_EQ(At(image, cell.left + 2, cell.top + 2), qRgb(255, 255, 0) & 0xFFFFFF) << column;
        // Outline from (left, top) to (right, bottom) inclusive.
        EXPECT_EQ(At(image, cell.right, cell.bottom), 0u) << column;
        EXPECT_EQ(At(image, cell.left, cell.bottom), 0u) << column;
        // Red ink appears only in the sorted column 6 and in none of the other six.
        const int red = CountInside(image, cell, IsRed);
        if (column == 6) {
            EXPECT_GT(red, 5);
        } else {
            EXPECT_EQ(red, 0) << column;
        }
    }
    // The second row is not highlighted.
    const CellRect second = g.Cell(3, 1);
    EXPECT_EQ(At(image, second.left + 2, second.top + 2), 0xFFFFFFu);
}

// Jumps the rule leaves out keep their rows, in grey with the number in parentheses.
TEST_F(StatisticsPanelRenderTest, JumpsThatAreNotScoredAreGreyWithTheirNumberInParentheses) {
    settings.statisticsType = SaltaroSettings::kListMeasured;
    FillSorter(5);
    sorter.rows[1].contactTime = 0.010;  // a double contact
    sorter.rows[2].flightTime = 0.099;   // a stumble
    sorter.orderType = 1;
    // Jump 1 is skipped, and the test expects the default rule to also leave out jumps 2 and 3 for
    // their short contact and flight.
    rule.skippedJumps = 1;
    const QImage image = Render(false, true);
    const Geometry& g = panel.Geometry();
    // Scored rows carry dark ink, while unscored rows must show mid-grey ink instead.
    auto dark = [](const QColor& c) { return c.lightness() < 60; };
    auto grey = [](const QColor& c) { return c.lightness() >= 60 && c.lightness() < 200; };
    // The inked columns of a cell, left to right.
    auto inkedWidth = [&image](const CellRect& cell) {
        int first = cell.right;
        int last = cell.left;
        for (int y = cell.top + 1; y < cell.bottom; ++y) {
            for (int x = cell.left + 1; x < cell.right; ++x) {
                if (QColor(image.pixel(x, y)) != QColor(Qt::white)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        // The span from the leftmost to the rightmost non-white pixel inside the border.
        return last - first;
    };
    const bool scored[5] = {false, false, false, true, true};
    for (int jump = 0; jump < 5; ++jump) {
        for (int column = 0; column < 7; ++column) {
            const CellRect cell = g.Cell(2 + jump, column);
            EXPECT_EQ(CountInside(image, cell, dark) > 0, scored[jump])
                << "jump " << jump + 1 << " column " << column;
            if (!scored[jump]) {
                EXPECT_GT(CountInside(image, cell, grey), 5) << "jump " << jump + 1;
            }
        }
        // One digit each: the parentheses make a number wider.
        const int width = inkedWidth(g.Cell(2 + jump, 0));
        if (scored[jump]) {
            // A scored single digit is narrower than jump 1's number, which is unscored and so
            // drawn with parentheses.
            EXPECT_LT(width, inkedWidth(g.Cell(2, 0))) << "jump " << jump + 1;
        }
    }
    SaveRendered(image, "list-not-scored.png");
}

TEST_F(StatisticsPanelRenderTest, NoHighlightWithoutSorting) {
    settings.statisticsType = SaltaroSettings::kListMeasured;
    FillSorter(3);
    sorter.orderType = 1;
    // A sort item is set but sorting is off, so no yellow row should appear.
    sorter.sortFlag = 0;
    sorter.sortItem = 6;
    const QImage image = Render(false, true);
    const Geometry& g = panel.Geometry();
    auto isYellow = [](const QColor& c) { return c == QColor(255, 255, 0); };
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(CountInside(image, g.Cell(2, column), isYellow), 0) << column;
    }
    // Rows without data stay empty: row 4 (screen row 5) has nothing in it.
    auto inked = [](const QColor& c) { return c != QColor(Qt::white); };
    // Three jumps fill rows 2 to 4.
    EXPECT_GT(CountInside(image, g.Cell(4, 0), inked), 0);
    EXPECT_EQ(CountInside(image, g.Cell(5, 0), inked), 0);
}

// Rows wholly outside the clip are not drawn at all. Any one-pixel strip across the panel must
// still come out exactly as an unclipped paint leaves it, also where tall glyphs reach beyond
// their row.
TEST_F(StatisticsPanelRenderTest, EveryClippedStripMatchesTheUnclippedPaint) {
    struct Case {
        const char* name;
        uint8_t statisticsType;
        int32_t fontPoint;
    };
    // A 40-point font makes glyphs taller than a row, so they spill into the neighbouring strips.
    const Case cases[] = {{"statistics", SaltaroSettings::kListStatistics, 10},
                          {"statistics, tall glyphs", SaltaroSettings::kListStatistics, 40},
                          {"list", SaltaroSettings::kListMeasured, 10},
                          {"list, tall glyphs", SaltaroSettings::kListMeasured, 40}};
    JumpStatisticsSet statistics;
    for (std::size_t k = 0; k < statistics.size(); ++k) {
        // Each metric's values are offset by k, so the cells do not all hold the same text.
        statistics[k] = {0.25 + k, 0.012, 0.75 + k, 12.0, 4.125, 0.125 + k, 3.0, 1.5};
    }
    FillSorted(9, 1, 2);
    for (const Case& c : cases) {
        settings.statisticsType = c.statisticsType;
        settings.statisticsFontPoint = c.fontPoint;
        // Each call lays out and paints on a fresh white image, clipped or not.
        const auto paint = [&](const QRect* clip) {
            QImage image(1000, 700, QImage::Format_RGB32);
            image.fill(Qt::white);
            panel.Layout(settings, 0, 0, 1000, 700, 470);
            QPainter painter(&image);
            if (clip != nullptr) {
                painter.setClipRect(*clip);
            }
            if (panel.IsStatisticsMode()) {
                panel.PaintStatistics(painter, statistics);
            } else {
                panel.PaintList(painter, sorter);
            }
            return image;
        };
        const QImage whole = paint(nullptr);
        int differing = 0;
        // Strips start at 440, above the panel top at 470, to catch ink that reaches above the
        // first row.
        for (int y = 440; y < 700; ++y) {
            const QRect strip(0, y, 1000, 1);
            if (paint(&strip).copy(strip) != whole.copy(strip)) {
                ADD_FAILURE() << c.name << ": strip at y " << y;
                // Stops after three differing strips per case to keep the failure output short.
                if (++differing == 3) {
                    break;
                }
            }
        }
    }
}

}  // namespace
