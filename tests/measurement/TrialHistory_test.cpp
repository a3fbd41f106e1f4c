/*
 * Tests TrialSummary's start-time text, epoch seconds and ordering, and TrialHistory's reading of
 * a folder of result files. The fixture gives each test its own temporary folder and deletes it
 * afterwards. The folder tests first fill that folder with trials from GeneratedTrials or
 * MicrosecondSeries. They then compare what ReadFolder produces with the helpers' own expected
 * values: trials in start-time order, the failure list, progress calls, scores under each rule,
 * empty trials, cancellation and notices.
 */
#include "measurement/TrialHistory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/measurement/GeneratedTrialFolder.h"
#include "tests/measurement/MicrosecondSeries.h"

namespace {

namespace fs = std::filesystem;

class TrialHistoryTest : public testing::Test {
protected:
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so afterwards pattern holds the
    // created folder's path; a null return fails the test before its body runs.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "trial-history-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // Removes the folder with every file and subfolder the test wrote into it.
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

// The cases pin the two-digit-year window: 69 to 99 read as 1969–1999 and 0 to 68 as 2000–2068.
// Seconds count from 1970-01-01 and are negative before it: 1969-01-01 is 365 × 86400 = 31536000
// seconds earlier, so -31536000.
TEST(TrialSummaryTest, TwoDigitYearsAndTheirTimeOnOneAxis) {
    const struct {
        CJumpResultIo::StartTime time;
        const char* text;
        std::int64_t seconds;
    } kCases[] = {
        {{0, 1, 1, 0, 0, 0}, "2000-01-01 00:00:00", 946684800},
        {{99, 12, 31, 23, 59, 59}, "1999-12-31 23:59:59", 946684799},
        {{69, 1, 1, 0, 0, 0}, "1969-01-01 00:00:00", -31536000},
        {{68, 12, 31, 0, 0, 0}, "2068-12-31 00:00:00", 3124137600},
        {{24, 2, 29, 12, 0, 1}, "2024-02-29 12:00:01", 1709208001},
    };
    for (const auto& c : kCases) {
        TrialSummary trial;
        trial.startTime = c.time;
        EXPECT_EQ(trial.StartTimeText(), c.text);
        EXPECT_EQ(trial.StartSeconds(), c.seconds) << c.text;
    }
}

// With equal start times the order falls to subject number, then trial number, then file name;
// each pair is checked both ways, so two trials are never each before the other.
TEST(TrialSummaryTest, EqualStartTimesOrderBySubjectTrialAndFileName) {
    const auto make = [](std::int32_t subject, std::int32_t trialNumber, std::string file) {
        TrialSummary t;
        t.startTime = {24, 5, 6, 7, 8, 9};
        t.subjectNumber = subject;
        t.trialNumber = trialNumber;
        t.fileName = std::move(file);
        return t;
    };
    const std::pair<TrialSummary, TrialSummary> kOrdered[] = {
        {make(3, 9, "z"), make(5, 1, "a")},
        {make(5, 1, "z"), make(5, 2, "a")},
        {make(5, 1, "a.csv"), make(5, 1, "b.csv")},
    };
    for (const auto& [first, second] : kOrdered) {
        EXPECT_TRUE(first.ComesBefore(second)) << first.fileName;
        EXPECT_FALSE(second.ComesBefore(first)) << first.fileName;
    }
    // An earlier start wins even when every later key is larger: one second earlier beats subject
    // 1, trial 1, file "a".
    TrialSummary earlier = make(9, 9, "z");
    earlier.startTime.second = 8;
    EXPECT_TRUE(earlier.ComesBefore(make(1, 1, "a")));
}

// Only regular files directly in the folder with a csv extension in any letter case are listed.
// The directory "folder.csv", the nested inner/d.csv, a bare "csv" and "c.csv.bak" are all left
// out, and full paths come back in name order.
TEST_F(TrialHistoryTest, OnlyResultFilesDirectlyInTheFolderAreListedByName) {
    for (const char* name : {"b.csv", "a.CSV", "notes.txt", "csv", "c.csv.bak"}) {
        std::ofstream(m_dir / name) << "x";
    }
    fs::create_directory(m_dir / "folder.csv");
    fs::create_directory(m_dir / "inner");
    std::ofstream(m_dir / "inner" / "d.csv") << "x";
    std::vector<std::string> paths;
    std::string errorText;
    ASSERT_TRUE(TrialHistory::ListResultFiles(m_dir.string(), paths, errorText));
    EXPECT_EQ(paths,
              (std::vector<std::string>{(m_dir / "a.CSV").string(), (m_dir / "b.csv").string()}));

    // A folder that does not exist makes the call return false. It clears paths, which still held
    // two entries from the call before, and errorText names the folder.
    EXPECT_FALSE(TrialHistory::ListResultFiles((m_dir / "absent").string(), paths, errorText));
    EXPECT_TRUE(paths.empty());
    EXPECT_NE(errorText.find((m_dir / "absent").string()), std::string::npos) << errorText;
}

TEST_F(TrialHistoryTest, ReadsTrialsInTimeOrderReportsProgressAndKeepsFailures) {
    WriteGeneratedTrialFolder(m_dir);
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    TrialHistory history;
    std::string errorText;
    // The callback gets (done, total) once per file, failed ones included, so the expected calls
    // run 1..n of n, where n counts the damaged file too.
    ASSERT_TRUE(history.ReadFolder(
        m_dir.string(), errorText,
        [&progress](std::size_t done, std::size_t total) { progress.emplace_back(done, total); }));
    const std::vector<GeneratedTrial> expected = GeneratedTrials();
    // Trials() holds only the files that read successfully, in the same start-time order as
    // GeneratedTrials.
    ASSERT_EQ(history.Trials().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TrialSummary& trial = history.Trials()[i];
        EXPECT_EQ(trial.fileName, expected[i].fileName);
        EXPECT_EQ(trial.path, (m_dir / expected[i].fileName).string());
        EXPECT_EQ(trial.StartTimeText(), expected[i].startText);
        EXPECT_EQ(trial.subjectName, expected[i].name);
        EXPECT_EQ(trial.jumpCount, expected[i].contacts.size());
        // As the file writes them: to three decimals.
        for (std::size_t m = 0; m < 6; ++m) {
            // 0.0005 is half of the last written decimal; the relative 1e-9 term absorbs double
            // rounding on larger values.
            EXPECT_NEAR(trial.mean[m], expected[i].Mean(m), 0.0005 + 1e-9 * expected[i].Mean(m));
            EXPECT_NEAR(trial.best[m], expected[i].Best(m), 0.0005 + 1e-9 * expected[i].Best(m));
        }
    }
    // A damaged file does not stop the read: ReadFolder still returned true, and the file is kept
    // with its error code and message.
    ASSERT_EQ(history.Failures().size(), 1u);
    EXPECT_EQ(history.Failures()[0].fileName, kDamagedFileName);
    EXPECT_EQ(history.Failures()[0].code, CJumpResultIo::kErrorStartTimeLine);
    EXPECT_EQ(history.Failures()[0].message, kDamagedFileMessage);
    const std::size_t files = expected.size() + 1;
    ASSERT_EQ(progress.size(), files);
    for (std::size_t i = 0; i < files; ++i) {
        EXPECT_EQ(progress[i], std::make_pair(i + 1, files));
    }
    // TrialsOfSubject filters by subject number; no generated trial has subject 8.
    EXPECT_EQ(history.TrialsOfSubject(12).size(), 2u);
    EXPECT_TRUE(history.TrialsOfSubject(8).empty());
}

// Each case reads the same folder under another rule (skipped jumps, minima 0.050 s and 0.100 s,
// best count). fewestJumps equals skipped plus best count: 0 + 7 = 7 and 4 + 2 = 6.
TEST_F(TrialHistoryTest, EachTrialIsScoredByTheHistorysRule) {
    WriteGeneratedTrialFolder(m_dir);
    const struct {
        TrialScoreRule rule;
        std::size_t fewestJumps;  // trials with fewer have no mean of the best k
    } kCases[] = {{{}, 5}, {{0, 0.050, 0.100, 7}, 7}, {{4, 0.050, 0.100, 2}, 6}};
    for (const auto& c : kCases) {
        TrialHistory history(c.rule);
        std::string errorText;
        ASSERT_TRUE(history.ReadFolder(m_dir.string(), errorText));
        EXPECT_EQ(history.ScoreRule(), c.rule);
        const std::vector<GeneratedTrial> expected = GeneratedTrials();
        ASSERT_EQ(history.Trials().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TrialSummary& trial = history.Trials()[i];
            const GeneratedTrial& e = expected[i];
            const std::size_t k = c.rule.bestCount;
            // The file's written best only applies when no jump is skipped; with a skip the
            // written best may belong to a skipped jump.
            if (c.rule.skippedJumps == 0) {
                ASSERT_TRUE(trial.scoreBestRjIndex) << e.fileName;
                // The file's three decimals: the written best is the best rounded.
                EXPECT_NEAR(*trial.scoreBestRjIndex, e.Best(4), 0.0005 + 1e-9);
            }
            // A trial shorter than fewestJumps cannot supply k scored jumps, so it has no mean of
            // the best.
            if (e.contacts.size() < c.fewestJumps) {
                EXPECT_FALSE(trial.scoreMeanOfBest) << e.fileName << " k " << k;
            } else if (c.rule.skippedJumps == 0) {
                ASSERT_TRUE(trial.scoreMeanOfBest) << e.fileName << " k " << k;
                EXPECT_NEAR(*trial.scoreMeanOfBest, e.MeanOfBestRjIndex(k),
                            2e-5 * e.MeanOfBestRjIndex(k));
            } else {
                // With skipped jumps only the presence of the mean is checked, not its value.
                EXPECT_TRUE(trial.scoreMeanOfBest) << e.fileName << " k " << k;
            }
        }
    }
}

// A file with no contacts or flights still reads as a trial: zero jumps, value-initialised means
// and neither score.
TEST_F(TrialHistoryTest, ATrialWithoutJumpsHasZeroMeansAndACancelledReadStops) {
    GeneratedTrial empty = GeneratedTrials().front();
    empty.fileName = "empty.csv";
    empty.contacts.clear();
    empty.flights.clear();
    empty.WriteInto(m_dir);
    TrialHistory history;
    std::string errorText;
    ASSERT_TRUE(history.ReadFolder(m_dir.string(), errorText));
    ASSERT_EQ(history.Trials().size(), 1u)
        << (history.Failures().empty() ? "" : history.Failures()[0].message);
    EXPECT_EQ(history.Trials()[0].jumpCount, 0u);
    EXPECT_EQ(history.Trials()[0].mean, MetricCatalogue::PerMetric<double>{});
    EXPECT_FALSE(history.Trials()[0].scoreBestRjIndex);
    EXPECT_FALSE(history.Trials()[0].scoreMeanOfBest);

    // The flag is set before the read starts. ReadFolder still returns true but adds no trial.
    const std::atomic<bool> cancelled{true};
    TrialHistory stopped;
    // {} passes no progress callback.
    ASSERT_TRUE(stopped.ReadFolder(m_dir.string(), errorText, {}, &cancelled));
    EXPECT_TRUE(stopped.Trials().empty());
}

// Trials measured to the microsecond: each shows the means and bests its file writes, so one
// series measured three times gives three equal rows; a file edited by hand is computed from its
// times and says so.
TEST_F(TrialHistoryTest, TrialsShowTheStatisticsTheirFilesWrite) {
    // Writes four files, one of them edited by hand.
    MicrosecondSeries::WriteTrialFolder(m_dir);
    TrialHistory history;
    std::string errorText;
    ASSERT_TRUE(history.ReadFolder(m_dir.string(), errorText));
    ASSERT_EQ(history.Trials().size(), 4u);
    // Pairs of (mean, best) text per metric, as the files write them; comparing the three-decimal
    // text of what was read avoids floating-point mismatches.
    const auto written = MicrosecondSeries::FolderMeansAndBests();
    for (const TrialSummary& trial : history.Trials()) {
        // The edited file's notice is matched by two fragments, and its values are not compared.
        if (trial.fileName == "edited.csv") {
            EXPECT_NE(trial.notice.find("5 回目のパワー"), std::string::npos) << trial.notice;
            EXPECT_NE(trial.notice.find("計算し直しました"), std::string::npos) << trial.notice;
            continue;
        }
        EXPECT_EQ(trial.notice, "") << trial.fileName;
        for (std::size_t m = 0; m < MetricCatalogue::kMetricCount; ++m) {
            EXPECT_EQ(MicrosecondSeries::Fixed3Text(trial.mean[m]), written[m].first)
                << trial.fileName << " metric " << m;
            EXPECT_EQ(MicrosecondSeries::Fixed3Text(trial.best[m]), written[m].second)
                << trial.fileName << " metric " << m;
        }
    }
    // TrialsWithNotice yields just the edited file here; every other notice was checked empty
    // above.
    ASSERT_EQ(history.TrialsWithNotice().size(), 1u);
    EXPECT_EQ(history.TrialsWithNotice()[0].fileName, "edited.csv");
    // A file recomputed from its times counts as a trial with a notice, not as a failure.
    EXPECT_TRUE(history.Failures().empty());
}

}  // namespace
