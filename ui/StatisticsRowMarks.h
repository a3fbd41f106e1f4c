#pragma once

#include <array>
#include <string>
#include <vector>

#include "measurement/JumpStatistics.h"
#include "measurement/MetricCatalogue.h"
#include "ui/StatisticsPanelLayout.h"

// Which cells of the statistics panel show other texts than when they were marked last, so that
// a new jump repaints what it changed: the mean and the deviation nearly always, the extremes
// seldom, and in a cell mostly its last digits.
class StatisticsRowMarks {
public:
    static constexpr int kWholeRow = -1;
    struct Change {
        int entry = 0;
        int metric = kWholeRow;  // the cell's metric; kWholeRow: the row, nothing marked before
        std::string before;
        std::string after;
    };

    // The next marking finds every row changed (the panel was drawn anew).
    void Forget() { m_marked = false; }
    // The cells whose texts differ from the ones marked last, with both texts, or every row
    // whole when nothing was marked since the panel was drawn anew; the texts become the
    // marked ones.
    std::vector<Change> MarkChanged(const JumpStatisticsSet& statistics);
    // Notes the statistics as shown without comparing texts (the panel lists jumps instead).
    void Remember(const JumpStatisticsSet& statistics) {
        m_statistics = statistics;
        m_marked = false;  // the texts are not the ones of these statistics
    }
    // The statistics are the ones marked or remembered last, to the bit.
    bool IsCurrent(const JumpStatisticsSet& statistics) const;

private:
    bool m_marked = false;
    JumpStatisticsSet m_statistics{};
    std::array<MetricCatalogue::PerMetric<std::string>, StatisticsPanelLayout::kStatisticsEntries>
        m_texts;
};
