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
