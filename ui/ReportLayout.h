#pragma once

// Where the report puts everything on an A4 page, in millimetres from the page's top left, and
// how the jump list is shared among the pages: plain arithmetic, so the painting only draws it.

#include <algorithm>
#include <cstdint>

#include "measurement/MetricCatalogue.h"
#include "measurement/StatisticsBlock.h"

namespace ReportLayout {

struct Box {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

inline constexpr double kPageWidth = 210.0;
inline constexpr double kPageHeight = 297.0;
inline constexpr double kMargin = 15.0;  // left and right
inline constexpr double kContentWidth = kPageWidth - 2 * kMargin;

inline constexpr int kMetricColumns = static_cast<int>(MetricCatalogue::kMetricCount);

// The graphs are the view's pixel graphs, two to a row in metric order, in a block of fixed size
// below the title lines: at a quarter millimetre per pixel (about 100 dpi, so that their labels
// keep the view's proportions at a readable size) while three rows hold them, smaller when the
// catalogue needs more rows.
inline constexpr int kGraphWidthPx = 352;
inline constexpr int kGraphHeightPx = 176;
inline constexpr int kPlotWidthPx = 280;
inline constexpr int kPlotHeightPx = 136;
inline constexpr int kGraphColumns = 2;
inline constexpr int kGraphRows = (kMetricColumns + kGraphColumns - 1) / kGraphColumns;
inline constexpr double kGraphTop = 28.0;
inline constexpr double kGraphBlockHeight = 134.0;
inline constexpr double kGraphGap = 4.0;     // between the columns
inline constexpr double kGraphRowGap = 1.0;  // between the rows
inline constexpr double kGraphPixelMm = std::min(
    {0.25, (kGraphBlockHeight - (kGraphRows - 1) * kGraphRowGap) / (kGraphRows * kGraphHeightPx),
     (kContentWidth - (kGraphColumns - 1) * kGraphGap) / (kGraphColumns * kGraphWidthPx)});

// Statistics: the row names and a column per metric; two heading rows and the block's rows.
inline constexpr int kStatisticsColumns = 1 + kMetricColumns;
inline constexpr int kStatisticsRows = 2 + static_cast<int>(StatisticsBlock::kRowCount);
// The list: number, landing, take-off and a column per metric.
inline constexpr int kListLeadingColumns = 3;
inline constexpr int kListColumns = kListLeadingColumns + kMetricColumns;
inline constexpr int kListHeadingRows = 2;
inline constexpr int kScoreLines = 3;  // the rule, the best jump, the means

Box TitleLine();
Box StartTimeLine();
// Graph of a metric: kGraphColumns to a row, in metric order.
Box Graph(int metric);
Box StatisticsHeading();
Box StatisticsCell(int row, int column);
// The score section of the first page, between the statistics and the list.
Box ScoreHeading();
Box ScoreLine(int line);
// The running head of every page after the first.
Box RunningHead();
Box ListHeading();
// Row 0 and 1 are the headings of the list on that page, 2 on the jumps.
Box ListCell(int page, int row, int column);
Box PageNumber();

// Jumps on the first page, and on every further one.
int FirstPageRows();
int LaterPageRows();
int PageCount(std::uint32_t jumps);

struct JumpSpan {
    std::uint32_t first = 1;  // jump number of the page's first row
    std::uint32_t count = 0;
};
// The jumps listed on page 0..PageCount-1.
JumpSpan JumpsOnPage(int page, std::uint32_t jumps);

}  // namespace ReportLayout
