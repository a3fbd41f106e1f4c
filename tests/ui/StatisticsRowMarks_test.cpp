#include "ui/StatisticsRowMarks.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> EveryEntry() {
    std::vector<int> all;
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        all.push_back(entry);
    }
    return all;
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
    EXPECT_EQ(marks.MarkChanged(Drifting(0.0)), EveryEntry());
    EXPECT_TRUE(marks.MarkChanged(Drifting(0.0)).empty()) << "nothing changed since";
    marks.Forget();
    EXPECT_EQ(marks.MarkChanged(Drifting(0.0)), EveryEntry()) << "the panel was drawn anew";
}

// A new jump moves the mean and the deviation; only their rows are drawn again. A change too
// small to show in the text changes no row.
TEST(StatisticsRowMarks, OnlyRowsWhoseTextsChangedAreMarked) {
    struct Case {
        const char* what;
        double step;
        std::vector<int> changed;
    };
    const Case cases[] = {
        {"below the shown digits", 0.0000001, {}},
        {"mean and deviation moved", 0.01, {0, 1}},
    };
    for (const Case& c : cases) {
        StatisticsRowMarks marks;
        marks.MarkChanged(Drifting(0.0));
        EXPECT_EQ(marks.MarkChanged(Drifting(c.step)), c.changed) << c.what;
    }
    StatisticsRowMarks marks;
    marks.MarkChanged(Drifting(0.0));
    JumpStatisticsSet extreme = Drifting(0.0);
    extreme[MetricCatalogue::kMetricCount - 1].maximumJump = 5.0;
    EXPECT_EQ(marks.MarkChanged(extreme), std::vector<int>{3}) << "a new maximum's jump, last metric";
}

}  // namespace
