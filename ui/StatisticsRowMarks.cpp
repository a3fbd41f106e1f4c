#include "ui/StatisticsRowMarks.h"

#include <cstring>

std::vector<int> StatisticsRowMarks::MarkChanged(const JumpStatisticsSet& statistics) {
    std::vector<int> changed;
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        bool differs = !m_marked;
        for (int metric = 0; metric < static_cast<int>(statistics.size()); ++metric) {
            std::string text = StatisticsPanelLayout::StatisticsText(metric, entry, statistics[metric]);
            std::string& marked = m_texts[entry][metric];
            if (text != marked) {
                marked = std::move(text);
                differs = true;
            }
        }
        if (differs) {
            changed.push_back(entry);
        }
    }
    m_marked = true;
    m_statistics = statistics;
    return changed;
}

bool StatisticsRowMarks::IsCurrent(const JumpStatisticsSet& statistics) const {
    return std::memcmp(&statistics, &m_statistics, sizeof(JumpStatisticsSet)) == 0;
}
