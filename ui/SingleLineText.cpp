#include "ui/SingleLineText.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace {

// Fonts kept; a panel uses one or two.
constexpr qsizetype kFontLimit = 8;

struct ShapedLine {
    QList<QGlyphRun> runs;
    qreal advance = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

// The text shaped as drawText shapes one line.
ShapedLine Shape(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    ShapedLine shaped;
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        shaped.advance = line.horizontalAdvance();
        shaped.ascent = line.ascent();
        shaped.descent = line.descent();
    }
    layout.endLayout();
    shaped.runs = layout.glyphRuns();
    return shaped;
}

}  // namespace

bool SingleLineText::IsPlainLeftToRight(char16_t c) {
    const QChar ch(c);
    if (c < 0x20 || ch.isSurrogate() || ch.isMark() || ch.category() == QChar::Other_Format) {
        return false;
    }
    switch (ch.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
            return true;
        default:
            return false;
    }
}

SingleLineText::FontGlyphs& SingleLineText::GlyphsOf(const QFont& font) {
    auto found = m_fonts.find(font);
    if (found != m_fonts.end()) {
        return *found;
    }
    if (m_fonts.size() >= kFontLimit) {
        m_fonts.clear();
    }
    FontGlyphs glyphs;
    glyphs.raw = QRawFont::fromFont(font);
    glyphs.ascent = glyphs.raw.ascent();
    glyphs.descent = glyphs.raw.descent();
    LearnNumbers(font, glyphs);
    return *m_fonts.insert(font, std::move(glyphs));
}

// Numbers are most of what is drawn: every pair of their characters is learnt at once, from one
// shaping of a text holding each pair, rather than a few with each new value.
void SingleLineText::LearnNumbers(const QFont& font, FontGlyphs& glyphs) {
    const QString characters = QStringLiteral("0123456789.,-+ ");
    std::vector<Placed> found;
    QString pairs;
    for (const QChar a : characters) {
        for (const QChar b : characters) {
            pairs += a;
            pairs += b;
        }
    }
    for (const QChar c : pairs) {
        const std::optional<Glyph> glyph = GlyphOf(font, glyphs, c.unicode());
        if (!glyph) {
            return;  // learnt when met, each character and pair on its own
        }
        found.push_back({*glyph, 0});
    }
    LearnPairs(font, glyphs, pairs, found);
}

std::optional<SingleLineText::Glyph> SingleLineText::GlyphOf(const QFont& font, FontGlyphs& glyphs,
                                                             char16_t c) {
    auto known = glyphs.glyphs.find(c);
    if (known == glyphs.glyphs.end()) {
        known = glyphs.glyphs.insert(c, Learn(font, glyphs, c));
    }
    return known.value();
}

// A character's glyph as the shaper draws it alone, from the painter's font itself.
std::optional<SingleLineText::Glyph> SingleLineText::Learn(const QFont& font,
                                                           const FontGlyphs& glyphs, char16_t c) {
    if (!IsPlainLeftToRight(c) || !glyphs.raw.isValid()) {
        return std::nullopt;
    }
    const ShapedLine alone = Shape(font, QString(QChar(c)));
    if (alone.runs.size() != 1 || alone.runs[0].rawFont() != glyphs.raw ||
        alone.runs[0].glyphIndexes().size() != 1 || alone.ascent != glyphs.ascent ||
        alone.descent != glyphs.descent) {
        return std::nullopt;
    }
    Glyph glyph;
    glyph.index = alone.runs[0].glyphIndexes()[0];
    glyph.offset = alone.runs[0].positions()[0] - QPointF(0, alone.ascent);
    glyph.advance = alone.advance;
    return glyph;
}

// What the shaper adds to the first glyph's advance before the second: its kerning. Nothing when
// the pair becomes other glyphs (a ligature, a contextual form) or moves otherwise.
std::optional<qreal> SingleLineText::LearnPair(const QFont& font, const FontGlyphs& glyphs,
                                               char16_t a, const Glyph& first, char16_t b,
                                               const Glyph& second) {
    const ShapedLine pair = Shape(font, QString(QChar(a)) + QChar(b));
    if (pair.runs.size() != 1 || pair.runs[0].rawFont() != glyphs.raw) {
        return std::nullopt;
    }
    const QList<quint32> indexes = pair.runs[0].glyphIndexes();
    const QList<QPointF> positions = pair.runs[0].positions();
    const QPointF base(0, pair.ascent);
    const qreal kerning = pair.advance - first.advance - second.advance;
    if (indexes.size() != 2 || indexes[0] != first.index || indexes[1] != second.index ||
        positions[0] - base != first.offset ||
        positions[1] - base != QPointF(first.advance + kerning, 0) + second.offset) {
        return std::nullopt;
    }
    return kerning;
}

bool SingleLineText::Collect(QPainter& painter, const QString& text, FontGlyphs*& glyphs,
                             std::vector<Placed>& found) {
    const QPaintEngine* engine = painter.paintEngine();
    // Other engines (PDF) keep the characters with the glyphs; rotated or scaled text is drawn
    // as paths.
    if (text.isEmpty() || engine == nullptr || engine->type() != QPaintEngine::Raster ||
        painter.worldTransform().type() > QTransform::TxTranslate ||
        painter.layoutDirection() == Qt::RightToLeft) {
        return false;
    }
    const QFont& font = painter.font();
    glyphs = &GlyphsOf(font);
    found.clear();
    bool pairsUnknown = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<Glyph> glyph = GlyphOf(font, *glyphs, text[i].unicode());
        if (!glyph) {
            return false;
        }
        found.push_back({*glyph, 0});
        pairsUnknown = pairsUnknown || (i > 0 && !glyphs->pairs.contains(PairKey(text, i - 1)));
    }
    if (pairsUnknown) {
        LearnPairs(font, *glyphs, text, found);
    }
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        auto pair = glyphs->pairs.find(PairKey(text, i));
        if (pair == glyphs->pairs.end()) {
            pair = glyphs->pairs.insert(PairKey(text, i),
                                        LearnPair(font, *glyphs, text[i].unicode(), found[i].glyph,
                                                  text[i + 1].unicode(), found[i + 1].glyph));
        }
        if (!pair.value()) {
            return false;
        }
        found[i].kerning = *pair.value();
    }
    return true;
}

// The kerning of every pair in the text from one shaping of it (a new number brings several new
// pairs at once), when it comes out as the characters' own glyphs; otherwise pair by pair.
void SingleLineText::LearnPairs(const QFont& font, FontGlyphs& glyphs, const QString& text,
                                const std::vector<Placed>& found) {
    const ShapedLine shaped = Shape(font, text);
    if (shaped.runs.size() != 1 || shaped.runs[0].rawFont() != glyphs.raw) {
        return;
    }
    const QList<quint32> indexes = shaped.runs[0].glyphIndexes();
    const QList<QPointF> positions = shaped.runs[0].positions();
    if (indexes.size() != text.size()) {
        return;
    }
    // Glyph i stands at its pen position plus its offset; the next pen position is this one
    // plus its advance and the kerning before the next.
    std::vector<qreal> pens;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const qsizetype at = static_cast<qsizetype>(i);
        const Glyph& glyph = found[i].glyph;
        if (indexes[at] != glyph.index || positions[at].y() - shaped.ascent != glyph.offset.y()) {
            return;
        }
        pens.push_back(positions[at].x() - glyph.offset.x());
    }
    if (pens.front() != 0 || shaped.advance != pens.back() + found.back().glyph.advance) {
        return;
    }
    for (std::size_t i = 0; i + 1 < found.size(); ++i) {
        const qreal kerning = pens[i + 1] - pens[i] - found[i].glyph.advance;
        const quint32 key = PairKey(text, static_cast<qsizetype>(i));
        const auto known = glyphs.pairs.constFind(key);
        if (known == glyphs.pairs.cend()) {
            glyphs.pairs.insert(key, kerning);
        } else if (known.value() && *known.value() != kerning) {
            // The pair moves with what stands around it: drawText draws texts holding it.
            glyphs.pairs.insert(key, std::nullopt);
        }
    }
}

quint32 SingleLineText::PairKey(const QString& text, qsizetype first) {
    return (quint32{text[first].unicode()} << 16) | text[first + 1].unicode();
}

bool SingleLineText::DrawsFromGlyphs(QPainter& painter, const QString& text) {
    FontGlyphs* glyphs = nullptr;
    std::vector<Placed> found;
    return Collect(painter, text, glyphs, found);
}

void SingleLineText::Draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                          const QString& text) {
    std::vector<Placed>& found = m_found;
    FontGlyphs* glyphs = nullptr;
    if (!Collect(painter, text, glyphs, found)) {
        painter.drawText(rect, static_cast<int>(alignment) | Qt::TextSingleLine | Qt::TextDontClip,
                         text);
        return;
    }
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(static_cast<qsizetype>(found.size()));
    positions.reserve(static_cast<qsizetype>(found.size()));
    qreal advance = 0;
    for (const Placed& placed : found) {
        indexes.append(placed.glyph.index);
        positions.append(QPointF(advance, 0) + placed.glyph.offset);
        advance += placed.glyph.advance + placed.kerning;
    }
    // Where drawText puts the line: the rectangle's free room split by the alignment, the
    // baseline one ascent below the line's top.
    const qreal height = glyphs->ascent + glyphs->descent;
    qreal x = 0;
    qreal y = 0;
    if (alignment & Qt::AlignRight) {
        x = rect.width() - advance;
    } else if (alignment & Qt::AlignHCenter) {
        x = (rect.width() - advance) / 2;
    }
    if (alignment & Qt::AlignBottom) {
        y = rect.height() - height;
    } else if (alignment & Qt::AlignVCenter) {
        y = (rect.height() - height) / 2;
    }
    // drawText takes the line's top left to a 64th of a pixel, toward zero, and places the
    // glyphs from there; a glyph run takes each glyph's own place that way.
    const auto toFixed = [](qreal value) { return static_cast<int>(value * 64) / 64.0; };
    const QPointF start(toFixed(rect.x() + x), toFixed(rect.y() + y) + glyphs->ascent);
    QGlyphRun run;
    run.setRawFont(glyphs->raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(start, run);
}
