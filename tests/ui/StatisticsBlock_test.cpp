#include "measurement/StatisticsBlock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstddef>
#include <string>

#include "measurement/CJumpResultIo.h"
#include "tests/support/FileBytes.h"
#include "ui/ReportLayout.h"
#include "ui/StatisticsPanelLayout.h"

namespace {

// The panel and the report show each statistics row as the result file writes it: same name,
// same scaling, same number, for every metric, on a series of untidy microsecond times.
TEST(StatisticsBlockTest, PanelAndReportShowTheRowsTheResultFileWrites) {
    CJumpResultIo record;
    record.bodyWeight = 61.25f;
    std::uint32_t now = 400123;
    record.AddTime(0);
    record.AddTime(now);
    for (int n = 0; n < 9; ++n) {
        now += 181237 + 997 * static_cast<std::uint32_t>(n % 4);
        record.AddTime(now);
        now += 452311 + 1531 * static_cast<std::uint32_t>(n % 3);
        record.AddTime(now);
    }
    record.subjectNumber = 4;
    record.trialNumber = 2;
    record.startTime = {24, 6, 1, 10, 20, 30};
    JumpStatisticsSet statistics{};
    int32_t error = 0;
    ASSERT_TRUE(record.CalcStatistics(statistics, error)) << error;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("trial.csv").toStdString();
    const bool saved =
        record.Open(path, 0, error) && record.WriteHeader(error) && record.Write(error);
    record.Close();
    ASSERT_TRUE(saved) << error;
    const std::string file = ReadFileBytes(path);

    ASSERT_EQ(StatisticsPanelLayout::kStatisticsEntries,
              static_cast<int>(StatisticsBlock::kRowCount));
    ASSERT_EQ(ReportLayout::kStatisticsRows,
              StatisticsPanelLayout::kHeadingRows + StatisticsPanelLayout::kStatisticsEntries);
    ASSERT_EQ(ReportLayout::kStatisticsColumns, StatisticsPanelLayout::kColumnCount);
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        // As the file writes it: the name, the two empty time columns, a value per metric.
        std::string line = std::string(StatisticsPanelLayout::StatisticsRowName(entry)) + ",,,";
        for (std::size_t k = 0; k < MetricCatalogue::kMetricCount; ++k) {
            line +=
                StatisticsPanelLayout::StatisticsText(static_cast<int>(k), entry, statistics[k]) +
                ",";
        }
        const std::size_t at = file.find("\n" + ToCp932(line));
        ASSERT_NE(at, std::string::npos) << line;
        const char after = file[at + 1 + ToCp932(line).size()];
        EXPECT_TRUE(after == '\r' || after == '\n') << line;
    }
}

}  // namespace
