// The measurement view's texts in English, checked on pixels. A statistics heading or a current
// value is drawn centred (or right-aligned) and unclipped, so one wider than its cell would paint
// over the cell's border strips: the strips just inside each cell's left and right borders must
// stay the background. A graph's title stays above its own plot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "app/language/ProgramCatalogue.h"
#include "app/model/SaltaroSettings.h"
#include "platform/UserText.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/ViewTestSupport.h"
#include "ui/CStatisticsPanel.h"
#include "ui/JumpGraphMath.h"
#include "ui/ViewLayout.h"

namespace {

using StatisticsPanelLayout::CellRect;

struct Overflow {
    int row;
    int column;
};

// The statistics panel of the given size with its headings painted.
QImage PaintedHeadings(const CStatisticsPanel& panel, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    panel.PaintHeadings(painter);
    return image;
}

std::vector<std::pair<int, int>> HeadingCells() {
    std::vector<std::pair<int, int>> cells;
    for (int column = 0; column < StatisticsPanelLayout::kColumnCount; ++column) {
        cells.emplace_back(0, column);
        cells.emplace_back(1, column);
    }
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        cells.emplace_back(StatisticsPanelLayout::kHeadingRows + entry, 0);
    }
    return cells;
}

bool IsWhite(const QImage& image, int x, int y) {
    return image.pixel(x, y) == QColor(Qt::white).rgb();
}

// Anything but the background in the strips two and three pixels inside a cell's left and right
// borders, over the cell's inner height.
bool BorderStripsClear(const QImage& image, const ViewLayout::Rect& cell) {
    for (const int x : {cell.left + 2, cell.left + 3, cell.right - 3, cell.right - 2}) {
        for (int y = cell.top + 2; y <= cell.bottom - 2; ++y) {
            if (!IsWhite(image, x, y)) {
                return false;
            }
        }
    }
    return true;
}

// The heading cells whose border strips (two pixels off the grid line on each side, the row's
// inner height) hold anything but the white background.
std::vector<Overflow> Overflowing(const QImage& image,
                                  const StatisticsPanelLayout::Geometry& geometry) {
    std::vector<Overflow> overflowing;
    for (const auto& [row, column] : HeadingCells()) {
        const CellRect cell = geometry.Cell(row, column);
        bool clear = true;
        for (const int x : {cell.left + 2, cell.left + 3, cell.right - 3, cell.right - 2}) {
            for (int y = cell.top + 2; y <= cell.bottom - 2; ++y) {
                clear = clear && IsWhite(image, x, y);
            }
        }
        if (!clear) {
            overflowing.push_back({row, column});
        }
    }
    return overflowing;
}

std::vector<Overflow> OverflowingHeadings(int width, int height, int statisticsTop) {
    SaltaroSettings settings;
    CStatisticsPanel panel;
    panel.Layout(settings, 0, 0, width, height, statisticsTop);
    return Overflowing(PaintedHeadings(panel, width, height), panel.Geometry());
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
    for (const InterfaceLanguage language :
         {InterfaceLanguage::Japanese, InterfaceLanguage::English}) {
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

// The leftmost and rightmost inked columns of a band of the image; {-1, -1} when it is blank.
std::pair<int, int> InkedColumns(const QImage& image, int left, int right, int top, int bottom) {
    std::pair<int, int> inked{-1, -1};
    for (int x = left; x <= right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (!IsWhite(image, x, y)) {
                inked.first = inked.first < 0 ? x : inked.first;
                inked.second = x;
                break;
            }
        }
    }
    return inked;
}

// A series of long jumps, so that the counter has three digits and the values their widest.
std::vector<std::pair<uint32_t, uint32_t>> HundredAndTwentyJumps() {
    std::vector<std::pair<uint32_t, uint32_t>> jumps;
    for (uint32_t k = 1; k <= 120; ++k) {
        jumps.push_back({210437 + 1013 * (k % 7), 955588 + 3001 * (k % 5)});
    }
    return jumps;
}

TEST(EnglishTextFit, GraphTitlesAndCurrentValuesFitTheirPlaces) {
    for (const InterfaceLanguage language :
         {InterfaceLanguage::Japanese, InterfaceLanguage::English}) {
        ProgramCatalogue catalogue;
        ASSERT_TRUE(catalogue.Install(language));
        for (const auto& size : kSizes) {
            const std::string where = std::string(InterfaceLanguageChoice::Name(language)) + " " +
                                      std::to_string(size.width) + "x" +
                                      std::to_string(size.height);
            // A journal in the user's own folders would be recovered into the view.
            TemporaryHome home;
            ViewHarness harness;
            harness.Start(size.width, size.height);
            CSaltaroQmView& view = harness.View();
            ReplayEdges(view, harness.Document(), EdgesOf(HundredAndTwentyJumps()));
            const QImage frame = view.RenderFrame().copy();
            ASSERT_EQ(frame.size(), QSize(size.width, size.height)) << where;
            EXPECT_TRUE(harness.Messages().empty()) << where;

            int titles = 0;
            for (int k = 0; k < static_cast<int>(MetricCatalogue::kMetricCount); ++k) {
                if (!view.IsGraphShown(k)) {
                    continue;
                }
                const CJumpGraph& graph = view.Graph(k);
                const JumpGraphMath::PlotArea& plot = graph.PlotArea();
                const int top = graph.Y() + plot.top - JumpGraphMath::kLabelFontHeight;
                const auto [first, last] = InkedColumns(
                    frame, graph.X(), graph.X() + graph.Width() - 1, top, graph.Y() + plot.top - 2);
                ASSERT_GE(first, 0) << where << ": no title above graph " << k;
                EXPECT_GE(first, graph.X() + plot.left) << where << ": graph " << k;
                EXPECT_LT(last, graph.X() + plot.left + plot.width) << where << ": graph " << k;
                ++titles;
            }
            EXPECT_GT(titles, 0) << where;

            const std::array<std::string, 3> texts = view.CurrentValueTexts();
            EXPECT_EQ(texts[0], language == InterfaceLanguage::English ? "Jump 120" : "120 回")
                << where;
            ASSERT_GT(view.CurrentValuePanel().right, view.CurrentValuePanel().left) << where;
            const auto cells = ViewLayout::CurrentValueCells(view.CurrentValuePanel());
            for (std::size_t i = 0; i < cells.size(); ++i) {
                EXPECT_TRUE(BorderStripsClear(frame, cells[i]))
                    << where << ": current value " << i << " \"" << texts[i] << "\"";
            }
        }
    }
}

// A heading far longer than its cell: drawn smaller, inside the cell, and still drawn.
std::string Lengthened(const char* context, const char* source) {
    return std::string(context) == "StatisticsBlock" && std::string(source) == "標準偏差"
               ? "Standard deviation of the measured values"
               : source;
}

TEST(EnglishTextFit, AHeadingWiderThanItsCellIsDrawnSmallerInsideIt) {
    SaltaroSettings settings;
    CStatisticsPanel panel;
    panel.Layout(settings, 0, 0, 1000, 700, 470);
    SetUserTextTranslator(&Lengthened);
    const QImage image = PaintedHeadings(panel, 1000, 700);
    SetUserTextTranslator(nullptr);
    EXPECT_TRUE(Overflowing(image, panel.Geometry()).empty())
        << Describe(Overflowing(image, panel.Geometry()));
    const CellRect cell = panel.Geometry().Cell(StatisticsPanelLayout::kHeadingRows + 1, 0);
    int inked = 0;
    for (int x = cell.left + 4; x < cell.right - 4; ++x) {
        for (int y = cell.top + 2; y <= cell.bottom - 2; ++y) {
            inked += IsWhite(image, x, y) ? 0 : 1;
        }
    }
    EXPECT_GT(inked, 20);

    // The same text drawn at the panel's size runs over the cell's borders, which the check sees.
    QImage unshrunk = image;
    {
        QPainter painter(&unshrunk);
        painter.setFont(QFont(QString::fromStdString(settings.fontName)));
        painter.drawText(QRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top),
                         Qt::AlignCenter | Qt::TextDontClip,
                         "Standard deviation of the measured values");
    }
    const std::vector<Overflow> overflowing = Overflowing(unshrunk, panel.Geometry());
    ASSERT_FALSE(overflowing.empty());
    EXPECT_EQ(overflowing[0].row, StatisticsPanelLayout::kHeadingRows + 1);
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
