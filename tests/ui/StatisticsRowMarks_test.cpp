#include "ui/StatisticsRowMarks.h"

#include <gtest/gtest.h>

namespace {

using Change = StatisticsRowMarks::Change;

// The changes as entry and metric pairs (the metric kWholeRow for a whole row).
std::vector<std::pair<int, int>> Cells(const std::vector<Change>& changes) {
    std::vector<std::pair<int, int>> cells;
    for (const Change& change : changes) {
        cells.emplace_back(change.entry, change.metric);
    }
    return cells;
}

std::vector<std::pair<int, int>> EveryRow() {
    std::vector<std::pair<int, int>> all;
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        all.emplace_back(entry, StatisticsRowMarks::kWholeRow);
    }
    return all;
}

std::vector<std::pair<int, int>> EveryMetricOf(std::initializer_list<int> entries) {
    std::vector<std::pair<int, int>> cells;
    for (const int entry : entries) {
        for (int metric = 0; metric < MetricCatalogue::kMetricCount; ++metric) {
            cells.emplace_back(entry, metric);
        }
    }
    return cells;
}

JumpStatisticsSet Drifting(double step) {
    JumpStatisticsSet statistics{};
    for (std::size_t k = 0; k < statistics.size(); ++k) {
        statistics[k] = {0.2134 + step, 0.0123 + step, 0.31, 4.0, 2.5, 0.1811, 7.0, 4.25};
    }
    return statistics;
}

TEST(StatisticsRowMarks, AForgottenMarkingFindsEveryRowChanged) {
    StatisticsRowMarks marks;
    EXPECT_EQ(Cells(marks.MarkChanged(Drifting(0.0))), EveryRow());
    EXPECT_TRUE(marks.MarkChanged(Drifting(0.0)).empty()) << "nothing changed since";
    marks.Forget();
    EXPECT_EQ(Cells(marks.MarkChanged(Drifting(0.0))), EveryRow()) << "the panel was drawn anew";
}

// A new jump moves the mean and the deviation; only their cells are drawn again, from the text
// shown to the new one. A change too small to show in the text changes no cell.
TEST(StatisticsRowMarks, OnlyCellsWhoseTextsChangedAreMarkedWithBothTexts) {
    struct Case {
        const char* what;
        double step;
        std::vector<std::pair<int, int>> changed;
    };
    const Case cases[] = {
        {"below the shown digits", 0.0000001, {}},
        {"mean and deviation moved", 0.01, EveryMetricOf({0, 1})},
    };
    for (const Case& c : cases) {
        StatisticsRowMarks marks;
        marks.MarkChanged(Drifting(0.0));
        EXPECT_EQ(Cells(marks.MarkChanged(Drifting(c.step))), c.changed) << c.what;
    }
    StatisticsRowMarks marks;
    marks.MarkChanged(Drifting(0.0));
    JumpStatisticsSet extreme = Drifting(0.0);
    constexpr int kLast = MetricCatalogue::kMetricCount - 1;
    extreme[kLast].maximumJump = 5.0;
    const std::vector<Change> changed = marks.MarkChanged(extreme);
    ASSERT_EQ(Cells(changed), (std::vector<std::pair<int, int>>{{3, kLast}}))
        << "a new maximum's jump, last metric";
    EXPECT_EQ(changed[0].before, "4");
    EXPECT_EQ(changed[0].after, "5");
    // The next change starts from the text marked last.
    extreme[kLast].maximumJump = 12.0;
    const std::vector<Change> next = marks.MarkChanged(extreme);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].before, "5");
    EXPECT_EQ(next[0].after, "12");
}

}  // namespace
