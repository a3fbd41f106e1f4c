#include "ui/CJumpGraph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGreen = qRgb(0, 225, 0);
const QRgb kGrey = qRgb(227, 227, 227);
const QRgb kBlack = qRgb(0, 0, 0);

QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

QRgb Rgb(QRgb value) {
    return value & 0xFFFFFF;
}

// A graph of the size the view gives a middle graph on a wide window: plot 501 x 60 at (60, 21).
class JumpGraphTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(graph.Create(nullptr, 0, 0, 621, 90, 501, 60)); }

    // Rows of the plot column x that hold a non-white pixel in the data layer.
    std::vector<int> InkRows(int x) const {
        std::vector<int> rows;
        for (int y = 0; y < graph.DataLayer().height(); ++y) {
            if (Pixel(graph.DataLayer(), x, y) != Rgb(kWhite)) {
                rows.push_back(y);
            }
        }
        return rows;
    }

    CJumpGraph graph;
    int advance = 0;
    double carry = 0.0;
};

TEST_F(JumpGraphTest, FrameCornersAreInclusiveAndGreen) {
    ASSERT_TRUE(graph.DrawBackground(1.0f, -1.0f));
    const QImage& frame = graph.FrameLayer();
    // Corners (plot left - 1, plot top) and (plot left + plot width, plot top + plot height).
    for (auto [x, y] : {std::pair{59, 21}, {561, 21}, {59, 81}, {561, 81}}) {
        EXPECT_EQ(Pixel(frame, x, y), Rgb(kGreen)) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{58, 21}, {562, 21}, {59, 20}, {59, 82}, {561, 82}}) {
        EXPECT_EQ(Pixel(frame, x, y), Rgb(kWhite)) << x << "," << y;
    }
}

TEST_F(JumpGraphTest, ZeroLineAtItsOffset) {
    struct Case {
        int offset;
        int row;
    };
    for (Case c : {Case{30, 51}, Case{12, 33}}) {
        graph.SetZeroLineOffset(c.offset);
        ASSERT_TRUE(graph.DrawBackground(1.0f, -1.0f));
        for (int x : {60, 300, 560}) {
            EXPECT_EQ(Pixel(graph.FrameLayer(), x, c.row), Rgb(kGreen)) << x;
        }
        EXPECT_EQ(Pixel(graph.FrameLayer(), 300, c.row - 1), Rgb(kWhite));
        EXPECT_EQ(Pixel(graph.FrameLayer(), 300, c.row + 1), Rgb(kWhite));
    }
    graph.SetZeroLineOffset(CJumpGraph::kNoZeroLine);
    ASSERT_TRUE(graph.DrawBackground(1.0f, -1.0f));
    for (int y = 22; y < 81; ++y) {
        EXPECT_EQ(Pixel(graph.FrameLayer(), 300, y), Rgb(kWhite)) << y;
    }
}

TEST_F(JumpGraphTest, GridOfMinus25To130HasNoLineAtZero) {
    graph.SetZeroLineOffset(CJumpGraph::kNoZeroLine);
    graph.SetGridStep(10.0f);
    ASSERT_TRUE(graph.DrawBackground(130.0f, -25.0f));
    const JumpGraphMath::PlotArea& area = graph.PlotArea();
    std::vector<int> expected;
    for (int v = -20; v <= 120; v += 10) {
        if (v != 0) {
            expected.push_back(
                JumpGraphMath::GridLineY(static_cast<float>(v), -25.0f, 130.0f, area));
        }
    }
    std::vector<int> greyRows;
    for (int y = area.top + 1; y < area.top + area.height; ++y) {
        if (Pixel(graph.FrameLayer(), 300, y) == Rgb(kGrey)) {
            greyRows.push_back(y);
            // Grid lines span the plot width, end pixel excluded (it is the frame's column).
            EXPECT_EQ(Pixel(graph.FrameLayer(), 60, y), Rgb(kGrey));
            EXPECT_EQ(Pixel(graph.FrameLayer(), 560, y), Rgb(kGrey));
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(greyRows, expected);
    EXPECT_EQ(expected.size(), 14u);
    const int zeroRow = JumpGraphMath::GridLineY(0.0f, -25.0f, 130.0f, area);
    EXPECT_EQ(Pixel(graph.FrameLayer(), 300, zeroRow), Rgb(kWhite));
}

TEST_F(JumpGraphTest, GridRefusesAnEmptyRangeButKeepsTheFrame) {
    graph.SetGridStep(1.0f);
    EXPECT_FALSE(graph.DrawBackground(2.0f, 2.0f));
    EXPECT_EQ(Pixel(graph.FrameLayer(), 59, 21), Rgb(kGreen));
    graph.SetGridStep(0.0f);
    EXPECT_TRUE(graph.DrawBackground(2.0f, 2.0f));
}

TEST_F(JumpGraphTest, FirstSegmentIsLevelAtItsOwnValue) {
    ASSERT_TRUE(graph.PlotValue(5.0, 10.0, 0.0, 20, advance, carry, true));
    // x0 = 60 + 0 + 1; offset trunc(5 * 57 / 10) = 28; y = 21 + 2 + 57 - 28.
    for (int x = 61; x < 86; ++x) {
        EXPECT_EQ(InkRows(x), std::vector<int>{52}) << x;
    }
    EXPECT_TRUE(InkRows(86).empty());  // the end pixel belongs to the next segment
    EXPECT_TRUE(InkRows(60).empty());
    EXPECT_EQ(advance, 25);
}

TEST_F(JumpGraphTest, ValuesOutsideTheRangeClampToThePlotEdges) {
    ASSERT_TRUE(graph.PlotValue(25.0, 10.0, 0.0, 20, advance, carry, true));
    EXPECT_EQ(InkRows(61), std::vector<int>{23});  // plot top + 2
    ASSERT_TRUE(graph.PlotValue(-4.0, 10.0, 0.0, 20, advance, carry, false));
    EXPECT_EQ(InkRows(86).front(), 23);  // the segment starts at the clamped previous value
    ASSERT_TRUE(graph.PlotValue(-4.0, 10.0, 0.0, 20, advance, carry, false));
    EXPECT_EQ(InkRows(120), std::vector<int>{80});  // plot top + plot height - 1
}

TEST_F(JumpGraphTest, TwentyJumpsOnWidth501AdvanceExactly25) {
    for (int jump = 1; jump <= 20; ++jump) {
        ASSERT_TRUE(
            graph.PlotValue(jump % 2 ? 2.0 : 8.0, 10.0, 0.0, 20, advance, carry, jump == 1));
        EXPECT_EQ(advance, 25 * jump);
        EXPECT_EQ(carry, 0.0);
    }
    // The last segment ends at plot left + 500 + 1, its end pixel excluded.
    EXPECT_FALSE(InkRows(560).empty());
    EXPECT_TRUE(InkRows(561).empty());
}

TEST_F(JumpGraphTest, SegmentEndPixelIsLeftForTheNextSegment) {
    ASSERT_TRUE(graph.PlotValue(0.0, 10.0, 0.0, 20, advance, carry, true));
    ASSERT_TRUE(graph.PlotValue(10.0, 10.0, 0.0, 20, advance, carry, false));
    // The rising segment runs from (86, 80) towards (111, 23) and stops short of it.
    EXPECT_EQ(Pixel(graph.DataLayer(), 86, 80), Rgb(kBlack));
    EXPECT_EQ(Pixel(graph.DataLayer(), 111, 23), Rgb(kWhite));
    ASSERT_TRUE(graph.PlotValue(10.0, 10.0, 0.0, 20, advance, carry, false));
    EXPECT_EQ(Pixel(graph.DataLayer(), 111, 23), Rgb(kBlack));
}

TEST_F(JumpGraphTest, EqualLimitsWidenByOne) {
    // 3 within 2..4 lies at trunc(1 * 57 / 2) = 28, as 5 within 0..10.
    ASSERT_TRUE(graph.PlotValue(3.0, 3.0, 3.0, 20, advance, carry, true));
    EXPECT_EQ(InkRows(61), std::vector<int>{52});
}

TEST_F(JumpGraphTest, RefusedPlotsDrawNothingAndKeepTheState) {
    struct Case {
        double upper, lower;
        int planned;
    };
    for (Case c : {Case{0.0, 10.0, 20}, Case{10.0, 0.0, 0}, Case{10.0, 0.0, -3}}) {
        EXPECT_FALSE(graph.PlotValue(5.0, c.upper, c.lower, c.planned, advance, carry, true));
    }
    EXPECT_EQ(advance, 0);
    EXPECT_EQ(carry, 0.0);
    for (int x = 0; x < graph.DataLayer().width(); x += 7) {
        EXPECT_TRUE(InkRows(x).empty()) << x;
    }
}

TEST_F(JumpGraphTest, MoreJumpsThanPixelsDrawVerticalSteps) {
    // 500 / 1000 = 0 pixels a jump: the level first point draws nothing, the rise to 10 is a
    // vertical line in column 61 that stops short of its end pixel.
    ASSERT_TRUE(graph.PlotValue(0.0, 10.0, 0.0, 1000, advance, carry, true));
    EXPECT_TRUE(InkRows(61).empty());
    ASSERT_TRUE(graph.PlotValue(10.0, 10.0, 0.0, 1000, advance, carry, false));
    EXPECT_EQ(advance, 0);
    std::vector<int> expected;
    for (int y = 24; y <= 80; ++y) {
        expected.push_back(y);
    }
    EXPECT_EQ(InkRows(61), expected);
    EXPECT_TRUE(InkRows(62).empty());
}

TEST_F(JumpGraphTest, SeriesSelectsThePen) {
    EXPECT_FALSE(graph.SetFgColor(0));
    EXPECT_FALSE(graph.SetFgColor(CJumpGraph::kSeriesCount + 1));  // beyond the last colour
    EXPECT_EQ(graph.Series(), 1);
    ASSERT_TRUE(graph.SetFgColor(2));
    ASSERT_TRUE(graph.PlotValue(5.0, 10.0, 0.0, 20, advance, carry, true));
    EXPECT_EQ(Pixel(graph.DataLayer(), 70, 52), qRgb(225, 0, 0) & 0xFFFFFF);
    // Each series keeps its own last value: series 1's first point is still to come.
    ASSERT_TRUE(graph.SetFgColor(1));
    int otherAdvance = 100;
    double otherCarry = 0.0;
    ASSERT_TRUE(graph.PlotValue(0.0, 10.0, 0.0, 20, otherAdvance, otherCarry, false));
    EXPECT_EQ(Pixel(graph.DataLayer(), 161, 80), Rgb(kBlack));  // last value 0 after Create
}

TEST_F(JumpGraphTest, ClearPlotWhitensTheRightmostColumns) {
    for (int jump = 1; jump <= 20; ++jump) {
        ASSERT_TRUE(graph.PlotValue(5.0, 10.0, 0.0, 20, advance, carry, jump == 1));
    }
    EXPECT_FALSE(graph.ClearPlot(502));
    EXPECT_FALSE(InkRows(540).empty());
    ASSERT_TRUE(graph.ClearPlot(100));  // columns 461..560
    EXPECT_TRUE(InkRows(461).empty());
    EXPECT_FALSE(InkRows(460).empty());
    ASSERT_TRUE(graph.ClearPlot(501));
    EXPECT_TRUE(InkRows(61).empty());
}

TEST_F(JumpGraphTest, LabelsReplaceTheirPreviousTextOnly) {
    ASSERT_TRUE(graph.DrawBackground(1.0f, -1.0f));
    auto inkIn = [&](const QRect& r) {
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                count += Pixel(graph.FrameLayer(), x, y) != Rgb(kWhite);
            }
        }
        return count;
    };
    // "-1234.000 " is 10 units: drawn from 60 - 57.75 = 2 at the plot bottom.
    graph.SetYLabels("-1234.000 ", "1.000 ", "");
    const QRect longLabel(2, 70, 20, 11);
    EXPECT_GT(inkIn(longLabel), 0);
    // A shorter text moves right; the old one's left part must be gone.
    graph.SetYLabels("1.000 ", "", "");
    EXPECT_EQ(inkIn(QRect(2, 70, 20, 11)), 0);
    EXPECT_GT(inkIn(QRect(25, 70, 30, 11)), 0);
    // The empty top text left the top label in place.
    EXPECT_GT(inkIn(QRect(25, 21, 30, 11)), 0);
    // The frame beside the labels is untouched.
    EXPECT_EQ(Pixel(graph.FrameLayer(), 59, 75), Rgb(kGreen));
}

// A label that changes alone is drawn again alone; the frame must then be what a whole new frame
// with the new texts is, whether the text grows, shrinks, empties or runs into the frame line.
TEST(JumpGraphRelabel, EqualsAWholeNewFrame) {
    using JumpGraphMath::LabelSlot;
    struct Labels {
        QString bottom, top, right;
    };
    struct Case {
        const char* name;
        Labels before, after;
    };
    const Case cases[] = {
        {"same width", {"0.182", "0.219", "400"}, {"0.181", "0.221", "400"}},
        {"shorter", {"-1234.000 ", "589.446", "400"}, {"1.2", "589.446", "400"}},
        {"longer", {"1.2", "42.8", "12"}, {"-1234.000 ", "42.86125", "12000"}},
        {"emptied", {"0.182", "0.219", "400"}, {"", "0.219", ""}},
        {"wider than its estimate", {"WWWWWWWW", "0.219", "400"}, {"1", "WWWWWWWW", "WWWW"}},
    };
    const auto draw = [](CJumpGraph& graph, const Labels& labels) {
        graph.SetGridStep(0.05f);
        graph.DrawBackground(0.25f, 0.15f);
        graph.SetYLabels(labels.bottom, labels.top, QString());
        graph.SetXLabels("1", labels.right, QString());
        graph.SetTitle(QString::fromUtf8("接地時間"));
    };
    // One label after the other, or all of them at once.
    for (const bool together : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(together ? "together" : "one by one");
            CJumpGraph relabelled;
            ASSERT_TRUE(relabelled.Create(nullptr, 0, 0, 621, 90, 501, 60));
            draw(relabelled, c.before);
            const QImage beforeImage = relabelled.FrameLayer().copy();
            QRect touched;
            if (together) {
                const CJumpGraph::LabelChange changes[] = {{LabelSlot::YBottom, c.after.bottom},
                                                           {LabelSlot::YTop, c.after.top},
                                                           {LabelSlot::XRight, c.after.right}};
                touched = relabelled.Relabel(changes);
            } else {
                touched = relabelled.Relabel(LabelSlot::YBottom, c.after.bottom);
                touched |= relabelled.Relabel(LabelSlot::YTop, c.after.top);
                touched |= relabelled.Relabel(LabelSlot::XRight, c.after.right);
            }

            CJumpGraph whole;
            ASSERT_TRUE(whole.Create(nullptr, 0, 0, 621, 90, 501, 60));
            draw(whole, c.after);
            EXPECT_TRUE(relabelled.FrameLayer() == whole.FrameLayer()) << c.name;
            // Outside the rectangle returned nothing changed (what the view repaints is enough).
            QImage outside = relabelled.FrameLayer().copy();
            QImage outsideBefore = beforeImage;
            QPainter(&outside).fillRect(touched, Qt::black);
            QPainter(&outsideBefore).fillRect(touched, Qt::black);
            EXPECT_TRUE(outside == outsideBefore) << c.name;
            EXPECT_TRUE(relabelled.Relabel(LabelSlot::YTop, c.after.top).isNull()) << c.name;
        }
    }
}

TEST_F(JumpGraphTest, BlitsCopyLayersToTheirPosition) {
    QImage target(700, 300, QImage::Format_RGB32);
    target.fill(Qt::blue);
    ASSERT_TRUE(graph.Create(&target, 10, 40, 621, 90, 501, 60));
    ASSERT_TRUE(graph.DrawBackground(1.0f, -1.0f));
    graph.BlitFrame();
    EXPECT_EQ(Pixel(target, 10 + 59, 40 + 21), Rgb(kGreen));
    EXPECT_EQ(Pixel(target, 10, 40), Rgb(kWhite));
    EXPECT_EQ(Pixel(target, 9, 40), qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(Pixel(target, 10 + 621, 40), qRgb(0, 0, 255) & 0xFFFFFF);

    QImage other(700, 300, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(graph.PlotValue(5.0, 10.0, 0.0, 20, advance, carry, true));
    QPainter painter(&other);
    graph.BlitData(painter);
    painter.end();
    EXPECT_EQ(Pixel(other, 10 + 61, 40 + 52), Rgb(kBlack));
    EXPECT_EQ(Pixel(other, 10 + 59, 40 + 21), Rgb(kWhite));  // no frame in the data layer
}

}  // namespace
