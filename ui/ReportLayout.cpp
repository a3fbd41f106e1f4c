#include "ui/ReportLayout.h"

#include <algorithm>

namespace ReportLayout {

namespace {

constexpr double kTop = 12.0;
constexpr double kBottom = 282.0;  // the lowest row ends here; the page number lies below
constexpr double kGraphTop = 28.0;
constexpr double kGraphGap = 4.0;
constexpr double kGraphRowPitch = 45.0;
constexpr double kStatisticsTop = 171.0;
constexpr double kStatisticsRowHeight = 5.0;
constexpr double kStatisticsLabelWidth = 30.0;
constexpr double kScoreTop = 229.0;  // below the statistics, which end at 221
constexpr double kScoreLineHeight = 5.0;
// Below the score section and its heading.
constexpr double kListTopFirst = kScoreTop + kScoreLines * kScoreLineHeight + 8.0;
constexpr double kListTopLater = 21.0;
constexpr double kListRowHeight = 4.5;
constexpr double kListNumberWidth = 14.0;

double ListTop(int page) {
    return page == 0 ? kListTopFirst : kListTopLater;
}

int RowsBetween(double top) {
    return static_cast<int>((kBottom - top) / kListRowHeight) - kListHeadingRows;
}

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
    const int column = metric % kGraphColumns;
    const int row = metric / kGraphColumns;
    return {kMargin + column * (width + kGraphGap), kGraphTop + row * kGraphRowPitch, width,
            height};
}

Box StatisticsHeading() {
    return {kMargin, kStatisticsTop - 6.0, kContentWidth, 6.0};
}

Box StatisticsCell(int row, int column) {
    const double valueWidth = (kContentWidth - kStatisticsLabelWidth) / (kStatisticsColumns - 1);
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
    return 1 + static_cast<int>((jumps - first + later - 1) / later);
}

JumpSpan JumpsOnPage(int page, std::uint32_t jumps) {
    if (page < 0) {
        return {1, 0};
    }
    const auto first = static_cast<std::uint32_t>(FirstPageRows());
    const auto later = static_cast<std::uint32_t>(LaterPageRows());
    const std::uint64_t before =
        page == 0 ? 0 : first + static_cast<std::uint64_t>(page - 1) * later;
    const std::uint32_t capacity = page == 0 ? first : later;
    if (before >= jumps) {
        return {static_cast<std::uint32_t>(std::min<std::uint64_t>(before, jumps)) + 1, 0};
    }
    const auto start = static_cast<std::uint32_t>(before);
    return {start + 1, std::min(capacity, jumps - start)};
}

}  // namespace ReportLayout
