/*
 * Checks that ViewFont turns a Windows face name and a height into a usable font: a missing face
 * falls back to an installed Japanese one, and a cell height yields a font whose full height fits
 * that cell.
 */
#include "ui/ViewFont.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace {

const QString kWindowsFace = QString::fromUtf8("ＭＳ Ｐゴシック");

TEST(ViewFontTest, MissingWindowsFaceBecomesAnInstalledJapaneseFace) {
    if (!QFontDatabase::hasFamily("IPAPGothic")) {
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    }
    const QFont font = ViewFont::ForCharHeight(kWindowsFace, 18);
    EXPECT_EQ(QFontInfo(font).family(), "IPAPGothic");
    EXPECT_EQ(font.pixelSize(), 18);
    EXPECT_EQ(font.weight(), QFont::Normal);
}

TEST(ViewFontTest, CellHeightCountsAscentAndDescent) {
    for (int cell : {10, 11, 25, 60}) {
        const QFont font = ViewFont::ForCellHeight(kWindowsFace, cell);
        // Ascent plus descent, not the pixel size, is held within one pixel of the cell; the pixel
        // size may be smaller.
        EXPECT_NEAR(QFontMetrics(font).height(), cell, 1) << cell;
        EXPECT_LE(font.pixelSize(), cell) << cell;
    }
    // A size read as -1 from a settings file still gives a usable font.
    EXPECT_GE(ViewFont::ForCellHeight(kWindowsFace, -1).pixelSize(), 1);
}

}  // namespace
