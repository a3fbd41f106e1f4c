#include "ui/SingleLineText.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "ui/ShapedLine.h"

namespace {

// Fonts kept; a panel uses one or two.
constexpr qsizetype kFontLimit = 8;
// Fonts a font falls back on for the characters it lacks (Japanese, symbols): one or two.
constexpr std::size_t kFallbackLimit = 4;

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
    if (m_lastGlyphs != nullptr && font == m_lastFont) {
        return *m_lastGlyphs;
    }
    auto found = m_fonts.find(font);
    if (found == m_fonts.end()) {
        if (m_fonts.size() >= kFontLimit) {
            m_fonts.clear();
        }
        FontGlyphs glyphs;
        glyphs.fonts.push_back(QRawFont::fromFont(font));
        LearnNumbers(font, glyphs);
        // Inserting may move the other fonts' entries: the last one asked for is this one.
        found = m_fonts.insert(font, std::move(glyphs));
    }
    m_lastFont = font;
    m_lastGlyphs = &*found;
    return *found;
}

namespace {

const QString& NumberCharacters() {
    static const QString characters = QStringLiteral("0123456789.,-+ ");
    return characters;
}

}  // namespace

// Numbers are most of what is drawn: every pair of their characters is learnt at once, from one
// shaping of a text holding each pair, rather than a few with each new value.
void SingleLineText::LearnNumbers(const QFont& font, FontGlyphs& glyphs) {
    const QString& characters = NumberCharacters();
    QString pairs;
    for (const QChar a : characters) {
        for (const QChar b : characters) {
            pairs += a;
            pairs += b;
        }
    }
    LearnPairsOf(font, glyphs, pairs);
}

// The pairs of a text made up to hold them, when each of its characters has a glyph of its own;
// otherwise each is learnt when met.
void SingleLineText::LearnPairsOf(const QFont& font, FontGlyphs& glyphs, const QString& text) {
    std::vector<Placed> found;
    for (const QChar c : text) {
        const std::optional<Glyph> glyph = GlyphOf(font, glyphs, c.unicode());
        if (!glyph) {
            return;
        }
        found.push_back({*glyph, 0});
    }
    LearnPairs(font, glyphs, text, found);
}

// A character met beside a number ("：", "[", "回") meets every digit there sooner or later:
// its pairs with all the number characters are learnt at once, from one shaping, rather than a
// shaping of a whole line for each new digit beside it.
void SingleLineText::LearnNumberNeighbours(const QFont& font, FontGlyphs& glyphs,
                                           const QString& text) {
    const QString& numbers = NumberCharacters();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const bool first = numbers.contains(text[i]);
        if (first == numbers.contains(text[i + 1])) {
            continue;
        }
        const QChar other = first ? text[i + 1] : text[i];
        auto& known = glyphs.numberNeighbours;
        if (std::find(known.begin(), known.end(), other.unicode()) != known.end()) {
            continue;
        }
        known.push_back(other.unicode());
        QString pairs = other;
        for (const QChar number : numbers) {
            pairs += number;
            pairs += other;
        }
        LearnPairsOf(font, glyphs, pairs);
    }
}

std::optional<SingleLineText::Glyph> SingleLineText::GlyphOf(const QFont& font, FontGlyphs& glyphs,
                                                             char16_t c) {
    if (c < glyphs.ascii.size()) {
        if (!glyphs.asciiLearnt[c]) {
            glyphs.ascii[c] = Learn(font, glyphs, c);
            glyphs.asciiLearnt.set(c);
        }
        return glyphs.ascii[c];
    }
    auto known = glyphs.glyphs.find(c);
    if (known == glyphs.glyphs.end()) {
        known = glyphs.glyphs.insert(c, Learn(font, glyphs, c));
    }
    return known.value();
}

int SingleLineText::FontIndex(FontGlyphs& glyphs, const QRawFont& raw) {
    const auto known = std::find(glyphs.fonts.begin(), glyphs.fonts.end(), raw);
    if (known != glyphs.fonts.end()) {
        return static_cast<int>(known - glyphs.fonts.begin());
    }
    if (!raw.isValid() || glyphs.fonts.size() > kFallbackLimit) {
        return -1;
    }
    glyphs.fonts.push_back(raw);
    return static_cast<int>(glyphs.fonts.size() - 1);
}

// A character's glyph as the shaper draws it alone, from the painter's font or the one Qt falls
// back on for it.
std::optional<SingleLineText::Glyph> SingleLineText::Learn(const QFont& font, FontGlyphs& glyphs,
                                                           char16_t c) {
    if (!IsPlainLeftToRight(c) || !glyphs.fonts.front().isValid()) {
        return std::nullopt;
    }
    const ShapedLine alone = ShapeLine(font, QString(QChar(c)));
    const std::vector<ShapedGlyph> shaped = GlyphsLeftToRight(alone);
    const int index = shaped.size() == 1 ? FontIndex(glyphs, shaped[0].font) : -1;
    if (index < 0) {
        return std::nullopt;
    }
    Glyph glyph;
    glyph.index = shaped[0].index;
    glyph.offset = shaped[0].position - QPointF(0, alone.ascent);
    glyph.advance = alone.advance;
    glyph.font = index;
    glyph.ascent = alone.ascent;
    glyph.descent = alone.descent;
    std::tie(glyph.inkLeft, glyph.inkRight) = GlyphInkColumns(shaped[0].font, glyph.index);
    return glyph;
}

bool SingleLineText::IsGlyph(const FontGlyphs& glyphs, const QRawFont& font, quint32 index,
                             const Glyph& glyph) {
    return index == glyph.index && font == glyphs.fonts[static_cast<std::size_t>(glyph.font)];
}

// What the shaper adds to the first glyph's advance before the second: its kerning. Nothing when
// the pair becomes other glyphs (a ligature, a contextual form) or moves otherwise.
std::optional<qreal> SingleLineText::LearnPair(const QFont& font, const FontGlyphs& glyphs,
                                               char16_t a, const Glyph& first, char16_t b,
                                               const Glyph& second) {
    const ShapedLine pair = ShapeLine(font, QString(QChar(a)) + QChar(b));
    const std::vector<ShapedGlyph> shaped = GlyphsLeftToRight(pair);
    const QPointF base(0, pair.ascent);
    const qreal kerning = pair.advance - first.advance - second.advance;
    if (shaped.size() != 2 || !IsGlyph(glyphs, shaped[0].font, shaped[0].index, first) ||
        !IsGlyph(glyphs, shaped[1].font, shaped[1].index, second) ||
        shaped[0].position - base != first.offset ||
        shaped[1].position - base != QPointF(first.advance + kerning, 0) + second.offset ||
        pair.ascent != std::max(first.ascent, second.ascent) ||
        pair.descent != std::max(first.descent, second.descent)) {
        return std::nullopt;
    }
    return kerning;
}

bool SingleLineText::Collect(QPainter& painter, const QString& text, FontGlyphs*& glyphs,
                             std::vector<Placed>& found) {
    const QPaintEngine* engine = painter.paintEngine();
    // Other engines (PDF) keep the characters with the glyphs; rotated or scaled text is drawn
    // as paths.
    if (engine == nullptr || engine->type() != QPaintEngine::Raster ||
        painter.worldTransform().type() > QTransform::TxTranslate ||
        painter.layoutDirection() == Qt::RightToLeft) {
        return false;
    }
    return CollectInFont(painter.font(), text, glyphs, found);
}

bool SingleLineText::CollectInFont(const QFont& font, const QString& text, FontGlyphs*& glyphs,
                                   std::vector<Placed>& found) {
    if (text.isEmpty()) {
        return false;
    }
    glyphs = &GlyphsOf(font);
    found.clear();
    bool pairsUnknown = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<Glyph> glyph = GlyphOf(font, *glyphs, text[i].unicode());
        if (!glyph) {
            return false;
        }
        found.push_back({*glyph, 0});
        if (i > 0 && !pairsUnknown) {
            const auto pair = glyphs->pairs.constFind(PairKey(text, i - 1));
            if (pair == glyphs->pairs.cend()) {
                pairsUnknown = true;
            } else if (!pair.value()) {
                return false;
            } else {
                found[static_cast<std::size_t>(i - 1)].kerning = *pair.value();
            }
        }
    }
    if (!pairsUnknown) {
        return true;
    }
    LearnPairs(font, *glyphs, text, found);
    LearnNumberNeighbours(font, *glyphs, text);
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
    const ShapedLine shaped = ShapeLine(font, text);
    const std::vector<ShapedGlyph> all = GlyphsLeftToRight(shaped);
    if (all.size() != found.size()) {
        return;
    }
    // Glyph i stands at its pen position plus its offset; the next pen position is this one
    // plus its advance and the kerning before the next. The line is as high as its highest
    // glyph's line alone.
    std::vector<qreal> pens;
    qreal ascent = 0;
    qreal descent = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Glyph& glyph = found[i].glyph;
        if (!IsGlyph(glyphs, all[i].font, all[i].index, glyph) ||
            all[i].position.y() - shaped.ascent != glyph.offset.y()) {
            return;
        }
        pens.push_back(all[i].position.x() - glyph.offset.x());
        ascent = std::max(ascent, glyph.ascent);
        descent = std::max(descent, glyph.descent);
    }
    if (pens.front() != 0 || shaped.advance != pens.back() + found.back().glyph.advance ||
        shaped.ascent != ascent || shaped.descent != descent) {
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

SingleLineText::Line SingleLineText::Measure(const std::vector<Placed>& found) {
    Line line;
    for (const Placed& placed : found) {
        line.advance += placed.glyph.advance + placed.kerning;
        line.ascent = std::max(line.ascent, placed.glyph.ascent);
        line.descent = std::max(line.descent, placed.glyph.descent);
    }
    return line;
}

void SingleLineText::LayOut(const FontGlyphs& glyphs, const std::vector<Placed>& found,
                            const QPointF& start, const Line& line, const QRegion* within) {
    // One glyph run for each stretch of glyphs from one font, drawn in the order drawText
    // draws them; most texts are one stretch.
    std::vector<QGlyphRun>& runs = m_runs;
    runs.clear();
    // The rows a glyph may reach: its line's box, and as much again above and below.
    const qreal height = line.ascent + line.descent;
    const int top = qFloor(start.y() - line.ascent - height) - 1;
    const int rows = qCeil(3 * height) + 2;
    qreal pen = 0;
    for (std::size_t begin = 0; begin < found.size();) {
        const int fontIndex = found[begin].glyph.font;
        std::size_t end = begin + 1;
        while (end < found.size() && found[end].glyph.font == fontIndex) {
            ++end;
        }
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(static_cast<qsizetype>(end - begin));
        positions.reserve(static_cast<qsizetype>(end - begin));
        for (std::size_t i = begin; i < end; ++i) {
            const Glyph& glyph = found[i].glyph;
            const QPointF position = QPointF(pen, 0) + glyph.offset;
            pen += glyph.advance + found[i].kerning;
            if (within != nullptr) {
                // Where the painter puts it: the run's start plus its place, as Qt adds them.
                const int column = qFloor((start + position).x());
                const int left = column + glyph.inkLeft - 1;
                const int right = column + glyph.inkRight + 1;
                if (glyph.inkLeft >= glyph.inkRight ||
                    !within->intersects(QRect(left, top, right - left, rows))) {
                    continue;
                }
            }
            indexes.append(glyph.index);
            positions.append(position);
        }
        if (!indexes.isEmpty()) {
            QGlyphRun& run = runs.emplace_back();
            run.setRawFont(glyphs.fonts[static_cast<std::size_t>(fontIndex)]);
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
        }
        begin = end;
    }
}

QPointF SingleLineText::Origin(const QRect& rect, Qt::Alignment alignment, const Line& line) {
    // Where drawText puts the line: the rectangle's free room split by the alignment, the
    // baseline one ascent below the line's top.
    const qreal height = line.ascent + line.descent;
    qreal x = 0;
    qreal y = 0;
    if (alignment & Qt::AlignRight) {
        x = rect.width() - line.advance;
    } else if (alignment & Qt::AlignHCenter) {
        x = (rect.width() - line.advance) / 2;
    }
    if (alignment & Qt::AlignBottom) {
        y = rect.height() - height;
    } else if (alignment & Qt::AlignVCenter) {
        y = (rect.height() - height) / 2;
    }
    // drawText takes the line's top left to a 64th of a pixel, toward zero, and places the
    // glyphs from there; a glyph run takes each glyph's own place that way.
    const auto toFixed = [](qreal value) { return static_cast<int>(value * 64) / 64.0; };
    return {toFixed(rect.x() + x), toFixed(rect.y() + y) + line.ascent};
}

void SingleLineText::Draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                          const QString& text, const QRegion* within) {
    FontGlyphs* glyphs = nullptr;
    if (!Collect(painter, text, glyphs, m_found)) {
        painter.drawText(rect, static_cast<int>(alignment) | Qt::TextSingleLine | Qt::TextDontClip,
                         text);
        return;
    }
    const Line line = Measure(m_found);
    const QPointF start = Origin(rect, alignment, line);
    LayOut(*glyphs, m_found, start, line, within);
    for (const QGlyphRun& run : m_runs) {
        painter.drawGlyphRun(start, run);
    }
}

QRect SingleLineText::DrawOnBackground(QPainter& painter, const QRect& rect, const QString& text,
                                       const QColor& background) {
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    FontGlyphs* glyphs = nullptr;
    std::optional<Line> line;
    if (Collect(painter, text, glyphs, m_found)) {
        line = Measure(m_found);
        LayOut(*glyphs, m_found, Origin(rect, Qt::AlignLeft | Qt::AlignTop, *line), *line, nullptr);
    }
    // A fallback font's glyphs are an item of their own, each under a box of its own height.
    const bool ownGlyphsOnly =
        line && (m_found.empty() || (m_runs.size() == 1 && m_found.front().glyph.font == 0));
    if (!ownGlyphsOnly) {
        const Qt::BGMode mode = painter.backgroundMode();
        const QBrush brush = painter.background();
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(background);
        QRect bounds;
        painter.drawText(rect, kFlags, text, &bounds);
        painter.setBackgroundMode(mode);
        painter.setBackground(brush);
        return bounds;
    }
    // drawText fills the item's box, from the baseline up an ascent and down a descent, as an
    // aliased rectangle: its edges rounded to whole pixels.
    const QPointF start = Origin(rect, Qt::AlignLeft | Qt::AlignTop, *line);
    const int left = qRound(start.x());
    const int top = qRound(start.y() - line->ascent);
    painter.fillRect(QRect(left, top, qRound(start.x() + line->advance) - left,
                           qRound(start.y() + line->descent) - top),
                     background);
    for (const QGlyphRun& run : m_runs) {
        painter.drawGlyphRun(start, run);
    }
    return QRectF(rect.x(), rect.y(), line->advance, line->ascent + line->descent).toAlignedRect();
}

bool SingleLineText::Stamps(const QFont& font, const QRect& rect, Qt::Alignment alignment,
                            const QString& text, std::vector<Stamp>& stamps) {
    stamps.clear();
    if (text.isEmpty()) {
        return true;  // drawText draws nothing
    }
    FontGlyphs* glyphs = nullptr;
    if (!CollectInFont(font, text, glyphs, m_found)) {
        return false;
    }
    const Line line = Measure(m_found);
    const QPointF start = Origin(rect, alignment, line);
    qreal pen = 0;
    for (const Placed& placed : m_found) {
        const Glyph& glyph = placed.glyph;
        // The place as Draw's run holds it and the painter adds it to the run's start.
        const QPointF at = start + (QPointF(pen, 0) + glyph.offset);
        pen += glyph.advance + placed.kerning;
        if (glyph.inkLeft < glyph.inkRight) {
            const int column = qFloor(at.x());
            stamps.push_back({at, glyph.font, glyph.index, column + glyph.inkLeft - 1,
                              column + glyph.inkRight + 1});
        }
    }
    return true;
}

QRegion SingleLineText::Changes(const QFont& font, const QRect& rect, Qt::Alignment alignment,
                                Qt::LayoutDirection direction, const QString& before,
                                const QString& after, const QRect& cut) {
    if (before == after || cut.isEmpty()) {
        return {};
    }
    if (direction == Qt::RightToLeft || !Stamps(font, rect, alignment, before, m_before) ||
        !Stamps(font, rect, alignment, after, m_after)) {
        return cut;
    }
    // A glyph at the same place in both lines draws the same pixels there, and the glyphs
    // reaching a column are drawn in the same order (left to right): a column that only such
    // glyphs reach keeps its pixels. The others' columns are the change.
    const auto order = [](const Stamp& a, const Stamp& b) {
        return std::make_tuple(a.at.x(), a.at.y(), a.font, a.index) <
               std::make_tuple(b.at.x(), b.at.y(), b.font, b.index);
    };
    std::sort(m_before.begin(), m_before.end(), order);
    std::sort(m_after.begin(), m_after.end(), order);
    std::vector<std::pair<int, int>> spans;
    auto was = m_before.begin();
    auto now = m_after.begin();
    while (was != m_before.end() || now != m_after.end()) {
        if (now == m_after.end() || (was != m_before.end() && order(*was, *now))) {
            spans.emplace_back(was->left, was->right);
            ++was;
        } else if (was == m_before.end() || order(*now, *was)) {
            spans.emplace_back(now->left, now->right);
            ++now;
        } else {
            ++was;
            ++now;
        }
    }
    std::sort(spans.begin(), spans.end());
    std::vector<QRect> columns;
    for (const auto& [left, right] : spans) {
        const int from = std::max(left, cut.left());
        const int to = std::min(right, cut.right() + 1);
        if (from >= to) {
            continue;
        }
        if (!columns.empty() && from <= columns.back().right() + 1) {
            columns.back().setRight(std::max(columns.back().right(), to - 1));
        } else {
            columns.emplace_back(from, cut.top(), to - from, cut.height());
        }
    }
    QRegion region;
    region.setRects(columns.data(), static_cast<int>(columns.size()));
    return region;
}
