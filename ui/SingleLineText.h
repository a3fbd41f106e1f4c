#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <QString>
#include <array>
#include <bitset>
#include <optional>
#include <vector>

class QPainter;

// One line of text drawn in a rectangle as QPainter::drawText(rect, align | Qt::TextSingleLine |
// Qt::TextDontClip, text) draws it, from glyphs shaped once per character and pair of characters
// and kept for the fonts it was given: the view's numbers change with every jump, and shaping
// each new one (HarfBuzz, the line layout) cost more than drawing it. A text goes through
// drawText itself unless the painter's font shows each of its characters in one glyph of its
// own, left to right (from the font or from the font Qt falls back on for it, as Japanese in a
// Latin font), and each pair of neighbours in those two glyphs moved by no more than a kerning
// (no ligature or contextual form), on a raster painter without rotation or scaling. Whoever
// draws keeps one (a panel, a label): the fonts it holds go with it, before the application and
// its font engines.
class SingleLineText {
public:
    SingleLineText() = default;
    // The cache points into its own fonts.
    SingleLineText(const SingleLineText&) = delete;
    SingleLineText& operator=(const SingleLineText&) = delete;

    // Horizontal: left, right or centre; vertical: top, bottom or centre. Glyphs whose pixels
    // all lie outside `within` (in the painter's coordinates), which the painter's clip cuts
    // away anyway, are left out.
    void Draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
              const QRegion* within = nullptr);
    // Where Draw drawing `after` in place of `before`, in the font and rectangle, on the same
    // background, can change pixels inside `cut`, the area the drawing is cut at (the rectangle
    // itself, or a band that holds all the line's pixels): the columns where the glyphs that
    // stand there, each with its place, are not the same, over the cut's height. Empty when
    // nothing changes, all of the cut when either text goes through drawText. Most of a line
    // stays as it was when a number in it changes: a widget repaints only this.
    QRegion Changes(const QFont& font, const QRect& rect, Qt::Alignment alignment,
                    Qt::LayoutDirection direction, const QString& before, const QString& after,
                    const QRect& cut);
    // As drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
    // text, &bounds) draws it with the painter in Qt::OpaqueMode: the line's box filled with the
    // background first. Returns the bounds drawText gives.
    QRect DrawOnBackground(QPainter& painter, const QRect& rect, const QString& text,
                           const QColor& background);
    // Whether Draw takes the text's glyphs from what it learnt rather than from drawText.
    bool DrawsFromGlyphs(QPainter& painter, const QString& text);

private:
    struct Glyph {
        quint32 index = 0;
        QPointF offset;  // from the pen position
        qreal advance = 0;
        int font = 0;  // in FontGlyphs::fonts
        // Of a line of this character alone, which a fallback font may make higher.
        qreal ascent = 0;
        qreal descent = 0;
        // The columns its pixels reach, from the whole column of its place: [left, right).
        int inkLeft = 0;
        int inkRight = 0;
    };
    struct FontGlyphs {
        // The font's own glyphs first, then the fonts Qt fell back on for characters.
        std::vector<QRawFont> fonts;
        QHash<char16_t, std::optional<Glyph>> glyphs;  // nullopt: drawn through drawText
        // The same for ASCII, most of what is drawn, without hashing.
        std::array<std::optional<Glyph>, 128> ascii;
        std::bitset<128> asciiLearnt;
        // Two characters (the first in the high half): the first one's kerning before the
        // second, or nullopt when the pair goes through drawText.
        QHash<quint32, std::optional<qreal>> pairs;
        // Characters whose pairs with every number character are learnt.
        std::vector<char16_t> numberNeighbours;
    };
    struct Placed {
        Glyph glyph;        // a copy: learning a character may move the cache's entries
        qreal kerning = 0;  // before the next glyph
    };

    // The line laid out from the glyphs Collect found: its runs (in m_runs), width and height.
    struct Line {
        qreal advance = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };
    static Line Measure(const std::vector<Placed>& found);
    // The runs start at `start`; glyphs whose pixels miss `within` are left out.
    void LayOut(const FontGlyphs& glyphs, const std::vector<Placed>& found, const QPointF& start,
                const Line& line, const QRegion* within);
    // The glyph runs' origin in drawText's place for the line in the rectangle.
    static QPointF Origin(const QRect& rect, Qt::Alignment alignment, const Line& line);

    // A glyph of a line as Changes compares them: where Draw puts it, and the columns its
    // pixels may reach.
    struct Stamp {
        QPointF at;
        int font = 0;
        quint32 index = 0;
        int left = 0;
        int right = 0;  // one past the last column
    };
    // The glyphs of the text as Draw places them in the rectangle; false when drawText draws it.
    bool Stamps(const QFont& font, const QRect& rect, Qt::Alignment alignment, const QString& text,
                std::vector<Stamp>& stamps);

    // The glyphs of the text in the painter's font, or nothing when it goes through drawText.
    bool Collect(QPainter& painter, const QString& text, FontGlyphs*& glyphs,
                 std::vector<Placed>& found);
    bool CollectInFont(const QFont& font, const QString& text, FontGlyphs*& glyphs,
                       std::vector<Placed>& found);
    FontGlyphs& GlyphsOf(const QFont& font);
    // The character's glyph, learnt when first asked for; nothing when drawText draws it.
    static std::optional<Glyph> GlyphOf(const QFont& font, FontGlyphs& glyphs, char16_t c);
    static std::optional<Glyph> Learn(const QFont& font, FontGlyphs& glyphs, char16_t c);
    // Where a raw font is in the list, added when first met; -1 past the list's limit.
    static int FontIndex(FontGlyphs& glyphs, const QRawFont& raw);
    static void LearnNumbers(const QFont& font, FontGlyphs& glyphs);
    static void LearnNumberNeighbours(const QFont& font, FontGlyphs& glyphs, const QString& text);
    static void LearnPairsOf(const QFont& font, FontGlyphs& glyphs, const QString& text);
    // Whether a shaped glyph (its font and index) is the glyph learnt.
    static bool IsGlyph(const FontGlyphs& glyphs, const QRawFont& font, quint32 index,
                        const Glyph& glyph);
    static void LearnPairs(const QFont& font, FontGlyphs& glyphs, const QString& text,
                           const std::vector<Placed>& found);
    static quint32 PairKey(const QString& text, qsizetype first);
    static std::optional<qreal> LearnPair(const QFont& font, const FontGlyphs& glyphs, char16_t a,
                                          const Glyph& first, char16_t b, const Glyph& second);
    static bool IsPlainLeftToRight(char16_t c);

    QHash<QFont, FontGlyphs> m_fonts;
    // The font asked for last: a panel draws all its texts in one.
    QFont m_lastFont;
    FontGlyphs* m_lastGlyphs = nullptr;
    std::vector<Placed> m_found;
    std::vector<QGlyphRun> m_runs;
    std::vector<Stamp> m_before;
    std::vector<Stamp> m_after;
};
