#include "ui/SingleLineText.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "ui/ViewFont.h"

namespace {

QImage Blank() {
    QImage image(260, 70, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Painted with a translated painter too: the view paints its panels through one.
QImage Painted(const QFont& font, const QRect& rect, Qt::Alignment alignment, const QString& text,
               SingleLineText* ours, QPoint shift) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.translate(shift);
    painter.setFont(font);
    painter.setPen(QColor(20, 40, 160));
    if (ours) {
        ours->Draw(painter, rect, alignment, text);
    } else {
        painter.drawText(rect, static_cast<int>(alignment) | Qt::TextSingleLine | Qt::TextDontClip,
                         text);
    }
    return image;
}

std::vector<QFont> Fonts() {
    std::vector<QFont> fonts;
    for (const int height : {9, 13, 16, 23, 31, 47}) {
        fonts.push_back(ViewFont::ForCellHeight("ＭＳ Ｐゴシック", height));
    }
    QFont plain;
    for (const int pixels : {11, 14, 17}) {
        plain.setPixelSize(pixels);
        fonts.push_back(plain);
    }
    QFont bold = plain;
    bold.setBold(true);
    fonts.push_back(bold);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(15);
    fonts.push_back(fixed);
    return fonts;
}

TEST(SingleLineText, DrawsEveryTextAsDrawTextDoes) {
    SingleLineText ours;
    const QString texts[] = {
        "12.345", "0.271", "-0.5", "1.234 cm ", " 7 ", "100", "0.000", "8888.888", "1,2;3:4",
        "Reply[3], User[1], Capture[0], Time[14261452]", "AV To. WAVE, Ty yr",
        // Ligatures, another font for a script, right to left, marks, control codes: drawn by
        // drawText itself where they are, the same pixels all the same.
        "fi ffi fl", "3 回", "1.2 秒", "عربي 12", "e\u0301", "a\tb", "x",
        // The score band's lines: Japanese in the interface's Latin font comes from the font Qt
        // falls back on, which makes the line higher.
        "採点跳躍：118 / 120 回　最高：第 37 回 RJ指数 2.871（跳躍高 31.62 cm、接地時間 0.182 秒）",
        "上位 10 回平均 RJ指数：2.654　疲労 跳躍高：-12.4 %　RJ指数：-9.8 %　変動係数 RJ指数：6.1 %",
    };
    const QRect rects[] = {{5, 4, 120, 30}, {13, 9, 77, 19}, {2, 1, 250, 61}, {40, 20, 6, 5}};
    const Qt::Alignment alignments[] = {
        Qt::AlignCenter,
        Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignLeft | Qt::AlignVCenter,
        Qt::AlignLeft | Qt::AlignTop,
        Qt::AlignHCenter | Qt::AlignBottom,
    };
    for (const QFont& font : Fonts()) {
        for (const QString& text : texts) {
            for (const QRect& rect : rects) {
                for (const Qt::Alignment alignment : alignments) {
                    for (const QPoint shift : {QPoint(), QPoint(3, 7)}) {
                        SCOPED_TRACE(text.toStdString() + " in " + font.toString().toStdString() +
                                     " at " + std::to_string(rect.x()) + "," +
                                     std::to_string(rect.y()) + " aligned " +
                                     std::to_string(static_cast<int>(alignment)));
                        ASSERT_EQ(Painted(font, rect, alignment, text, &ours, shift),
                                  Painted(font, rect, alignment, text, nullptr, shift));
                    }
                }
            }
        }
    }
}

// The graphs' axis labels: drawText on an opaque background fills the line's box first, with
// edges rounded to whole pixels, and reports its bounds; both must come out the same.
TEST(SingleLineText, DrawsOnABackgroundAsOpaqueDrawTextDoes) {
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    const QColor background(250, 245, 200);
    SingleLineText ours;
    std::vector<QFont> fonts = Fonts();
    fonts.push_back(ViewFont::ForCellHeight("ＭＳ Ｐゴシック", 11));  // the graphs' labels
    for (const QFont& font : fonts) {
        for (const char* text : {"0.250", "12", "1", "-0.5", "1234.567", "AV To.", "", "3 回",
                                 "採点", "RJ指数 (m/s)"}) {
            for (const QPoint at : {QPoint(7, 5), QPoint(30, 21), QPoint(101, 40)}) {
                SCOPED_TRACE(testing::Message()
                             << font.family().toStdString() << " " << font.pixelSize() << " \""
                             << text << "\" at " << at.x() << "," << at.y());
                const QRect rect(at, QSize(40, 12));
                QImage expected = Blank();
                QRect expectedBounds;
                {
                    QPainter painter(&expected);
                    painter.setFont(font);
                    painter.setPen(QColor(20, 40, 160));
                    painter.setBackgroundMode(Qt::OpaqueMode);
                    painter.setBackground(background);
                    painter.drawText(rect, kFlags, QString::fromUtf8(text), &expectedBounds);
                }
                QImage actual = Blank();
                QRect actualBounds;
                {
                    QPainter painter(&actual);
                    painter.setFont(font);
                    painter.setPen(QColor(20, 40, 160));
                    actualBounds =
                        ours.DrawOnBackground(painter, rect, QString::fromUtf8(text), background);
                    EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode);
                }
                EXPECT_EQ(actualBounds, expectedBounds);
                EXPECT_TRUE(actual == expected);
            }
        }
    }
}

// A text drawn in its rectangle over what `image` held, cut at `cut`; with `changes`, only there:
// the background filled and the text drawn as a widget repaints a region.
void DrawCut(QImage& image, const QFont& font, const QRect& rect, Qt::Alignment alignment,
             const QString& text, SingleLineText& ours, QPoint shift, const QRect& cut,
             const QRegion* changes = nullptr) {
    QPainter painter(&image);
    painter.translate(shift);
    painter.setFont(font);
    painter.setPen(QColor(20, 40, 160));
    painter.setClipRect(cut);
    if (changes) {
        painter.setClipRegion(*changes, Qt::IntersectClip);
        painter.fillRect(cut, Qt::white);
    }
    ours.Draw(painter, rect, alignment, text, changes);
}

// Repainting only the changes of a line must leave the new line's pixels, for a line cut at its
// rectangle as for one whose glyphs reach past it.
TEST(SingleLineText, RepaintingTheChangesAloneGivesTheNewLinesPixels) {
    const std::pair<const char*, const char*> changes[] = {
        {"12.345", "12.346"},
        {"9.999", "10.000"},
        {"0.271", "-0.271"},
        {"1.234 cm", "1.234 cm"},
        {"", "0.5"},
        {"0.5", ""},
        {"AV To.", "AV Ta."},
        {"fi ffi", "fi ffl"},
        {"3 回", "4 回"},
        {"Reply[3], User[1], Capture[0], Time[14261452]",
         "Reply[3], User[0], Capture[1], Time[14461611]"},
        {"採点跳躍：17 / 17 回　最高：第 7 回 RJ指数 1.487（跳躍高 28.685 cm、接地時間 0.193 秒）",
         "採点跳躍：18 / 18 回　最高：第 7 回 RJ指数 1.487（跳躍高 28.685 cm、接地時間 0.193 秒）"},
        {"上位 5 回平均 RJ指数：1.468　疲労 跳躍高：1.348 %　RJ指数：5.500 %",
         "上位 5 回平均 RJ指数：1.468　疲労 跳躍高：-0.931 %　RJ指数：5.507 %"},
    };
    const QRect rects[] = {{5, 4, 250, 30}, {13, 9, 77, 19}, {40, 20, 6, 5}};
    const Qt::Alignment alignments[] = {
        Qt::AlignLeft | Qt::AlignVCenter,
        Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignCenter,
    };
    SingleLineText ours;
    for (const QFont& font : Fonts()) {
        for (const auto& [before, after] : changes) {
            for (const QRect& rect : rects) {
                for (const Qt::Alignment alignment : alignments) {
                    for (const QPoint shift : {QPoint(), QPoint(3, 7)}) {
                        for (const QRect& cut : {rect, QRect(-3, -7, 260, 70)}) {
                            SCOPED_TRACE(testing::Message()
                                         << before << " -> " << after << " in "
                                         << font.toString().toStdString() << " at " << rect.x()
                                         << "," << rect.y() << " aligned " << alignment
                                         << " cut at " << cut.width());
                            const QString was = QString::fromUtf8(before);
                            const QString now = QString::fromUtf8(after);
                            const QRegion changed =
                                ours.Changes(font, rect, alignment, Qt::LeftToRight, was, now, cut);
                            EXPECT_TRUE(cut.contains(changed.boundingRect()) || changed.isEmpty());
                            QImage expected = Blank();
                            DrawCut(expected, font, rect, alignment, now, ours, shift, cut);
                            QImage actual = Blank();
                            DrawCut(actual, font, rect, alignment, was, ours, shift, cut);
                            DrawCut(actual, font, rect, alignment, now, ours, shift, cut, &changed);
                            ASSERT_TRUE(actual == expected);
                        }
                    }
                }
            }
        }
    }
}

TEST(SingleLineText, ChangesAreTheColumnsWhereGlyphsDiffer) {
    SingleLineText ours;
    QFont font = ViewFont::ForCellHeight("ＭＳ Ｐゴシック", 16);
    const QRect rect(10, 5, 240, 24);
    const auto changes = [&](const char* before, const char* after,
                             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        return ours.Changes(font, rect, alignment, Qt::LeftToRight, QString::fromUtf8(before),
                            QString::fromUtf8(after), rect);
    };
    EXPECT_TRUE(changes("12.345", "12.345").isEmpty());
    // One digit: about its width, over the rectangle's height.
    const QFontMetrics metrics(font);
    const int digit = metrics.horizontalAdvance('0');
    const QRect last = changes("12.345", "12.346").boundingRect();
    EXPECT_EQ(last.top(), rect.top());
    EXPECT_EQ(last.height(), rect.height());
    EXPECT_LE(last.width(), 3 * digit);
    EXPECT_GE(last.left(), rect.left() + metrics.horizontalAdvance("12.3"));
    // Right-aligned, a number one digit longer moves every glyph.
    EXPECT_GE(changes("9.999", "10.000", Qt::AlignRight | Qt::AlignVCenter).boundingRect().width(),
              metrics.horizontalAdvance("10.000"));
    // Two changed places apart: two stretches, not the line between them.
    const QRegion two = changes("Reply[3], User[1], Capture[0], Time[14261452]",
                                "Reply[3], User[0], Capture[1], Time[14261452]");
    EXPECT_EQ(two.rectCount(), 2);
    // A right-to-left widget, or a text drawText draws (ligatures), repaints the whole line.
    EXPECT_EQ(ours.Changes(font, rect, Qt::AlignLeft, Qt::RightToLeft, "1", "2", rect),
              QRegion(rect));
    QFont plain;
    plain.setPixelSize(14);
    const QRect band(0, 0, 400, 40);
    EXPECT_EQ(ours.Changes(plain, rect, Qt::AlignLeft, Qt::LeftToRight, "fi 1", "fi 2", band),
              QRegion(band));
    // Glyphs past the rectangle count where the drawing is not cut at it.
    const QRect narrow(100, 5, 10, 24);
    EXPECT_GT(
        ours.Changes(font, narrow, Qt::AlignCenter, Qt::LeftToRight, "123.456", "923.457", band)
            .boundingRect()
            .width(),
        narrow.width());
}

TEST(SingleLineText, PlainTextsAreDrawnFromGlyphsTheOthersThroughDrawText) {
    SingleLineText ours;
    QImage image = Blank();
    QPainter painter(&image);
    painter.setFont(ViewFont::ForCellHeight("ＭＳ Ｐゴシック", 23));
    for (const char* text : {"12.345", "0.271", "-0.5", "1.234 cm ", "8888.888",
                             "Reply[3], User[1], Capture[0], Time[14261452]", "AV To. WAVE"}) {
        EXPECT_TRUE(ours.DrawsFromGlyphs(painter, text)) << text;
    }
    for (const char* text : {"", "a\tb", "عربي 12", "e\u0301"}) {
        EXPECT_FALSE(ours.DrawsFromGlyphs(painter, QString::fromUtf8(text))) << text;
    }
    // Japanese in a font without it: the fallback font's glyphs beside the font's own.
    QFont latin;
    latin.setPixelSize(14);
    painter.setFont(latin);
    for (const char* text : {"3 回", "1.2 秒", "採点跳躍：118 / 120 回　最高：第 37 回 RJ指数 2.871"}) {
        EXPECT_TRUE(ours.DrawsFromGlyphs(painter, QString::fromUtf8(text))) << text;
    }
    EXPECT_FALSE(ours.DrawsFromGlyphs(painter, "fi ffi")) << "ligatures";
    painter.scale(2, 2);
    EXPECT_FALSE(ours.DrawsFromGlyphs(painter, "12.345")) << "scaled";

    // A PDF keeps the characters: the report's texts are found in it.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    QPainter pdf(&writer);
    pdf.setFont(ViewFont::ForCellHeight("ＭＳ Ｐゴシック", 23));
    EXPECT_FALSE(ours.DrawsFromGlyphs(pdf, "12.345"));
}

}  // namespace
