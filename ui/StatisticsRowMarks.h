#pragma once

#include <array>
#include <string>
#include <vector>

#include "measurement/JumpStatistics.h"
#include "measurement/MetricCatalogue.h"
#include "ui/StatisticsPanelLayout.h"

// Which rows of the statistics panel show other texts than when they were marked last, so that
// a new jump repaints the rows it changed: the mean and the deviation nearly always, the
// extremes seldom.
class StatisticsRowMarks {
public:
    // The next marking finds every row changed (the panel was drawn anew).
    void Forget() { m_marked = false; }
    // The entries whose texts differ from the ones marked last; they become the marked ones.
    std::vector<int> MarkChanged(const JumpStatisticsSet& statistics);
    // Notes the statistics as shown without comparing texts (the panel lists jumps instead).
    void Remember(const JumpStatisticsSet& statistics) { m_statistics = statistics; }
    // The statistics are the ones marked or remembered last, to the bit.
    bool IsCurrent(const JumpStatisticsSet& statistics) const;

private:
    bool m_marked = false;
    JumpStatisticsSet m_statistics{};
    std::array<MetricCatalogue::PerMetric<std::string>, StatisticsPanelLayout::kStatisticsEntries>
        m_texts;
};
