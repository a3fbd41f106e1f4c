/*
 * Lays out the table below the graphs and gives the text of each of its cells. Compute turns the
 * client rectangle into a Geometry whose Cell gives every cell's rectangle. The text functions
 * share that grid: column 0 holds the heading names or jump numbers, and column k + 1 holds metric
 * k. Jump numbers print as integers and metric values to three decimals.
 */
#include "ui/StatisticsPanelLayout.h"

#include "measurement/FormatText.h"
#include "platform/UserText.h"

namespace StatisticsPanelLayout {

namespace {

// First column of the two heading rows; the metric columns show title and unit.
const char* const kHeadingNames[kHeadingRows] = {USER_TEXT_NOOP("StatisticsPanelLayout", "項目"),
                                                 USER_TEXT_NOOP("StatisticsPanelLayout", "単位")};

const MetricCatalogue::MetricInfo& Info(int metric) {
    return MetricCatalogue::Info(static_cast<std::size_t>(metric));
}

}  // namespace

CellRect Geometry::Cell(int row, int column) const {
    return {left + column * columnWidth, top + row * rowHeight, left + (column + 1) * columnWidth,
            top + (row + 1) * rowHeight};
}

Geometry Compute(int l, int t, int r, int b, int statisticsTop, bool statisticsMode, int listRows) {
    const int width = r - l;
    Geometry g;
    g.left = width / 2 - width / 4;
    g.top = statisticsTop;
    g.columnWidth = width / 14;
    const int rows = statisticsMode ? kStatisticsEntries : listRows;
    g.rowCount = kHeadingRows + rows;
    // Divides by one row more than the table holds. For b = 800, t = 0, S = 500 and 10 rows: 300 /
    // 11 = 27.
    g.rowHeight = (b - statisticsTop - t) / (g.rowCount + 1);
    return g;
}

std::optional<std::size_t> ListPosition(int i, std::size_t rowCount, std::uint8_t orderType) {
    const auto index = static_cast<std::size_t>(i);
    // The negative test comes first, because a negative i converts to a huge index. Any index at
    // or past rowCount finds no row.
    if (i < 0 || rowCount < index + 1) {
        return std::nullopt;
    }
    // Order type 1 reads the rows forward; any other value reads them from the end. With 5 rows, i
    // = 0 shows position 4.
    return orderType == 1 ? index : rowCount - 1 - index;
}

int HighlightColumn(std::uint8_t sortFlag, std::uint8_t sortItem) {
    // The sort item is taken as the column itself, and only sort flag 1 highlights.
    return sortFlag == 1 ? sortItem : 0;
}

std::string StatisticsText(int metric, int entry, const JumpStatistics& statistics) {
    const StatisticsBlock::Row& row = StatisticsBlock::kRows[entry];
    if (row.unit == StatisticsBlock::Unit::kJumpNumber) {
        // The row's value is a double member; the cast to int drops any fraction.
        return FormatText("%d", static_cast<int>(statistics.*row.value));
    }
    // A negative index converts beyond the catalogue: shown as held.
    return FormatText(
        "%.3f", StatisticsBlock::ShownValue(row, statistics, static_cast<std::size_t>(metric)));
}

std::string ListText(int column, const MeasuredRow& row) {
    if (column == 0) {
        return FormatText("%d", static_cast<int>(row.jumpNumber));
    }
    return FormatText("%.3f",
                      MetricCatalogue::DisplayValue(row, static_cast<std::size_t>(column - 1)));
}

std::string HeadingText(int row, int column) {
    if (column == 0) {
        // The row must be 0 or 1, the two heading names.
        return UserText("StatisticsPanelLayout", kHeadingNames[row]);
    }
    const MetricCatalogue::MetricInfo& info = Info(column - 1);
    // Only the title is translated; the unit is shown as the file writes it.
    return row == 0 ? UserText("MetricCatalogue", info.title) : std::string(info.fileUnit);
}

std::string StatisticsRowName(int entry) {
    return UserText("StatisticsBlock", StatisticsBlock::kRows[entry].label);
}

}  // namespace StatisticsPanelLayout
