#include "ui/JumpGraphMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace JumpGraphMath;

TEST(JumpGraphMathGrid, RangeAcrossZeroSkipsZeroAndStaysInside) {
    const std::vector<float> expected = {-10, -20, 10, 20, 30,  40,  50,
                                         60,  70,  80, 90, 100, 110, 120};
    EXPECT_EQ(GridValues(10.0f, -25.0f, 130.0f), expected);
}

TEST(JumpGraphMathGrid, OneSidedRangesAndRefusals) {
    struct Case {
        float step, lower, upper;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {10.0f, 35.0f, 72.0f, {40, 50, 60, 70}},  // entirely above zero
        {1.0f, -4.5f, -2.0f, {-2, -3, -4}},       // entirely below zero, upper itself drawn
        {10.0f, 10.0f, 30.0f, {10, 20}},          // lower bound on a multiple is drawn
        {0.0f, -10.0f, 10.0f, {}},                // no grid
        {1.0f, 5.0f, 5.0f, {}},                   // empty range refused
        {1.0f, 5.0f, -5.0f, {}},                  // inverted range refused
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridValues(c.step, c.lower, c.upper), c.expected)
            << c.lower << ".." << c.upper << " step " << c.step;
    }
}

TEST(JumpGraphMathGrid, StepTooSmallForFloatEnds) {
    // 1 added to 2^25 in float no longer changes it; the walk must stop instead of hanging.
    const std::vector<float> values = GridValues(1.0f, 4.0e7f, 5.0e7f);
    EXPECT_TRUE(values.empty());
}

TEST(JumpGraphMathGrid, LinePositions) {
    const PlotArea area{60, 21, 501, 100};
    // y = top + trunc((1 - (v - lower)/(upper - lower)) * (height - 1))
    EXPECT_EQ(GridLineY(120.0f, -25.0f, 130.0f, area), 21 + 6);   // 0.0645 * 99 = 6.39
    EXPECT_EQ(GridLineY(-20.0f, -25.0f, 130.0f, area), 21 + 95);  // 0.9677 * 99 = 95.8
    EXPECT_EQ(GridLineY(130.0f, -25.0f, 130.0f, area), 21);
    EXPECT_EQ(GridLineY(-25.0f, -25.0f, 130.0f, area), 21 + 99);
}

TEST(JumpGraphMathZeroLine, Offsets) {
    struct Case {
        float upper, lower;
        int plotHeight, expected;
    };
    const Case cases[] = {
        {1.0f, -1.0f, 34, 17},             // middle of the plot
        {130.0f, -25.0f, 100, 83},         // 100 * 130 / 155 = 83.87
        {10.0f, 0.0f, 34, 34},             // zero on the lower edge still counts
        {0.0f, -10.0f, 34, 0},             // and on the upper edge
        {10.0f, 0.5f, 34, kNoZeroLine},    // range above zero
        {-0.5f, -10.0f, 34, kNoZeroLine},  // range below zero
        {0.0f, 0.0f, 34, 99},              // 0/0 keeps the default
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZeroLineOffset(c.upper, c.lower, c.plotHeight, 99), c.expected)
            << c.lower << ".." << c.upper;
    }
}

TEST(JumpGraphMathLabels, OriginsPerSlot) {
    const PlotArea area{60, 21, 880, 34};
    struct Case {
        LabelSlot slot;
        int units;
        Point expected;
    };
    const Case cases[] = {
        {LabelSlot::YBottom, 6, {25, 44}},  // 60 - 6*5.5*1.05 = 25.35; 21 + 34 - 11
        {LabelSlot::YTop, 6, {25, 21}},
        {LabelSlot::YMiddle, 2, {48, 32}},    // 60 - 11*1.02 = 48.78; 21 + 17 - 5.5 = 32.5
        {LabelSlot::XLeft, 1, {60, 58}},      // below the plot: 21 + 34 + 3
        {LabelSlot::XRight, 8, {896, 58}},    // 60 + 880 - 44
        {LabelSlot::XCentre, 4, {489, 58}},   // 60 + 440 - 11
        {LabelSlot::Title, 8, {478, 10}},     // 60 + 440 - 22; 21 - 11
        {LabelSlot::YBottom, 14, {-20, 44}},  // 60 - 80.85 truncates toward zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelOrigin(c.slot, c.units, area), c.expected)
            << static_cast<int>(c.slot) << " units " << c.units;
    }
}

TEST(JumpGraphMathLabels, HalfWidthUnitsCountCp932Bytes) {
    EXPECT_EQ(HalfWidthUnits("1.000 "), 6);
    EXPECT_EQ(HalfWidthUnits("接地時間"), 8);
    EXPECT_EQ(HalfWidthUnits("20 (回)"), 7);
    EXPECT_EQ(HalfWidthUnits("ｶﾀｶﾅ"), 4);  // half-width katakana are single bytes
    EXPECT_EQ(HalfWidthUnits("ＲＪ"), 4);
    EXPECT_EQ(HalfWidthUnits(""), 0);
}

TEST(JumpGraphMathPlot, XAdvance) {
    // 500 / 20 = 25 exactly: no carry ever builds up.
    double carry = 0.0;
    int advance = 0;
    for (int jump = 0; jump < 20; ++jump) {
        const XStep step = AdvanceX(501, 20, carry);
        EXPECT_EQ(step.dx, 25);
        carry = step.carry;
        advance += step.dx;
    }
    EXPECT_EQ(carry, 0.0);
    EXPECT_EQ(advance, 500);

    // 100 / 3 = 33.33: in doubles three carries sum to a hair above 1, so the third jump
    // gains the pixel and the sum over three jumps is the full 100.
    carry = 0.0;
    std::vector<int> steps;
    for (int jump = 0; jump < 4; ++jump) {
        const XStep step = AdvanceX(101, 3, carry);
        steps.push_back(step.dx);
        carry = step.carry;
    }
    EXPECT_EQ(steps, (std::vector<int>{33, 33, 34, 33}));

    // More jumps than pixels: mostly no advance.
    EXPECT_EQ(AdvanceX(101, 500, 0.0).dx, 0);
}

TEST(JumpGraphMathPlot, OffsetsClampToThePlotEdges) {
    const PlotArea area{60, 21, 501, 60};  // usable height 57
    struct Case {
        double value;
        int offset, y;
    };
    const Case cases[] = {
        {5.0, 28, 52},   // 5 * 57 / 10 = 28.5
        {10.0, 57, 23},  // upper edge: plot top + 2
        {0.0, 0, 80},    // lower edge: plot top + plot height - 1
        {25.0, 57, 23},  // above the range
        {-3.0, 0, 80},   // below the range
    };
    for (const Case& c : cases) {
        const int offset = PlotOffset(c.value, 0.0, 10.0, area.height);
        EXPECT_EQ(offset, c.offset) << c.value;
        EXPECT_EQ(PlotY(offset, area), c.y) << c.value;
    }
    EXPECT_EQ(PlotOffset(std::numeric_limits<double>::quiet_NaN(), 0.0, 10.0, 60), 0);
}

TEST(JumpGraphMathPlot, LinePixelsExcludeTheEnd) {
    EXPECT_EQ(LinePixels({0, 0}, {3, 0}), (std::vector<Point>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(LinePixels({5, 9}, {5, 6}), (std::vector<Point>{{5, 9}, {5, 8}, {5, 7}}));
    EXPECT_EQ(LinePixels({0, 0}, {2, 2}), (std::vector<Point>{{0, 0}, {1, 1}}));
    EXPECT_TRUE(LinePixels({4, 4}, {4, 4}).empty());
    const std::vector<Point> shallow = LinePixels({0, 10}, {25, 0});
    ASSERT_EQ(shallow.size(), 25u);
    EXPECT_EQ(shallow.front(), (Point{0, 10}));
    EXPECT_EQ(shallow.back().x, 24);
}

// The redraw's product with the reciprocal gives the division's row for every value, also
// values that fall exactly on a row boundary, beyond the range, NaN and infinite ones.
TEST(JumpGraphMathPlot, OffsetByReciprocalEqualsOffset) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, double>> ranges = {
        {0.0, 10.0}, {0.2, 0.21}, {-3.5, 1e-9}, {1e-12, 3e-12}, {-1e300, 1e300}, {5.0, 5.0 + 1e-13}};
    for (auto [lower, upper] : ranges) {
        const double reciprocal = 1.0 / (upper - lower);
        for (int height : {4, 60, 61, 97, 500}) {
            const int usable = height - 3;
            std::vector<double> values = {lower, upper, nan, infinity, -infinity, lower - 1.0,
                                          upper + 1.0};
            for (int row = 0; row <= usable; ++row) {
                // on the boundary of each row, and a hair either side
                const double at = lower + (upper - lower) * row / usable;
                values.insert(values.end(), {at, std::nextafter(at, -infinity),
                                             std::nextafter(at, infinity)});
            }
            for (int i = 0; i < 20000; ++i) {
                values.push_back(lower + (upper - lower) * unit(random));
            }
            for (double value : values) {
                ASSERT_EQ(PlotOffsetByReciprocal(value, lower, upper, reciprocal, height),
                          PlotOffset(value, lower, upper, height))
                    << value << " in " << lower << ".." << upper << ", height " << height;
            }
        }
    }
}
