/*
 * Shapes one unwrapped line with QTextLayout and keeps its glyph runs and metrics. It flattens
 * those runs into a single left-to-right glyph list. It also finds a glyph's real ink columns by
 * rasterising the glyph onto white and scanning for pixels that are not white.
 */
#include "ui/ShapedLine.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <algorithm>

ShapedLine ShapeLine(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Without this flag the advance would leave out trailing spaces.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    ShapedLine shaped;
    if (line.isValid()) {
        // A width far beyond any text keeps the line from breaking.
        line.setLineWidth(0x01000000);
        shaped.advance = line.horizontalAdvance();
        shaped.ascent = line.ascent();
        shaped.descent = line.descent();
    }
    layout.endLayout();
    // Runs are read after endLayout, once the line is complete.
    shaped.runs = layout.glyphRuns();
    return shaped;
}

std::vector<ShapedGlyph> GlyphsLeftToRight(const ShapedLine& line) {
    std::vector<ShapedGlyph> all;
    for (const QGlyphRun& run : line.runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            all.push_back({run.rawFont(), indexes[i], positions[i]});
        }
    }
    // A stable sort keeps glyphs at the same x, such as a base and its mark, in the shaper's
    // order.
    std::stable_sort(all.begin(), all.end(), [](const ShapedGlyph& a, const ShapedGlyph& b) {
        return a.position.x() < b.position.x();
    });
    return all;
}

// Drawn at four fractions of a pixel from a whole column: an outline's box leaves out what
// hinting, emboldening or a slant add to the pixels.
std::pair<int, int> GlyphInkColumns(const QRawFont& font, quint32 index) {
    const QRectF box = font.boundingRect(index);
    // The margin, a pixel size plus four, leaves room for ink beyond the outline's box.
    const int margin = qCeil(font.pixelSize()) + 4;
    // This puts the box's top left at the margin, at whole pixels.
    const QPoint at(margin - qFloor(box.left()), margin - qFloor(box.top()));
    QImage image(qCeil(box.width()) + 2 * margin, qCeil(box.height()) + 2 * margin,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({index});
        for (const qreal fraction : {0.0, 0.25, 0.5, 0.75}) {
            run.setPositions({QPointF(fraction, 0)});
            painter.drawGlyphRun(at, run);
        }
    }
    int left = image.width();
    int right = 0;
    const QRgb white = QColor(Qt::white).rgb();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Any pixel that is not white counts, antialiased edges included.
            if (row[x] != white) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    if (left >= right) {
        return {0, 0};
    }
    // Columns are relative to the glyph's whole placement column, so they can be negative.
    return {left - at.x(), right - at.x()};
}
