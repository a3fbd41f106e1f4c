#include "ui/LayerPixels.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace LayerPixels {

namespace {

// Eight pixels a step: the build's plain optimisation turns no loop with a remainder into
// vector code, and the frame's fills and ANDs are most of a paint's pixel work.
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));
constexpr int kStep = 8;

void FillRow(QRgb* out, int count, QRgb colour) {
    if (colour == 0xFFFFFFFFu) {
        std::memset(out, 0xFF, static_cast<std::size_t>(count) * sizeof(QRgb));
        return;
    }
    Pixels8 block;
    for (int i = 0; i < kStep; ++i) {
        block[i] = colour;
    }
    int x = 0;
    for (; x + kStep <= count; x += kStep) {
        std::memcpy(out + x, &block, sizeof block);
    }
    for (; x < count; ++x) {
        out[x] = colour;
    }
}

QRect Within(const QImage& a, const QImage& b, const QRect& area) {
    return area & a.rect() & b.rect();
}

}  // namespace

void Copy(QImage& to, const QImage& from, const QRect& area) {
    const QRect r = Within(to, from, area);
    if (r.isEmpty()) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(r.width()) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::memcpy(reinterpret_cast<QRgb*>(to.scanLine(y)) + r.left(),
                    reinterpret_cast<const QRgb*>(from.constScanLine(y)) + r.left(), bytes);
    }
}

void Fill(QImage& to, const QRect& area, QRgb colour) {
    const QRect r = area & to.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        FillRow(reinterpret_cast<QRgb*>(to.scanLine(y)) + r.left(), r.width(), colour);
    }
}

void AndRow(QRgb* out, const QRgb* under, const QRgb* over, int count) {
    int x = 0;
    for (; x + kStep <= count; x += kStep) {
        Pixels8 a;
        Pixels8 b;
        std::memcpy(&a, under + x, sizeof a);
        std::memcpy(&b, over + x, sizeof b);
        a &= b;
        std::memcpy(out + x, &a, sizeof a);
    }
    for (; x < count; ++x) {
        out[x] = under[x] & over[x];
    }
}

void And(QImage& to, const QImage& from, const QRect& area) {
    const QRect r = Within(to, from, area);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(to.scanLine(y)) + r.left();
        AndRow(out, out, reinterpret_cast<const QRgb*>(from.constScanLine(y)) + r.left(),
               r.width());
    }
}

void DrawInBands(QPainter& painter, const QImage& from, const QRect& area) {
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        const QRect band(area.left(), top, area.width(),
                         std::min(kBandRows, area.bottom() - top + 1));
        painter.drawImage(band.topLeft(), from, band);
    }
}

}  // namespace LayerPixels
