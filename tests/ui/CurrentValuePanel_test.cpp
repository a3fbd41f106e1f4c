/*
 * Checks CurrentValuePanel: the three cell texts that Show formats from jump count, landing time
 * and height, the outline painted into a QImage, and the partial repaint. MarkChanged returns the
 * part of the band whose texts differ from those last marked and records the current ones; Show
 * leaves the mark stale, and Forget drops it so the whole band counts as changed again.
 */
#include "ui/CurrentValuePanel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

TEST(CurrentValuePanel, TextsOfTheThreeCells) {
    struct Case {
        int jump;
        double landingTime;
        double height;  // metres
        std::array<std::string, 3> texts;
    };
    // Worked values: 8.123456 s rounds to 8.1 and 59.96 s to 60.0; 0.2468129 m is 24.68129 cm,
    // shown to three decimals as 24.681 and a space.
    const Case cases[] = {
        {0, 0.0, 0.0, {"0 回", "0.0 秒", "0.000 cm "}},
        // a landing time of microseconds and a height that is no whole tenth of a millimetre
        {12, 8.123456, 0.2468129, {"12 回", "8.1 秒", "24.681 cm "}},
        {3, 59.96, 0.0000049, {"3 回", "60.0 秒", "0.000 cm "}},
    };
    for (const Case& c : cases) {
        CurrentValuePanel panel;
        panel.Show(c.jump, c.landingTime, c.height);
        EXPECT_EQ(panel.Texts(), c.texts) << c.jump;
        EXPECT_EQ(panel.Jump(), c.jump);
        // Clear is checked on the same panel, on the first cell only.
        panel.Clear();
        EXPECT_EQ(panel.Texts()[0], "0 回");
    }
}

// The outline is inclusive of its corners; the two dividers stop short of the bottom edge.
TEST(CurrentValuePanel, OutlineAndBand) {
    CurrentValuePanel panel;
    // Read as left, top, right and bottom, both inclusive: Band(400) spans x 0 to 399 from the
    // area's top, 59 - 20 + 1 = 40 rows high.
    const ViewLayout::Rect area{10, 20, 309, 59};
    panel.SetArea(area);
    EXPECT_EQ(panel.Band(400), QRect(0, 20, 400, 40));
    QImage image(320, 70, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        panel.PaintOutline(painter);
    }
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(image.pixel(10, 20), black);
    EXPECT_EQ(image.pixel(309, 59), black);
    EXPECT_EQ(image.pixel(9, 20), qRgb(255, 255, 255));
    const auto cells = ViewLayout::CurrentValueCells(area);
    EXPECT_EQ(image.pixel(cells[1].left, 40), black);
    // Row 58 is one above the outline's bottom row 59.
    EXPECT_EQ(image.pixel(cells[1].left, 58), black);
    EXPECT_EQ(image.pixel(cells[2].left, 40), black);
    EXPECT_EQ(image.pixel(cells[1].left + 1, 40), qRgb(255, 255, 255));
}

// A frame repaints the columns where the texts changed since they were marked: painted there
// alone over the old texts, the band shows the new ones as a whole paint does.
TEST(CurrentValuePanel, MarkingFindsTheColumnsTheNewTextsChanged) {
    CurrentValuePanel panel;
    panel.SetArea({10, 20, 609, 79});
    const QString face = "ＭＳ Ｐゴシック";
    const int point = 30;
    // Works on a copy of the image: given a region, only that region is blanked and clipped to, so
    // old pixels outside it survive the repaint.
    const auto painted = [&](const QRegion* only, QImage image) {
        QPainter painter(&image);
        if (only) {
            painter.setClipRegion(*only);
            painter.fillRect(image.rect(), Qt::white);
        }
        panel.PaintTexts(painter, face, point);
        return image;
    };
    QImage blank(640, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    panel.Show(17, 24.61, 0.279691);
    EXPECT_FALSE(panel.IsMarkCurrent());
    // Before any mark, MarkChanged returns the whole band and records the texts, so a second call
    // at once finds nothing changed.
    EXPECT_EQ(panel.MarkChanged(face, point, 640), QRegion(panel.Band(640))) << "nothing marked";
    EXPECT_TRUE(panel.IsMarkCurrent());
    EXPECT_TRUE(panel.MarkChanged(face, point, 640).isEmpty()) << "nothing changed";
    QImage screen = painted(nullptr, blank);
    struct Step {
        int jump;
        double landingTime;
        double height;
    };
    for (const Step step : {Step{18, 25.33, 0.279691}, Step{19, 25.97, 0.281204},
                            Step{100, 81.02, 0.003}, Step{101, 81.70, 0.003}}) {
        SCOPED_TRACE(step.jump);
        panel.Show(step.jump, step.landingTime, step.height);
        EXPECT_FALSE(panel.IsMarkCurrent());
        const QRegion changed = panel.MarkChanged(face, point, 640);
        EXPECT_TRUE(QRegion(panel.Band(640)).contains(changed.boundingRect()));
        // Step 18 keeps the height shown before, so its changed region must stay narrower than
        // half the 640-pixel band.
        if (step.height == 0.279691) {
            EXPECT_LT(changed.boundingRect().width(), 320) << "the height stays";
        }
        screen = painted(&changed, screen);
        EXPECT_TRUE(screen == painted(nullptr, blank));
    }
    // After Forget the next MarkChanged returns the full band, as it did before the first mark.
    panel.Forget();
    EXPECT_EQ(panel.MarkChanged(face, point, 640), QRegion(panel.Band(640)))
        << "the cells were drawn anew";
}

}  // namespace
