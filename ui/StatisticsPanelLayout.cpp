#include "ui/StatisticsPanelLayout.h"

#include "measurement/FormatText.h"

namespace StatisticsPanelLayout {

namespace {

// First column of the two heading rows; the metric columns show title and unit.
const char* const kHeadingNames[kHeadingRows] = {"項目", "単位"};

const char* const kRowNames[kStatisticsEntries] = {
    "平均", "標準偏差", "最大値", "最大値回", "最大値時間", "最小値", "最小値回", "最小値時間",
};

const MetricCatalogue::MetricInfo& Info(int metric) {
    return MetricCatalogue::Info(static_cast<std::size_t>(metric));
}

double DisplayScale(int metric) {
    const bool known =
        metric >= 0 && static_cast<std::size_t>(metric) < MetricCatalogue::kMetricCount;
    return known ? Info(metric).displayScale : 1.0;
}

double Entry(int entry, const JumpStatistics& s) {
    const double values[kStatisticsEntries] = {s.mean,        s.standardDeviation, s.maximum,
                                               s.maximumJump, s.maximumTime,       s.minimum,
                                               s.minimumJump, s.minimumTime};
    return values[entry];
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
    g.rowHeight = (b - statisticsTop - t) / (g.rowCount + 1);
    return g;
}

std::optional<std::size_t> ListPosition(int i, std::size_t rowCount, std::uint8_t orderType) {
    const auto index = static_cast<std::size_t>(i);
    if (i < 0 || rowCount < index + 1) {
        return std::nullopt;
    }
    return orderType == 1 ? index : rowCount - 1 - index;
}

int HighlightColumn(std::uint8_t sortFlag, std::uint8_t sortItem) {
    return sortFlag == 1 ? sortItem : 0;
}

std::string StatisticsText(int metric, int entry, const JumpStatistics& statistics) {
    const double value = Entry(entry, statistics);
    switch (entry) {
        case 3:
        case 6:
            return FormatText("%d", static_cast<int>(value));
        case 0:
        case 2:
        case 5:
            return FormatText("%.3f", value * DisplayScale(metric));
        default:
            return FormatText("%.3f", value);
    }
}

std::string ListText(int column, const MeasuredRow& row) {
    if (column == 0) {
        return FormatText("%d", static_cast<int>(row.jumpNumber));
    }
    return FormatText("%.3f",
                      MetricCatalogue::DisplayValue(row, static_cast<std::size_t>(column - 1)));
}

const char* HeadingText(int row, int column) {
    if (column == 0) {
        return kHeadingNames[row];
    }
    const MetricCatalogue::MetricInfo& info = Info(column - 1);
    return row == 0 ? info.title : info.fileUnit;
}

const char* StatisticsRowName(int entry) {
    return kRowNames[entry];
}

}  // namespace StatisticsPanelLayout
