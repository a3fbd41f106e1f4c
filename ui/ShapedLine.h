#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <utility>
#include <vector>

// One line of text as drawText shapes it, and its glyphs: what SingleLineText learns its
// characters and pairs from.
struct ShapedLine {
    QList<QGlyphRun> runs;
    qreal advance = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

struct ShapedGlyph {
    QRawFont font;
    quint32 index = 0;
    QPointF position;
};

// The text shaped as drawText shapes one line.
ShapedLine ShapeLine(const QFont& font, const QString& text);
// The line's glyphs left to right: Qt gives them as one run for each font.
std::vector<ShapedGlyph> GlyphsLeftToRight(const ShapedLine& line);
// The columns a glyph's pixels reach, from the whole column of its place: [first, second);
// nothing (0, 0) for a glyph without pixels.
std::pair<int, int> GlyphInkColumns(const QRawFont& font, quint32 index);
