#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

// Pixel copies between the view's layers (all Format_RGB32, the same size) done by rows. Qt's
// painter hands any blit or fill of more than about a hundred rows to its thread pool, whose
// wake-ups cost more than a frame's small areas gain from them.
namespace LayerPixels {

// The rows of a painter's blit or fill go to one thread when they are at most this many.
constexpr int kBandRows = 64;

// Each takes the area clipped to both images.
// from's pixel (0, 0) lies at fromOrigin in to (a graph's layer where the graph lies).
void Copy(QImage& to, const QImage& from, const QRect& area, const QPoint& fromOrigin = QPoint());
void Fill(QImage& to, const QRect& area, QRgb colour);
// White is neutral: each layer shows through where the other is white.
void And(QImage& to, const QImage& from, const QRect& area);
// to = under & over over the area (in to's and under's coordinates), over's pixel (0, 0) lying
// at overOrigin; clipped to all three. under may be to itself.
void Combine(QImage& to, const QImage& under, const QImage& over, const QRect& area,
             const QPoint& overOrigin);
// One row of And: out = under & over, count pixels; out may be under or over.
void AndRow(QRgb* out, const QRgb* under, const QRgb* over, int count);
// A blit through a painter (onto a widget), in bands of kBandRows rows.
void DrawInBands(QPainter& painter, const QImage& from, const QRect& area);

}  // namespace LayerPixels
