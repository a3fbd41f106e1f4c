/*
 * Checks that a JumpSeriesColumns summary of a series, drawn by CJumpGraph::DrawSeries, gives the
 * same data-layer pixels as plotting every value one by one through PlotValue. Cases() supplies
 * series, plot sizes, planned counts and ranges. Each test fills a series with Reset then Append,
 * sometimes rescales it with SetScale, and compares whole images, with FirstDifference naming the
 * first pixel that differs. Redraws() drives repeated drawings on one graph, mixed with one-by-one
 * plotting and other changes, and checks each drawing against a fresh whole drawing. It also
 * checks that pixels change only inside LastSeriesChange.
 */
#include "ui/JumpSeriesColumns.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ui/CJumpGraph.h"

namespace {

// Used as input values, in the untidy series and the Redraws NaN case, to see that both drawing
// paths treat them alike.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The plot area in pixels; every helper creates the graph 120 wider and 30 taller around it, so
// layers from different helpers have the same size and can be compared pixel for pixel.
struct Plot {
    int plotWidth;
    int plotHeight;
};

// The graph as the view plotted it before: every value one segment, from the first.
QImage PlottedOneByOne(const std::vector<double>& values, Plot plot, int planned, double upper,
                       double lower) {
    CJumpGraph graph;
    graph.Create(nullptr, 0, 0, plot.plotWidth + 120, plot.plotHeight + 30, plot.plotWidth,
                 plot.plotHeight);
    // Advance and carry are passed by reference, so each PlotValue call continues from where the
    // previous one left them; the last argument is true only for the first value.
    int advance = 0;
    double carry = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        graph.PlotValue(values[i], upper, lower, planned, advance, carry, i == 0);
    }
    // Only the data layer is compared, not the graph's other layers.
    return graph.DataLayer();
}

// The pen defaults to 1; it is set before DrawSeries so a redraw test can pass the pen its graph
// is using.
QImage DrawnByColumns(const JumpSeriesColumns& series, Plot plot, double upper, double lower,
                      int pen = 1) {
    CJumpGraph graph;
    graph.Create(nullptr, 0, 0, plot.plotWidth + 120, plot.plotHeight + 30, plot.plotWidth,
                 plot.plotHeight);
    graph.SetFgColor(pen);
    graph.DrawSeries(series, upper, lower);
    return graph.DataLayer();
}

// Where two layers differ, for a readable failure.
std::string FirstDifference(const QImage& a, const QImage& b) {
    // Rows are scanned top to bottom, so the reported point is the first difference in row order;
    // both images come from the same geometry, so every index is valid in both.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "none";
}

// Calls value with each index from 0 to count - 1, in order.
std::vector<double> Series(int count, const std::function<double(int)>& value) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(value(i));
    }
    return values;
}

struct Case {
    const char* name;
    std::vector<double> values;
    Plot plot;
    int planned;
    double upper;
    double lower;
};

std::vector<Case> Cases() {
    // A fixed seed makes noisy the same on every run; the lambda draws from random in index order.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-0.4, 0.4);
    std::vector<double> noisy = Series(3000, [&](int i) { return 5.0 + i * 0.001 + noise(random); });
    // Rises from 0.2 by 1e-6 a step, reaching 0.209999 at i = 9999, so the whole series stays
    // inside the 0.2 to 0.21 range of its case.
    const std::vector<double> tiring = Series(10000, [](int i) { return 0.2 + i * 1e-6; });
    // Even indices give 8.0 and odd ones 2.0.
    const std::vector<double> zigzag = Series(700, [](int i) { return i % 2 ? 2.0 : 8.0; });
    // 40 of every 50 values are 3.0; the other ten step by 0.5 with i % 7, e.g. i = 45 gives 3.0 +
    // 3 * 0.5 = 4.5.
    const std::vector<double> plateau =
        Series(900, [](int i) { return i % 50 < 40 ? 3.0 : 3.0 + (i % 7) * 0.5; });
    std::vector<double> untidy = noisy;
    // Every 37th value is replaced in turn: i = 0 gives NaN (0 % 3 == 0), i = 37 gives +infinity,
    // i = 74 gives -infinity.
    for (std::size_t i = 0; i < untidy.size(); i += 37) {
        untidy[i] = i % 3 == 0 ? kNaN : (i % 3 == 1 ? kInfinity : -kInfinity);
    }
    // The planned counts set values per column: 10000 over 501 columns is about 20 a column, 40
    // spreads each value over about 12.5 columns, and 1200 against 3000 values appends more than
    // planned.
    return {
        {"many jumps a column, rising", tiring, {501, 60}, 10000, 0.21, 0.2},
        {"many jumps a column, noisy", noisy, {501, 60}, 3000, 9.0, 1.0},
        {"values beyond the range clamp", noisy, {501, 60}, 3000, 6.0, 4.5},
        {"NaN and infinities", untidy, {501, 60}, 3000, 9.0, 1.0},
        {"alternating, a few per column", zigzag, {501, 60}, 700, 10.0, 0.0},
        {"equal rows and a return to the top", plateau, {300, 40}, 1000, 6.0, 3.0},
        {"several columns a jump", zigzag, {501, 60}, 40, 10.0, 0.0},
        {"one column a jump, exactly", zigzag, {501, 60}, 500, 10.0, 0.0},
        {"a planned count below the jumps", noisy, {501, 60}, 1200, 9.0, 1.0},
        {"coinciding limits widen", plateau, {300, 40}, 900, 3.0, 3.0},
        {"a single jump", {4.0}, {501, 60}, 20, 10.0, 0.0},
        {"a single jump in a crowded plot", {4.0}, {501, 60}, 5000, 10.0, 0.0},
        {"two jumps in one column", {4.0, 9.0}, {501, 60}, 5000, 10.0, 0.0},
        {"an inverted range draws nothing", zigzag, {501, 60}, 700, 0.0, 10.0},
    };
}

// For each case, the series is built at the case's planned count and drawn at once, and the result
// must equal plotting every value from the first.
TEST(JumpSeriesColumns, DrawsWhatPlottingEveryValueDrew) {
    for (const Case& c : Cases()) {
        JumpSeriesColumns series;
        series.Reset(c.plot.plotWidth, c.planned);
        for (double value : c.values) {
            series.Append(value);
        }
        const QImage expected = PlottedOneByOne(c.values, c.plot, c.planned, c.upper, c.lower);
        const QImage drawn = DrawnByColumns(series, c.plot, c.upper, c.lower);
        // Whole images are compared; on failure, the case name and first differing pixel are
        // reported.
        EXPECT_TRUE(drawn == expected) << c.name << ": first difference at "
                                       << FirstDifference(drawn, expected);
    }
}

// The columns follow the planned count the graph is given later, as a fresh series would.
TEST(JumpSeriesColumns, RescaledColumnsMatchAFreshSeries) {
    for (const Case& c : Cases()) {
        JumpSeriesColumns series;
        // Built at a planned count of 7, then rescaled after all values are in; the expectation
        // still plots at the case's count, so SetScale must give the columns a series built at
        // that count would have.
        series.Reset(c.plot.plotWidth, 7);
        for (double value : c.values) {
            series.Append(value);
        }
        series.SetScale(c.plot.plotWidth, c.planned);
        const QImage expected = PlottedOneByOne(c.values, c.plot, c.planned, c.upper, c.lower);
        EXPECT_TRUE(DrawnByColumns(series, c.plot, c.upper, c.lower) == expected) << c.name;
    }
}

// After a redraw the graph plots the following jumps one by one where the series left off.
TEST(JumpSeriesColumns, PlottingGoesOnAfterARedraw) {
    const Plot plot{501, 60};
    const int planned = 2000;
    // A sine from 1 to 9, inside the 0.5 to 9.5 range used below.
    const std::vector<double> values =
        Series(1500, [](int i) { return std::sin(i * 0.05) * 4.0 + 5.0; });
    CJumpGraph graph;
    graph.Create(nullptr, 0, 0, plot.plotWidth + 120, plot.plotHeight + 30, plot.plotWidth,
                 plot.plotHeight);
    JumpSeriesColumns series;
    series.Reset(plot.plotWidth, planned);
    for (std::size_t i = 0; i < 1000; ++i) {
        series.Append(values[i]);
    }
    // The first 1000 values are drawn at once; DrawSeries must succeed for its position to be
    // handed on.
    ASSERT_TRUE(graph.DrawSeries(series, 9.5, 0.5));
    // XAdvance and Carry give PlotValue the drawing's position, so the next 500 values continue
    // from it.
    int advance = series.XAdvance();
    double carry = series.Carry();
    for (std::size_t i = 1000; i < values.size(); ++i) {
        graph.PlotValue(values[i], 9.5, 0.5, planned, advance, carry, false);
        series.Append(values[i]);
    }
    // The series kept appending alongside, so its own position must match the graph's after the
    // last value.
    EXPECT_EQ(advance, series.XAdvance());
    EXPECT_EQ(carry, series.Carry());
    EXPECT_TRUE(graph.DataLayer() == PlottedOneByOne(values, plot, planned, 9.5, 0.5))
        << FirstDifference(graph.DataLayer(), PlottedOneByOne(values, plot, planned, 9.5, 0.5));
}

// What a drawing over a drawing changes: the series growing jump by jump, its range following it
// (drawn anew) or staying (plotted one by one), with the planned count, the pen, a refused range
// and a cleared plot coming in between. Every drawing must equal a whole new one, and leave the
// layer as it was outside the area it reports.
struct Redraw {
    // The case name, shown in failure messages.
    const char* name;
    std::function<double(int)> value;
    int count;
    int planned;
    // The range for the jump, and whether the graph draws the series anew for it.
    std::function<std::pair<double, double>(int)> range;
    // True where jump i is drawn with DrawSeries; otherwise it is plotted with PlotValue.
    std::function<bool(int)> drawn;
    // Something else done to the graph or the series before the jump, if anything.
    std::function<void(int, CJumpGraph&, JumpSeriesColumns&)> between;
};

std::vector<Redraw> Redraws() {
    // The between hook for cases that change nothing else.
    const auto never = [](int, CJumpGraph&, JumpSeriesColumns&) {};
    const auto tiring = [](int i) { return 0.2 + i * 1e-4; };
    // Keeps upper 0.001 above the latest tiring value, so every jump raises the range, e.g. i =
    // 100 gives 0.211 over 0.2.
    const auto following = [](int i) { return std::make_pair(0.2 + i * 1e-4 + 0.001, 0.2); };
    // Held by a shared_ptr so each lambda that copies it keeps the one vector alive after Redraws
    // returns.
    auto noise = std::make_shared<std::vector<double>>();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> uniform(1.0, 9.0);
    for (int i = 0; i < 1500; ++i) {
        noise->push_back(uniform(random));
    }
    return {
        {"many jumps a column, a range creeping up", [noise](int i) { return (*noise)[i]; }, 1500,
         2500, [](int i) { return std::make_pair(9.0 + i * 0.0005, 1.0); },
         [](int) { return true; }, never},
        {"every jump a new extreme", tiring, 900, 1000, following, [](int) { return true; },
         never},
        // Narrowed, the range leaves values outside it: their rows cannot be carried over.
        {"a range narrowing now and then", [noise](int i) { return (*noise)[i]; }, 800, 1000,
         [](int i) {
             // In 30 of every 40 jumps the range widens both ways; in the other ten it narrows to
             // about 7 over 3, with noise values between 1 and 9 falling outside.
             return i % 40 < 30 ? std::make_pair(9.0 + i * 0.0005, 1.0 - i * 0.0003)
                                : std::make_pair(7.0 + i * 0.0005, 3.0);
         },
         [](int) { return true; }, never},
        {"new extremes now and then", [](int i) { return 5.0 + std::sin(i * 0.07) * (1 + i * 0.01); },
         1200, 1000,
         [](int i) { return std::make_pair(6.0 + i * 0.01, 4.0 - i * 0.01); },
         [](int i) { return i % 9 == 0; }, never},
        {"several columns a jump", [](int i) { return i % 3 ? 2.0 + i * 0.01 : 8.0; }, 60, 40,
         [](int i) { return std::make_pair(10.0 + i * 0.05, 0.0); },
         [](int i) { return i % 2 == 0; }, never},
        {"values beyond the range and NaN",
         [](int i) { return i % 41 == 0 ? kNaN : (i % 29 == 0 ? 50.0 : 1.0 + i * 0.003); }, 700,
         700, [](int i) { return std::make_pair(2.0 + i * 0.002, 1.0); },
         [](int i) { return i % 3 != 1; }, never},
        {"the planned count changes", tiring, 600, 400, following, [](int) { return true; },
         [](int i, CJumpGraph&, JumpSeriesColumns& series) {
             // At jump 300 the planned count goes from 400 to 900 with the width kept; the fresh
             // series below reads PlannedCount, so it follows.
             if (i == 300) {
                 series.SetScale(series.PlotWidth(), 900);
             }
         }},
        {"another pen", tiring, 300, 400, following, [](int) { return true; },
         [](int i, CJumpGraph& graph, JumpSeriesColumns&) {
             if (i == 150) {
                 // From jump 150 the pen is 4; the whole drawing is passed graph.Series() as its
                 // pen.
                 graph.SetFgColor(4);
             }
         }},
        {"a refused range and a cleared plot between", tiring, 400, 400,
         [](int i) {
             // At jump 100 upper is below lower.
             return i == 100 ? std::make_pair(0.0, 1.0) : std::make_pair(0.2 + i * 1e-4 + 0.001, 0.2);
         },
         [](int) { return true; },
         [](int i, CJumpGraph& graph, JumpSeriesColumns&) {
             if (i == 250) {
                 // At jump 250 the plot is cleared before the next drawing, which must still equal
                 // a whole one.
                 graph.ClearPlot(graph.PlotArea().width);
             }
         }},
    };
}

TEST(JumpSeriesColumns, DrawingOverADrawingEqualsAWholeNewOne) {
    const Plot plot{501, 60};
    for (const Redraw& r : Redraws()) {
        CJumpGraph graph;
        graph.Create(nullptr, 0, 0, plot.plotWidth + 120, plot.plotHeight + 30, plot.plotWidth,
                     plot.plotHeight);
        JumpSeriesColumns series;
        series.Reset(plot.plotWidth, r.planned);
        int advance = 0;
        double carry = 0.0;
        // Sums the areas of the reported change rectangles over all drawings of a case.
        std::int64_t changedArea = 0;
        std::int64_t drawings = 0;
        for (int i = 0; i < r.count; ++i) {
            r.between(i, graph, series);
            const double value = r.value(i);
            const auto [upper, lower] = r.range(i);
            series.Append(value);
            if (!r.drawn(i)) {
                // Plotted one by one at the series' current planned count, continuing from the
                // last drawing's position; i == 0 marks the first value.
                graph.PlotValue(value, upper, lower, series.PlannedCount(), advance, carry, i == 0);
                continue;
            }
            // copy() gives a separate image, so the later drawing cannot alter the before state.
            const QImage before = graph.DataLayer().copy();
            const bool drawn = graph.DrawSeries(series, upper, lower);
            // When DrawSeries returns false, one-by-one plotting restarts at zero.
            advance = drawn ? series.XAdvance() : 0;
            carry = drawn ? series.Carry() : 0.0;
            // A new series holding jumps 0 through i at the current planned count, drawn on its
            // own graph as the expectation.
            JumpSeriesColumns fresh;
            fresh.Reset(plot.plotWidth, series.PlannedCount());
            for (int k = 0; k <= i; ++k) {
                fresh.Append(r.value(k));
            }
            const QImage whole = DrawnByColumns(fresh, plot, upper, lower, graph.Series());
            ASSERT_TRUE(graph.DataLayer() == whole)
                << r.name << ", jump " << i << ": first difference at "
                << FirstDifference(graph.DataLayer(), whole);
            // Every pixel that differs between the layer before and the whole drawing must lie in
            // the reported region; whole equals the layer by the assertion above.
            const QRegion changed = graph.LastSeriesChange();
            for (int y = 0; y < before.height(); ++y) {
                const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
                const auto* is = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
                for (int x = 0; x < before.width(); ++x) {
                    ASSERT_TRUE(was[x] == is[x] || changed.contains(QPoint(x, y)))
                        << r.name << ", jump " << i << ": " << x << "," << y
                        << " changed outside the area reported";
                }
            }
            for (const QRect& rect : changed) {
                // Summed in 64 bits, widening before the multiplication.
                changedArea += static_cast<std::int64_t>(rect.width()) * rect.height();
            }
            ++drawings;
        }
        // Drawn anew at every jump of a slowly moving range, most columns stay where they were,
        // and a column that moved changes only the rows its values reach.
        if (std::string(r.name) == "every jump a new extreme") {
            // On average a drawing may change less than a sixth of 501 × 90 pixels, which is 45090
            // / 6 = 7515 pixels.
            EXPECT_LT(changedArea, drawings * plot.plotWidth * (plot.plotHeight + 30) / 6)
                << "the drawings changed much of the plot each time";
        }
    }
}

// With a planned count of 0 the series counts its values but keeps no columns, and DrawSeries
// refuses it; 621 × 90 is the usual 501 + 120 by 60 + 30.
TEST(JumpSeriesColumns, NoColumnsWithoutAPlannedCount) {
    JumpSeriesColumns series;
    series.Reset(501, 0);
    series.Append(1.0);
    EXPECT_FALSE(series.HasColumns());
    EXPECT_TRUE(series.Columns().empty());
    EXPECT_EQ(series.Count(), 1u);
    CJumpGraph graph;
    graph.Create(nullptr, 0, 0, 621, 90, 501, 60);
    EXPECT_FALSE(graph.DrawSeries(series, 10.0, 0.0));
}

// A thousand jumps to a column keep one entry per column.
TEST(JumpSeriesColumns, OneEntryPerColumn) {
    // 100000 values over 101 columns is about 990 a column; the 1001 limit on open values is about
    // one column's share, far below the 100000 appended.
    JumpSeriesColumns series;
    series.Reset(101, 100000);
    for (int i = 0; i < 100000; ++i) {
        series.Append(i % 13);
    }
    EXPECT_LE(series.Columns().size(), 101u);
    EXPECT_LE(series.OpenValues().size(), 1001u);
}

}  // namespace
