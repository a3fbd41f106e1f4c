#include "ui/LayerPixels.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace LayerPixels {

namespace {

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
        QRgb* line = reinterpret_cast<QRgb*>(to.scanLine(y)) + r.left();
        std::fill(line, line + r.width(), colour);
    }
}

void And(QImage& to, const QImage& from, const QRect& area) {
    const QRect r = Within(to, from, area);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(to.scanLine(y)) + r.left();
        const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(y)) + r.left();
        for (int x = 0; x < r.width(); ++x) {
            out[x] &= in[x];
        }
    }
}

void DrawInBands(QPainter& painter, const QImage& from, const QRect& area) {
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        const QRect band(area.left(), top, area.width(), std::min(kBandRows, area.bottom() - top + 1));
        painter.drawImage(band.topLeft(), from, band);
    }
}

}  // namespace LayerPixels
