/*
 * Converts dialog-unit geometry to pixels from two base units measured once from a font, with
 * Win32-style rounding in every conversion.
 */
#include "ui/CommDlgUnits.h"

#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>

CommDlgUnits CommDlgUnits::FromFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // letters / 26 is twice the average width, so adding 1 and halving rounds it: 338 pixels give
    // (13 + 1) / 2 = 7.
    return CommDlgUnits((letters / 26 + 1) / 2, metrics.height());
}

// With base 7, edge 11 becomes 77 / 4 = 19.25 → 19 and edge 78 becomes 546 / 4 = 136.5 → 137, so a
// 67-unit width spans 118 pixels.
QRect CommDlgUnits::ToPixels(int x, int y, int width, int height) const {
    const int left = ToPixelsX(x);
    const int top = ToPixelsY(y);
    // Edges are converted, not sizes, so that neighbouring controls meet where they meet in units.
    return QRect(left, top, ToPixelsX(x + width) - left, ToPixelsY(y + height) - top);
}

int CommDlgUnits::MulDiv(int value, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const int64_t product = static_cast<int64_t>(value) * numerator;
    const int64_t half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}
