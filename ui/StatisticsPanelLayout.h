#pragma once

// Geometry, reading order and cell texts of the statistics / list table below the graphs, as
// plain functions; CStatisticsPanel only paints what they give.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "measurement/JumpStatistics.h"
#include "measurement/MeasuredRow.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/StatisticsBlock.h"

namespace StatisticsPanelLayout {

inline constexpr int kColumnCount = 1 + static_cast<int>(MetricCatalogue::kMetricCount);
inline constexpr int kHeadingRows = 2;
inline constexpr int kStatisticsEntries = static_cast<int>(StatisticsBlock::kRowCount);

struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;  // the next column's left edge
    int bottom = 0;
    bool operator==(const CellRect&) const = default;
};

struct Geometry {
    int left = 0;         // x0
    int top = 0;          // statistics top S
    int columnWidth = 0;  // c
    int rowHeight = 0;    // h
    int rowCount = 0;     // heading rows included

    int Right() const { return left + kColumnCount * columnWidth; }
    int Bottom() const { return top + rowCount * rowHeight; }
    CellRect Cell(int row, int column) const;
};

// Client rectangle (l, t, r, b), statistics top S; statistics mode (type 1) or the list of
// listRows rows.
Geometry Compute(int l, int t, int r, int b, int statisticsTop, bool statisticsMode, int listRows);

// Position in the sorter's rows shown on table row i (0-based below the headings), or none
// when the list is too short.
std::optional<std::size_t> ListPosition(int i, std::size_t rowCount, std::uint8_t orderType);

// Column of the sorted metric (sort item = column) that the first list row highlights, 0 for
// none.
int HighlightColumn(std::uint8_t sortFlag, std::uint8_t sortItem);

// Text of entry e (a row of StatisticsBlock) of metric k, in the row's units as the result file
// writes them.
std::string StatisticsText(int metric, int entry, const JumpStatistics& statistics);

// Text of a list row's column: 0 the jump number, then one per metric.
std::string ListText(int column, const MeasuredRow& row);

std::string HeadingText(int row, int column);
std::string StatisticsRowName(int entry);

}  // namespace StatisticsPanelLayout
