/*
 * Does row-by-row pixel work between 32-bit layer images: copies, solid fills, a bitwise AND of
 * two layers, and banded blits through a painter. Each image operation clips its area to the
 * images, takes the raw row pointers once through Rows or ConstRows, then runs a row routine. That
 * routine moves eight pixels per step through a 32-byte vector and finishes any remainder one
 * pixel at a time.
 */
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
    // Opaque white is all one bits, so a byte fill gives the same row.
    if (colour == 0xFFFFFFFFu) {
        std::memset(out, 0xFF, static_cast<std::size_t>(count) * sizeof(QRgb));
        return;
    }
    Pixels8 block;
    for (int i = 0; i < kStep; ++i) {
        block[i] = colour;
    }
    int x = 0;
    // For example, a count of 19 gives two blocks of eight, then three single pixels.
    for (; x + kStep <= count; x += kStep) {
        // memcpy puts no alignment demand on the row pointer, which a store through the vector
        // type would.
        std::memcpy(out + x, &block, sizeof block);
    }
    for (; x < count; ++x) {
        out[x] = colour;
    }
}

QRect Within(const QImage& a, const QImage& b, const QRect& area) {
    return area & a.rect() & b.rect();
}

// An image's rows from one detach: QImage::scanLine checks for a shared copy on every call,
// which costs more than a narrow row's pixels.
class Rows {
public:
    explicit Rows(QImage& image) : m_bits(image.bits()), m_stride(image.bytesPerLine()) {}
    // Rows step by bytesPerLine, which may exceed width times four; the product is taken in
    // qsizetype.
    QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(m_bits + y * m_stride); }

private:
    uchar* m_bits;
    qsizetype m_stride;
};

class ConstRows {
public:
    explicit ConstRows(const QImage& image)
        : m_bits(image.constBits()), m_stride(image.bytesPerLine()) {}
    const QRgb* Row(int y) const { return reinterpret_cast<const QRgb*>(m_bits + y * m_stride); }

private:
    const uchar* m_bits;
    qsizetype m_stride;
};

}  // namespace

void Copy(QImage& to, const QImage& from, const QRect& area, const QPoint& fromOrigin) {
    // from's rectangle moved into to's coordinates. With fromOrigin (10, 5), to's pixel (12, 7)
    // reads from's pixel (2, 2).
    const QRect r = area & to.rect() & from.rect().translated(fromOrigin);
    if (r.isEmpty()) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(r.width()) * sizeof(QRgb);
    Rows out(to);
    const ConstRows in(from);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::memcpy(out.Row(y) + r.left(), in.Row(y - fromOrigin.y()) + (r.left() - fromOrigin.x()),
                    bytes);
    }
}

void Fill(QImage& to, const QRect& area, QRgb colour) {
    const QRect r = area & to.rect();
    if (r.isEmpty()) {
        return;
    }
    Rows out(to);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        FillRow(out.Row(y) + r.left(), r.width(), colour);
    }
}

void AndRow(QRgb* out, const QRgb* under, const QRgb* over, int count) {
    int x = 0;
    // Each block of both inputs is loaded before the result is stored, so out may equal under or
    // over.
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
    // An And is a Combine with to as its own under and over at the origin.
    Combine(to, to, from, area, QPoint(0, 0));
}

void Combine(QImage& to, const QImage& under, const QImage& over, const QRect& area,
             const QPoint& overOrigin) {
    // The area is clipped to to and under, then to over's rectangle in to's coordinates.
    const QRect r = Within(to, under, area) & over.rect().translated(overOrigin);
    if (r.isEmpty()) {
        return;
    }
    Rows out(to);
    const ConstRows below(under);
    const ConstRows above(over);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        AndRow(out.Row(y) + r.left(), below.Row(y) + r.left(),
               above.Row(y - overOrigin.y()) + (r.left() - overOrigin.x()), r.width());
    }
}

void DrawInBands(QPainter& painter, const QImage& from, const QRect& area) {
    // The last band takes the remaining rows; for example, 150 rows give bands of 64, 64 and 22.
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        const QRect band(area.left(), top, area.width(),
                         std::min(kBandRows, area.bottom() - top + 1));
        painter.drawImage(band.topLeft(), from, band);
    }
}

}  // namespace LayerPixels
