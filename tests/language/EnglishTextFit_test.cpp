// The statistics panel's headings in English, checked on pixels: the panel draws a heading
// centred and unclipped, so one wider than its cell paints over the cell's border strips. The
// strips just inside each heading cell's left and right borders must stay the background.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "app/language/ProgramCatalogue.h"
#include "app/model/SaltaroSettings.h"
#include "platform/UserText.h"
#include "ui/CStatisticsPanel.h"

namespace {

using StatisticsPanelLayout::CellRect;

struct Overflow {
    int row;
    int column;
};

// The heading cells whose border strips hold anything but the white background.
std::vector<Overflow> OverflowingHeadings(int width, int height, int statisticsTop) {
    SaltaroSettings settings;
    CStatisticsPanel panel;
    panel.Layout(settings, 0, 0, width, height, statisticsTop);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        panel.PaintHeadings(painter);
    }
    const StatisticsPanelLayout::Geometry& geometry = panel.Geometry();
    std::vector<std::pair<int, int>> cells;
    for (int column = 0; column < StatisticsPanelLayout::kColumnCount; ++column) {
        cells.emplace_back(0, column);
        cells.emplace_back(1, column);
    }
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        cells.emplace_back(StatisticsPanelLayout::kHeadingRows + entry, 0);
    }
    std::vector<Overflow> overflowing;
    for (const auto& [row, column] : cells) {
        const CellRect cell = geometry.Cell(row, column);
        bool clear = true;
        // Two pixels off the grid line on each side, the row's inner height.
        for (const int x : {cell.left + 2, cell.left + 3, cell.right - 3, cell.right - 2}) {
            for (int y = cell.top + 2; y <= cell.bottom - 2; ++y) {
                clear = clear && image.pixel(x, y) == QColor(Qt::white).rgb();
            }
        }
        if (!clear) {
            overflowing.push_back({row, column});
        }
    }
    return overflowing;
}

std::string Describe(const std::vector<Overflow>& cells) {
    std::string text;
    for (const Overflow& cell : cells) {
        text += "(" + std::to_string(cell.row) + ", " + std::to_string(cell.column) + ") ";
    }
    return text;
}

// The window's smallest sensible size, its usual size and a wide one.
const struct {
    int width, height, statisticsTop;
} kSizes[] = {{800, 600, 400}, {1000, 700, 470}, {1280, 1000, 700}};

TEST(EnglishTextFit, StatisticsHeadingsFitTheirCells) {
    for (const InterfaceLanguage language : {InterfaceLanguage::Japanese, InterfaceLanguage::English}) {
        ProgramCatalogue catalogue;
        ASSERT_TRUE(catalogue.Install(language));
        for (const auto& size : kSizes) {
            const std::vector<Overflow> overflowing =
                OverflowingHeadings(size.width, size.height, size.statisticsTop);
            EXPECT_TRUE(overflowing.empty())
                << InterfaceLanguageChoice::Name(language) << " " << size.width << "x"
                << size.height << ": " << Describe(overflowing);
        }
    }
}

// The check sees a heading too long for its cell.
std::string Lengthened(const char* context, const char* source) {
    return std::string(context) == "StatisticsBlock" && std::string(source) == "標準偏差"
               ? "Standard deviation of the measured values"
               : source;
}

TEST(EnglishTextFit, AHeadingWiderThanItsCellIsFound) {
    SetUserTextTranslator(&Lengthened);
    const std::vector<Overflow> overflowing = OverflowingHeadings(1000, 700, 470);
    SetUserTextTranslator(nullptr);
    ASSERT_EQ(overflowing.size(), 1u) << Describe(overflowing);
    EXPECT_EQ(overflowing[0].row, StatisticsPanelLayout::kHeadingRows + 1);  // the second entry
    EXPECT_EQ(overflowing[0].column, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
