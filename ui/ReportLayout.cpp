/*
 * Works out every box on the page in millimetres from constants. Each section's top is chained
 * from the one above it: graphs, then statistics, then the score, then the list. The
 * static_asserts check at compile time that the catalogue's metric count still leaves graphs
 * readable, columns wide enough and room on the first page for the jump list. PageCount and
 * JumpsOnPage split the numbered jumps: the first page takes FirstPageRows jumps and each later
 * page takes LaterPageRows.
 */
#include "ui/ReportLayout.h"

#include <algorithm>

namespace ReportLayout {

namespace {

constexpr double kTop = 12.0;
constexpr double kBottom = 282.0;    // the lowest row ends here; the page number lies below
constexpr double kSectionGap = 9.0;  // from a block to the next one's top, its heading between
// 28 + 134 + 9 = 171 mm.
constexpr double kStatisticsTop = kGraphTop + kGraphBlockHeight + kSectionGap;
constexpr double kStatisticsRowHeight = 5.0;
constexpr double kStatisticsLabelWidth = 30.0;
// Below the statistics and its heading (at 229 mm with six metrics), then the list below it.
constexpr double kScoreTop = kStatisticsTop + kStatisticsRows * kStatisticsRowHeight + 8.0;
constexpr double kScoreLineHeight = 5.0;
// The score's three lines of 5 mm and an 8 mm gap put the list 23 mm below the score's top.
constexpr double kListTopFirst = kScoreTop + kScoreLines * kScoreLineHeight + 8.0;
constexpr double kListTopLater = 21.0;
constexpr double kListRowHeight = 4.5;
constexpr double kListNumberWidth = 14.0;

constexpr double ListTop(int page) {
    return page == 0 ? kListTopFirst : kListTopLater;
}

constexpr int RowsBetween(double top) {
    // Whole rows only, less the two heading rows. Later pages give (282 − 21) / 4.5 = 58 rows, so
    // 56 jumps.
    return static_cast<int>((kBottom - top) / kListRowHeight) - kListHeadingRows;
}

// What the page must hold for the catalogue's metrics: graphs whose labels stay readable, value
// columns as wide as "1234.567" or a five-character title at the table's size, and the first
// page's list with room for jumps.
constexpr double kSmallestGraphPixelMm = 0.15;
constexpr double kNarrowestValueColumn = 15.0;
constexpr int kFewestFirstPageRows = 4;
// With up to three rows of graphs both the height, 132 / 528, and the width, 176 / 704, give the
// full 0.25 mm per pixel.
static_assert(kGraphPixelMm >= kSmallestGraphPixelMm,
              "the graph block holds too many rows of graphs to read");
static_assert((kContentWidth - kStatisticsLabelWidth) / (kStatisticsColumns - 1) >=
                  kNarrowestValueColumn,
              "the statistics columns do not fit the page");
static_assert((kContentWidth - kListNumberWidth) / (kListColumns - 1) >= kNarrowestValueColumn,
              "the jump list columns do not fit the page");
static_assert(RowsBetween(kListTopFirst) >= kFewestFirstPageRows,
              "the graphs and statistics leave the first page no room for the jump list");

}  // namespace

Box TitleLine() {
    return {kMargin, kTop, kContentWidth, 8.0};
}

Box StartTimeLine() {
    return {kMargin, kTop + 8.0, kContentWidth, 6.0};
}

Box Graph(int metric) {
    const double width = kGraphWidthPx * kGraphPixelMm;
    const double height = kGraphHeightPx * kGraphPixelMm;
    // Metric 3 at 0.25 mm goes to column 1, row 1: left 15 + 92 = 107, top 28 + 45 = 73.
    const int column = metric % kGraphColumns;
    const int row = metric / kGraphColumns;
    return {kMargin + column * (width + kGraphGap), kGraphTop + row * (height + kGraphRowGap),
            width, height};
}

Box StatisticsHeading() {
    // Headings sit 6 mm above their block, inside the section gap.
    return {kMargin, kStatisticsTop - 6.0, kContentWidth, 6.0};
}

Box StatisticsCell(int row, int column) {
    const double valueWidth = (kContentWidth - kStatisticsLabelWidth) / (kStatisticsColumns - 1);
    // Column 0 holds the labels; the metric columns share the rest equally.
    const double left =
        column == 0 ? kMargin : kMargin + kStatisticsLabelWidth + (column - 1) * valueWidth;
    return {left, kStatisticsTop + row * kStatisticsRowHeight,
            column == 0 ? kStatisticsLabelWidth : valueWidth, kStatisticsRowHeight};
}

Box ScoreHeading() {
    return {kMargin, kScoreTop - 6.0, kContentWidth, 6.0};
}

Box ScoreLine(int line) {
    return {kMargin, kScoreTop + line * kScoreLineHeight, kContentWidth, kScoreLineHeight};
}

Box RunningHead() {
    return {kMargin, kTop, kContentWidth, 6.0};
}

Box ListHeading() {
    return {kMargin, kListTopFirst - 6.0, kContentWidth, 6.0};
}

Box ListCell(int page, int row, int column) {
    const double valueWidth = (kContentWidth - kListNumberWidth) / (kListColumns - 1);
    const double left =
        column == 0 ? kMargin : kMargin + kListNumberWidth + (column - 1) * valueWidth;
    // Row counts include the heading rows, so jump rows start at row 2 below the page's list top.
    return {left, ListTop(page) + row * kListRowHeight, column == 0 ? kListNumberWidth : valueWidth,
            kListRowHeight};
}

Box PageNumber() {
    return {kMargin, kBottom + 2.0, kContentWidth, 5.0};
}

int FirstPageRows() {
    return RowsBetween(kListTopFirst);
}

int LaterPageRows() {
    return RowsBetween(kListTopLater);
}

int PageCount(std::uint32_t jumps) {
    const auto first = static_cast<std::uint32_t>(FirstPageRows());
    if (jumps <= first) {
        return 1;
    }
    const auto later = static_cast<std::uint32_t>(LaterPageRows());
    // Ceiling division over the later pages. With 56 rows per later page, 57 jumps past the first
    // page give 1 + 112 / 56 = 3 pages.
    return 1 + static_cast<int>((jumps - first + later - 1) / later);
}

JumpSpan JumpsOnPage(int page, std::uint32_t jumps) {
    if (page < 0) {
        // A negative page lists no jumps.
        return {1, 0};
    }
    const auto first = static_cast<std::uint32_t>(FirstPageRows());
    const auto later = static_cast<std::uint32_t>(LaterPageRows());
    // Taken in 64 bits, so a large page number cannot wrap the count of jumps before it.
    const std::uint64_t before =
        page == 0 ? 0 : first + static_cast<std::uint64_t>(page - 1) * later;
    const std::uint32_t capacity = page == 0 ? first : later;
    if (before >= jumps) {
        // A page past the end gives an empty span that starts after the last jump.
        return {static_cast<std::uint32_t>(std::min<std::uint64_t>(before, jumps)) + 1, 0};
    }
    const auto start = static_cast<std::uint32_t>(before);
    // The count is capped by the jumps left, so the last page may be short.
    return {start + 1, std::min(capacity, jumps - start)};
}

}  // namespace ReportLayout
