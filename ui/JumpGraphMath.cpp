/*
 * Pure chart arithmetic for the jump graph: text width in half-width units, label corners around a
 * plot area, grid values and their rows, the zero line, the x advance per jump and the pixels of a
 * line. Positions are computed in float and cut toward zero by Trunc, so a label or row lands
 * where truncation puts it rather than at the nearest pixel.
 */
#include "ui/JumpGraphMath.h"

#include <cmath>
#include <cstdlib>

namespace JumpGraphMath {

namespace {

// A float loop that stops gaining (huge range, tiny step) must not spin forever.
constexpr int kMaxGridSteps = 1000000;

// The cast cuts toward zero, so -0.5 gives 0, not -1.
int Trunc(float value) {
    return static_cast<int>(value);
}

// Code point of the UTF-8 sequence at text[i]; advances i. Broken bytes count as themselves.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // UTF-8 lead bytes: 0xxxxxxx starts one byte, 110xxxxx two, 1110xxxx three, 11110xxx four;
    // anything else, such as a lone continuation byte, gets length 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // A bad lead byte, or a sequence cut off by the end of the text, is consumed as one byte
    // standing for itself.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return lead;
    }
    // 0x7F >> length keeps the lead's payload bits: for bytes C3 A9, 0x03 << 6 | 0x29 gives 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    return code;
}

}  // namespace

int HalfWidthUnits(std::string_view utf8) {
    int units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t code = NextCodePoint(utf8, i);
        // ASCII and half-width katakana are single bytes in CP932.
        const bool single = code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F);
        // Any other code point counts 2, so "cm" counts 2 and one kanji also counts 2.
        units += single ? 1 : 2;
    }
    return units;
}

Point LabelOrigin(LabelSlot slot, int units, const PlotArea& area) {
    const float h = static_cast<float>(kLabelFontHeight);
    // Each half-width unit is taken as half the font height wide: 4 units at height 11 give 22
    // pixels.
    const float width = static_cast<float>(units) * h / 2.0f;
    const float left = static_cast<float>(area.left);
    const float top = static_cast<float>(area.top);
    const float plotWidth = static_cast<float>(area.width);
    const float plotHeight = static_cast<float>(area.height);
    const int belowPlot = area.top + area.height + 3;
    // units * h / 4 is half the label width, so the label's middle sits at the plot's middle.
    const int centredX = Trunc(left + plotWidth / 2.0f - static_cast<float>(units) * h / 4.0f);
    switch (slot) {
        case LabelSlot::YBottom:
            // Y labels end left of the plot, their left edge 1.05 label widths before it, 1.02 for
            // the middle label.
            return {Trunc(left - width * 1.05f), Trunc(top + plotHeight - h)};
        case LabelSlot::YTop:
            return {Trunc(left - width * 1.05f), area.top};
        case LabelSlot::YMiddle:
            return {Trunc(left - width * 1.02f), Trunc(top + plotHeight / 2.0f - h / 2.0f)};
        case LabelSlot::XLeft:
            return {area.left, belowPlot};
        case LabelSlot::XRight:
            return {Trunc(left + plotWidth - width), belowPlot};
        case LabelSlot::XCentre:
            return {centredX, belowPlot};
        case LabelSlot::Title:
            return {centredX, Trunc(top - h)};
    }
    return {};
}

std::vector<float> GridValues(float step, float lower, float upper) {
    std::vector<float> values;
    // The negated comparisons also reject a NaN step or limit.
    if (!(step > 0.0f) || !(lower < upper)) {
        return values;
    }
    // Steps from plus or minus step by repeated addition, keeping values drawn accepts, until
    // keepGoing fails, the step cap is hit, or an addition no longer changes v.
    auto walk = [&](float direction, auto keepGoing, auto drawn) {
        float v = direction * step;
        for (int n = 0; n < kMaxGridSteps && keepGoing(v); ++n) {
            if (drawn(v)) {
                values.push_back(v);
            }
            const float next = v + direction * step;
            if (next == v) {
                break;
            }
            v = next;
        }
    };
    auto aboveLower = [&](float v) { return v > lower; };
    auto belowUpper = [&](float v) { return v < upper; };
    // A wholly negative range walks down keeping values at or below upper, a wholly positive one
    // walks up keeping values at or above lower, and a range spanning zero walks both ways, zero
    // itself never produced.
    if (upper < 0.0f) {
        walk(-1.0f, aboveLower, [&](float v) { return v <= upper; });
    } else if (lower > 0.0f) {
        walk(1.0f, belowUpper, [&](float v) { return v >= lower; });
    } else {
        walk(-1.0f, aboveLower, [](float) { return true; });
        walk(1.0f, belowUpper, [](float) { return true; });
    }
    return values;
}

int GridLineY(float value, float lower, float upper, const PlotArea& area) {
    const float fraction = (value - lower) / (upper - lower);
    // Fraction 0 maps to the bottom row, top + height - 1, and fraction 1 to top; with height 101
    // a value midway gives top + 50.
    return area.top + Trunc((1.0f - fraction) * static_cast<float>(area.height - 1));
}

int ZeroLineOffset(float upper, float lower, int plotHeight, int defaultOffset) {
    // With both limits on one side of zero, no zero line is drawn.
    if (lower > 0.0f || upper < 0.0f) {
        return kNoZeroLine;
    }
    // The offset from the top is the share of the range above zero: upper 3, lower -1, height 100
    // gives 75.
    const float z = std::trunc(static_cast<float>(plotHeight) * upper / (upper - lower));
    if (z >= 0.0f && z <= static_cast<float>(plotHeight)) {
        return static_cast<int>(z);
    }
    return defaultOffset;
}

XStep AdvanceX(int plotWidth, int plannedCount, double carry) {
    XStep step;
    // dx is the whole part of (plotWidth - 1) / plannedCount and carry gathers the remainder:
    // width 101, planned 6 gives dx 16 and carry 0.667; the next call reaches 1.333, so dx becomes
    // 17 and carry 0.333.
    step.dx = (plotWidth - 1) / plannedCount;
    step.carry =
        carry + static_cast<double>(plotWidth - 1) / static_cast<double>(plannedCount) - step.dx;
    if (step.carry > 1.0) {
        step.carry -= 1.0;
        step.dx += 1;
    }
    return step;
}

std::vector<Point> LinePixels(Point from, Point to) {
    std::vector<Point> pixels;
    // The end pixel is excluded, so from equal to to gives an empty list.
    ForEachLinePixel(from, to, [&pixels](Point p) { pixels.push_back(p); });
    return pixels;
}

}  // namespace JumpGraphMath
