#pragma once

// Chart arithmetic of the jump graph, kept apart from the painting so that every pixel position
// can be tested on its own.

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace JumpGraphMath {

inline constexpr int kPlotLeft = 60;
inline constexpr int kPlotTop = 21;
inline constexpr int kLabelFontHeight = 11;
inline constexpr int kNoZeroLine = -999;

struct PlotArea {
    int left = kPlotLeft;
    int top = kPlotTop;
    int width = 0;
    int height = 0;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

enum class LabelSlot { XLeft, XRight, XCentre, YTop, YBottom, YMiddle, Title };
inline constexpr int kLabelSlotCount = 7;

// Width of a UTF-8 text in half-width units, as its CP932 bytes count them.
int HalfWidthUnits(std::string_view utf8);

// Top-left corner of a label of n half-width units in its slot.
Point LabelOrigin(LabelSlot slot, int units, const PlotArea& area);

// Grid values strictly between lower and upper, nonzero multiples of step reached by repeated
// addition in single precision. Empty when step <= 0 or lower >= upper.
std::vector<float> GridValues(float step, float lower, float upper);

int GridLineY(float value, float lower, float upper, const PlotArea& area);

// Zero-line offset below the plot top for the effective range, kNoZeroLine when 0 is outside,
// or defaultOffset when the computed line would leave the plot.
int ZeroLineOffset(float upper, float lower, int plotHeight, int defaultOffset);

struct XStep {
    int dx = 0;
    double carry = 0.0;
};

// Pixels one jump advances along the x axis when the axis is scaled for plannedCount jumps.
XStep AdvanceX(int plotWidth, int plannedCount, double carry);

// Inline: a redraw maps every pixel column's values with these.
inline double ClampToRange(double value, double lower, double upper) {
    if (std::isnan(value) || value < lower) {
        return lower;
    }
    return value > upper ? upper : value;
}

// Offset of a value above the lowest plot row, 0..plotHeight-3.
inline int PlotOffset(double value, double lower, double upper, int plotHeight) {
    const int usable = plotHeight - 3;
    const double w = ClampToRange(value, lower, upper);
    const double offset = (w - lower) * usable / (upper - lower);
    // A range too wide for doubles gives a non-finite quotient; keep it on the lowest row.
    return std::isfinite(offset) ? static_cast<int>(offset) : 0;
}

// PlotOffset for a range whose reciprocal 1 / (upper - lower) is given: a product instead of
// a division, with the division only where the product lies too close to a whole row to tell.
// Always the same result as PlotOffset.
inline int PlotOffsetByReciprocal(double value, double lower, double upper, double reciprocal,
                                  int plotHeight) {
    const int usable = plotHeight - 3;
    const double w = ClampToRange(value, lower, upper);
    const double scaled = (w - lower) * usable;
    const double estimate = scaled * reciprocal;
    if (std::isfinite(estimate) && estimate > 0.0) {
        // The product is within a few units in the last place of the quotient.
        const double whole = std::trunc(estimate);
        const double margin = estimate * 1e-15;
        if (estimate - whole > margin && whole + 1.0 - estimate > margin && whole < 2e9) {
            return static_cast<int>(whole);
        }
    }
    return PlotOffset(value, lower, upper, plotHeight);
}

inline int PlotY(int offset, const PlotArea& area) {
    return area.top + 2 + (area.height - 3) - offset;
}

// Calls visit for each pixel of a 1-pixel line from `from` towards `to`, the end pixel excluded.
template <typename Visit>
void ForEachLinePixel(Point from, Point to, Visit&& visit) {
    const int dx = to.x > from.x ? to.x - from.x : from.x - to.x;
    const int dy = -(to.y > from.y ? to.y - from.y : from.y - to.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    Point p = from;
    while (!(p == to)) {
        visit(p);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.y += sy;
        }
    }
}

// Pixels of a 1-pixel line from `from` towards `to`, the end pixel excluded.
std::vector<Point> LinePixels(Point from, Point to);

}  // namespace JumpGraphMath
