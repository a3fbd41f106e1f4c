#include "ui/StatisticsPanelLayout.h"

#include "measurement/FormatText.h"

namespace StatisticsPanelLayout {

namespace {

const char* const kHeadings[kHeadingRows][kColumnCount] = {
    {"項目", "接地時間", "滞空時間", "接地滞空比", "跳躍高", "ＲＪ指数", "パワー"},
    {"単位", "(sec)", "(sec)", "(%)", "(cm)", "", "(W)"},
};

const char* const kRowNames[kStatisticsEntries] = {
    "平均", "標準偏差", "最大値", "最大値回", "最大値時間", "最小値", "最小値回", "最小値時間",
};

// Ratio and height are held as fraction and metres and shown as percent and centimetres.
bool ShownTimes100(int metric) {
    return metric == 2 || metric == 3;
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
            return FormatText("%.3f", ShownTimes100(metric) ? value * 100.0 : value);
        default:
            return FormatText("%.3f", value);
    }
}

std::string ListText(int column, const MeasuredRow& row) {
    if (column == 0) {
        return FormatText("%d", static_cast<int>(row.jumpNumber));
    }
    const int metric = column - 1;
    const double value = row.Metric(static_cast<std::size_t>(metric));
    return FormatText("%.3f", ShownTimes100(metric) ? value * 100.0 : value);
}

const char* HeadingText(int row, int column) {
    return kHeadings[row][column];
}

const char* StatisticsRowName(int entry) {
    return kRowNames[entry];
}

}  // namespace StatisticsPanelLayout
