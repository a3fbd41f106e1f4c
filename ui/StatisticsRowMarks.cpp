/*
 * Reports which statistics cells show new text since the last marking, with the old and new texts.
 * Only cells whose statistic differs bitwise are formatted again. Until a marking follows Forget
 * or Remember, every row is reported whole and its texts are stored silently.
 */
#include "ui/StatisticsRowMarks.h"

#include <cstring>

#include "measurement/StatisticsBlock.h"

std::vector<StatisticsRowMarks::Change> StatisticsRowMarks::MarkChanged(
    const JumpStatisticsSet& statistics) {
    std::vector<Change> changed;
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        // Recorded once per entry, before that entry's cells are formatted.
        if (!m_marked) {
            changed.push_back({entry, kWholeRow, {}, {}});
        }
        double JumpStatistics::*const value = StatisticsBlock::kRows[entry].value;
        for (int metric = 0; metric < static_cast<int>(statistics.size()); ++metric) {
            // A cell's text is its one statistic's: the same bits, the same text. Only the mean
            // and the deviation are formatted again for most jumps.
            const auto k = static_cast<std::size_t>(metric);
            // Compares bits rather than values, so 0.0 against -0.0, or two NaNs, still count as
            // different here.
            if (m_marked && std::memcmp(&(statistics[k].*value), &(m_statistics[k].*value),
                                        sizeof(double)) == 0) {
                continue;
            }
            std::string text = StatisticsPanelLayout::StatisticsText(metric, entry, statistics[metric]);
            std::string& marked = m_texts[entry][metric];
            if (text != marked) {
                if (m_marked) {
                    changed.push_back({entry, metric, marked, text});
                }
                marked = std::move(text);
            }
        }
    }
    m_marked = true;
    // Kept after the loop, so the next call and IsCurrent compare against this set.
    m_statistics = statistics;
    return changed;
}

bool StatisticsRowMarks::IsCurrent(const JumpStatisticsSet& statistics) const {
    return std::memcmp(&statistics, &m_statistics, sizeof(JumpStatisticsSet)) == 0;
}
