#pragma once

// Where the report puts everything on an A4 page, in millimetres from the page's top left, and
// how the jump list is shared among the pages: plain arithmetic, so the painting only draws it.

#include <cstdint>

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

// The graphs are the view's pixel graphs at a quarter millimetre per pixel (about 100 dpi), so
// that their labels keep the view's proportions at a readable size.
inline constexpr double kGraphPixelMm = 0.25;
inline constexpr int kGraphWidthPx = 352;
inline constexpr int kGraphHeightPx = 176;
inline constexpr int kPlotWidthPx = 280;
inline constexpr int kPlotHeightPx = 136;
inline constexpr int kGraphColumns = 2;

inline constexpr int kStatisticsColumns = 7;
inline constexpr int kStatisticsRows = 10;  // two heading rows, eight statistics
inline constexpr int kListColumns = 9;      // number, landing, take-off, six metrics
inline constexpr int kListHeadingRows = 2;
inline constexpr int kScoreLines = 3;  // the rule, the best jump, the means

Box TitleLine();
Box StartTimeLine();
// Graph of metric 0..5: two columns, three rows, in metric order.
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
