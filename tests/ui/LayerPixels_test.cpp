/*
 * Checks the LayerPixels routines against expected results worked out pixel by pixel. The 40 × 40
 * RGB32 noise images give each pixel a different value, so a pixel taken from the wrong place or
 * left out shows. And and Fill must change exactly the area clipped to the image. AndRow must give
 * the same result when its output is one of its inputs. Copy and Combine must take the layer above
 * from where its origin puts it. Combine must leave earlier copies that share pixels with its
 * target unchanged.
 */
#include "ui/LayerPixels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <random>

namespace {

constexpr int kSize = 40;

// Every pixel different, so a pixel taken from the wrong place or left out shows.
QImage Noise(unsigned seed) {
    // Alpha is forced opaque and the low 24 bits come from the seeded generator, so a seed always
    // gives the same image.
    QImage image(kSize, kSize, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
        }
    }
    return image;
}

// Widths around the eight-pixel steps, at even and odd starts, and areas reaching outside.
const QRect kAreas[] = {
    {0, 0, 1, 1},     {3, 2, 7, 5},   {5, 1, 8, 3},   {1, 0, 9, 4},   {2, 3, 15, 2},
    {7, 7, 16, 6},    {0, 0, 17, 40}, {9, 4, 31, 9},  {0, 0, 40, 40}, {35, 35, 20, 20},
    {-4, -4, 12, 12}, {10, 10, 0, 5}, {10, 10, 5, 0},
};

TEST(LayerPixels, AndAndFillTouchEveryPixelOfTheAreaAndNothingElse) {
    const QImage under = Noise(1);
    const QImage over = Noise(2);
    for (const QRect& area : kAreas) {
        SCOPED_TRACE(testing::Message()
                     << area.x() << "," << area.y() << " " << area.width() << "x" << area.height());
        // Areas are clipped to the image: {-4, -4, 12, 12} becomes 8 × 8 at the corner, {35, 35,
        // 20, 20} becomes 5 × 5, and a zero width or height leaves nothing.
        const QRect inside = area & under.rect();
        QImage anded = under;
        LayerPixels::And(anded, over, area);
        QImage white = under;
        LayerPixels::Fill(white, area, qRgb(255, 255, 255));
        QImage grey = under;
        LayerPixels::Fill(grey, area, qRgb(12, 34, 56));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool in = inside.contains(x, y);
                const QRgb was = under.pixel(x, y);
                // Inside the area And keeps the bits common to both images and each Fill sets its
                // colour; outside, every image keeps the under pixel.
                ASSERT_EQ(anded.pixel(x, y), in ? (was & over.pixel(x, y)) : was) << x << "," << y;
                ASSERT_EQ(white.pixel(x, y), in ? qRgb(255, 255, 255) : was) << x << "," << y;
                ASSERT_EQ(grey.pixel(x, y), in ? qRgb(12, 34, 56) : was) << x << "," << y;
            }
        }
    }
}

TEST(LayerPixels, AndRowWritesOverEitherOfItsInputs) {
    const QImage under = Noise(3);
    const QImage over = Noise(4);
    // Counts from 0 to 25 cross several multiples of eight.
    for (int count = 0; count <= 25; ++count) {
        // The rows start one and two pixels in, so the inputs are offset from each other and 38
        // pixels are available from each.
        const auto* a = reinterpret_cast<const QRgb*>(under.constScanLine(0)) + 1;
        const auto* b = reinterpret_cast<const QRgb*>(over.constScanLine(0)) + 2;
        std::vector<QRgb> first(a, a + kSize - 2);
        std::vector<QRgb> second(b, b + kSize - 2);
        // Zero-filled, so any write at or past count shows.
        std::vector<QRgb> apart(kSize, 0u);
        LayerPixels::AndRow(apart.data(), a, b, count);
        // The output is the first input itself; the next call makes it the second.
        LayerPixels::AndRow(first.data(), first.data(), b, count);
        LayerPixels::AndRow(second.data(), a, second.data(), count);
        for (int x = 0; x < kSize - 2; ++x) {
            const QRgb expected = x < count ? (a[x] & b[x]) : 0u;
            ASSERT_EQ(apart[static_cast<std::size_t>(x)], expected) << count << " " << x;
            // Past count, the buffer used as output still holds its copy of the input.
            ASSERT_EQ(first[static_cast<std::size_t>(x)], x < count ? expected : a[x]);
            ASSERT_EQ(second[static_cast<std::size_t>(x)], x < count ? expected : b[x]);
        }
    }
}

// A graph's data layer, smaller than the view and placed inside it, over the static layer.
TEST(LayerPixels, CopyAndCombineTakeTheLayerAboveFromItsPlaceAndLeaveSharedCopiesAlone) {
    const QImage under = Noise(5);
    // The layer above is 17 × 11, smaller than the one under it.
    QImage over(17, 11, QImage::Format_RGB32);
    for (int y = 0; y < over.height(); ++y) {
        for (int x = 0; x < over.width(); ++x) {
            over.setPixel(x, y,
                          0xFF000000u | static_cast<QRgb>((x * 7919 + y * 104729) & 0xFFFFFF));
        }
    }
    // At 30, 33 the layer above reaches past the edge and only 10 × 7 of it overlaps; negative
    // origins cut off its top-left part.
    const QPoint origins[] = {{0, 0}, {3, 5}, {30, 33}, {-4, -2}};
    for (const QPoint& origin : origins) {
        for (const QRect& area : kAreas) {
            SCOPED_TRACE(testing::Message()
                         << origin.x() << "," << origin.y() << " area " << area.x() << ","
                         << area.y() << " " << area.width() << "x" << area.height());
            // E.g. at origin -4, -2 the layer above covers 0 to 12 by 0 to 8, so at most 13 × 9
            // pixels take part.
            const QRect inside = area & under.rect() & over.rect().translated(origin);
            QImage target = Noise(6);
            const QImage targetBefore = target;  // shares target's pixels until the combine
            LayerPixels::Combine(target, under, over, area, origin);
            QImage copied = Noise(6);
            LayerPixels::Copy(copied, over, area, origin);
            QImage inPlace = under;  // to is the layer under, and shared with `under`
            LayerPixels::Combine(inPlace, inPlace, over, area, origin);
            // The copies that shared pixels with target and inPlace must still hold the original
            // noise.
            ASSERT_EQ(targetBefore, Noise(6));
            ASSERT_EQ(under, Noise(5));
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const bool in = inside.contains(x, y);
                    // The layer above is read at the pixel shifted back by its origin.
                    const QRgb combined =
                        in ? (under.pixel(x, y) & over.pixel(x - origin.x(), y - origin.y())) : 0;
                    ASSERT_EQ(target.pixel(x, y), in ? combined : targetBefore.pixel(x, y))
                        << x << "," << y;
                    ASSERT_EQ(inPlace.pixel(x, y), in ? combined : under.pixel(x, y))
                        << x << "," << y;
                    // Copy writes the layer above's pixels inside the overlap and nothing
                    // elsewhere.
                    ASSERT_EQ(copied.pixel(x, y), in ? over.pixel(x - origin.x(), y - origin.y())
                                                     : targetBefore.pixel(x, y))
                        << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
