/*
 * Saves CJumpResultIo records built by MicrosecondSeries into a temporary folder made for each
 * test, loads them back and checks that the metrics and statistics written to the file are the
 * ones shown. A load keeps the written values, reported as kWritten, as long as they fit the edge
 * times. A hand-edited value, a statistics line missing a value or a changed body weight switches
 * the whole record to values computed from the times, reported as kEdgeTimes with a mismatch text.
 * CellOf and Shifted read and rewrite single cells by counting CRLF line ends and commas.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"
#include "measurement/ResultFileText.h"
#include "tests/measurement/ExampleResultFile.h"
#include "tests/measurement/MicrosecondSeries.h"

namespace {

namespace fs = std::filesystem;
using MetricSource = CJumpResultIo::MetricSource;

class ResultFileReadBack : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "readback-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the pattern string itself becomes the new
        // folder's path. Each test therefore gets its own folder, which TearDown removes along
        // with everything in it.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    static std::string GetFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void PutFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static void Load(CJumpResultIo& record, const std::string& path) {
        std::int32_t error = 0;
        // The error code is printed when a load fails, so a failing fixture shows why.
        ASSERT_TRUE(record.Load(path, error)) << error;
    }

    fs::path m_dir;
};

std::string CellOf(const std::string& bytes, std::size_t line, std::size_t cell) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < line; ++i) {
        begin = bytes.find("\r\n", begin) + 2;
    }
    for (std::size_t i = 0; i < cell; ++i) {
        begin = bytes.find(',', begin) + 1;
    }
    return bytes.substr(begin, bytes.find_first_of(",\r", begin) - begin);
}

// Parses the cell, adds by, and formats the result with three decimals; for example, "0.250"
// shifted by 0.003 becomes "0.253".
std::string Shifted(const std::string& cell, double by) {
    std::string text;
    ResultFileText::AppendFixed3(text, std::strtod(cell.c_str(), nullptr) + by);
    return text;
}

// Lines of the file (0-based): 9 to 16 the statistics, 21 on the data lines.
constexpr std::size_t kMeanLine = 9;
// The statistics line whose metric cells hold the jump number of each metric's maximum.
constexpr std::size_t kMaximumJumpLine = 12;
constexpr std::size_t kFirstDataLine = 21;
// The six metrics follow in catalogue order, so kFirstMetricCell + 3 is height and
// kFirstMetricCell + 5 is power.
constexpr std::size_t kFirstMetricCell = 3;  // of a data line, and of a statistics line

// The microseconds in the file's metrics and statistics survive a load, whatever reads them
// afterwards: each jump and each statistic as written, and a second save gives the same file.
TEST_F(ResultFileReadBack, EveryJumpAndStatisticReadsBackAsWritten) {
    const float weights[] = {63.4567f, 48.0f, 101.999f, 72.125f};
    std::size_t rowsTheTimesWouldChange = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        CJumpResultIo measured;
        // 1 + seed * 3 % 61 means 1 + ((seed * 3) % 61), so seed 1 gives 4 jumps, seed 20 gives 61
        // and seed 21 gives 3, and the weight cycles with seed % 4.
        MicrosecondSeries::Fill(measured, seed, 1 + seed * 3 % 61, 21, "名前", weights[seed % 4]);
        const std::string path = Path("trial.csv");
        ASSERT_TRUE(MicrosecondSeries::Save(measured, path));

        CJumpResultIo loaded;
        Load(loaded, path);
        // A freshly loaded file whose values all fit its times must keep them and report nothing
        // mismatched.
        EXPECT_EQ(loaded.GetMetricSource(), MetricSource::kWritten) << seed;
        EXPECT_EQ(loaded.GetWrittenMismatch(), "") << seed;
        ASSERT_EQ(loaded.GetJumpCount(), measured.GetJumpCount());
        EXPECT_EQ(MicrosecondSeries::DataLines(loaded), MicrosecondSeries::DataLines(measured))
            << seed;
        EXPECT_EQ(MicrosecondSeries::StatisticsTexts(loaded),
                  MicrosecondSeries::StatisticsTexts(measured))
            << seed;
        // Saving the loaded record must reproduce the first file byte for byte.
        ASSERT_TRUE(MicrosecondSeries::Save(loaded, Path("again.csv")));
        EXPECT_EQ(GetFile(Path("again.csv")), GetFile(path)) << seed;

        // What the rounded times alone would show instead.
        const std::vector<std::string> written = MicrosecondSeries::DataLines(loaded);
        // RecomputeFromTimes drops the written values, so the rows whose text changes show what
        // the file's times alone would give.
        loaded.RecomputeFromTimes();
        EXPECT_EQ(loaded.GetMetricSource(), MetricSource::kEdgeTimes);
        const std::vector<std::string> fromTimes = MicrosecondSeries::DataLines(loaded);
        for (std::size_t k = 0; k < written.size(); ++k) {
            rowsTheTimesWouldChange += written[k] != fromTimes[k] ? 1 : 0;
        }
    }
    // The series would not show the fault if their times were whole milliseconds.
    EXPECT_GT(rowsTheTimesWouldChange, 500u);
}

// Spans at the edges of what a jump can be: written values still fit their times.
TEST_F(ResultFileReadBack, ExtremeSpansAndWeightsFitTheirTimes) {
    struct Case {
        std::vector<std::uint32_t> edges;
        float weight;
    };
    // The first case has spans a microsecond either side of a half millisecond and a fractional
    // weight, the second has one-millisecond spans and a weight of 0.001, and the third has edges
    // that pass the largest uint32_t value and continue from 200'500.
    const Case cases[] = {
        {{1'000'500, 1'500'499, 1'503'501, 2'404'500, 2'405'499, 2'906'001}, 150.12345f},
        {{999, 1'999, 2'501, 3'000'499, 3'001'500, 3'001'999}, 0.001f},
        {{4'294'000'000u, 4'294'500'400u, 4'294'700'600u, 200'500, 400'499, 900'501}, 70.0f},
    };
    for (const Case& c : cases) {
        CJumpResultIo measured;
        measured.startTime = {26, 1, 2, 3, 4, 5};
        measured.subjectNumber = 3;
        measured.bodyWeight = c.weight;
        measured.trialNumber = 1;
        for (std::uint32_t edge : c.edges) {
            measured.AddTime(edge);
        }
        ASSERT_TRUE(MicrosecondSeries::Save(measured, Path("edge.csv")));
        CJumpResultIo loaded;
        Load(loaded, Path("edge.csv"));
        // Even at these extremes, the written values must fit their times, so no mismatch is
        // reported.
        EXPECT_EQ(loaded.GetWrittenMismatch(), "");
        EXPECT_EQ(MicrosecondSeries::DataLines(loaded), MicrosecondSeries::DataLines(measured));
        EXPECT_EQ(MicrosecondSeries::StatisticsTexts(loaded),
                  MicrosecondSeries::StatisticsTexts(measured));
    }
}

// A file edited by hand: a written value its times cannot give is not shown. The whole trial is
// computed from its times instead, and the record says what did not fit.
TEST_F(ResultFileReadBack, ValuesThatDoNotFitTheTimesAreComputedFromThem) {
    CJumpResultIo measured;
    MicrosecondSeries::Fill(measured, 7, 12);
    ASSERT_TRUE(MicrosecondSeries::Save(measured, Path("measured.csv")));
    const std::string bytes = GetFile(Path("measured.csv"));
    const auto dataLine = [](std::size_t jump) { return kFirstDataLine + jump - 1; };

    struct Edit {
        const char* what;
        std::size_t line;
        std::size_t cell;
        double by;  // added to the written value
        const char* mismatch;
    };
    // Each edit changes one cell, and mismatch is text that the record's mismatch report must then
    // contain.
    const Edit edits[] = {
        {"contact time", dataLine(4), kFirstMetricCell, 0.003, "4 回目の接地時間"},
        {"power", dataLine(9), kFirstMetricCell + 5, 100.0, "9 回目のパワー"},
        {"height of the last jump", dataLine(12), kFirstMetricCell + 3, 0.5, "12 回目の跳躍高"},
        {"mean", kMeanLine, kFirstMetricCell + 5, 2.0, "統計情報の平均（パワー）"},
        {"jump of the maximum", kMaximumJumpLine, kFirstMetricCell + 1, 0.0,
         "統計情報の最大値（滞空時間）"},
    };
    CJumpResultIo reference;
    Load(reference, Path("measured.csv"));
    // The same file with every value recomputed from its times, which is what each edited load
    // must show in full.
    reference.RecomputeFromTimes();
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::string original = CellOf(bytes, edit.line, edit.cell);
        std::string shifted = Shifted(original, edit.by);
        // The maximum's jump number is replaced by the next jump, or by 11 for jump 12 because the
        // series has 12 jumps, so the edited text is still a jump of the series but no longer fits
        // the times.
        if (edit.line == kMaximumJumpLine) {
            // A jump number: the neighbouring jump, within the series.
            const long jump = std::strtol(original.c_str(), nullptr, 10);
            shifted = std::to_string(jump == 12 ? 11 : jump + 1);
        }
        PutFile(Path("edited.csv"),
                MicrosecondSeries::EditCell(bytes, edit.line, edit.cell, shifted));
        CJumpResultIo loaded;
        Load(loaded, Path("edited.csv"));
        // A single edited cell is enough to switch the whole trial, not only that cell, to values
        // computed from the times.
        EXPECT_EQ(loaded.GetMetricSource(), MetricSource::kEdgeTimes);
        EXPECT_NE(loaded.GetWrittenMismatch().find(edit.mismatch), std::string::npos)
            << loaded.GetWrittenMismatch();
        EXPECT_EQ(MicrosecondSeries::DataLines(loaded), MicrosecondSeries::DataLines(reference));
        EXPECT_EQ(MicrosecondSeries::StatisticsTexts(loaded),
                  MicrosecondSeries::StatisticsTexts(reference));
    }

    // A statistics line short of a value.
    std::string cut = bytes;
    std::size_t meanLine = 0;
    for (std::size_t i = 0; i < kMeanLine; ++i) {
        meanLine = cut.find("\r\n", meanLine) + 2;
    }
    const std::size_t lineEnd = cut.find("\r\n", meanLine);
    // Searching from two characters before the CRLF steps over a comma that ends the line and
    // finds the comma before the last value; erasing from there to the CRLF removes that value.
    const std::size_t lastValue = cut.rfind(',', lineEnd - 2);
    cut.erase(lastValue, lineEnd - lastValue);
    PutFile(Path("cut.csv"), cut);
    CJumpResultIo loaded;
    Load(loaded, Path("cut.csv"));
    EXPECT_EQ(loaded.GetMetricSource(), MetricSource::kEdgeTimes);
    // A statistics line missing one of its values must also switch the record to the times and be
    // named in the mismatch text.
    EXPECT_NE(loaded.GetWrittenMismatch().find("統計情報の平均"), std::string::npos);
}

// Written powers belong to the written weight.
TEST_F(ResultFileReadBack, AnotherBodyWeightComputesFromTheTimes) {
    CJumpResultIo measured;
    MicrosecondSeries::Fill(measured, 3, 8);
    ASSERT_TRUE(MicrosecondSeries::Save(measured, Path("t.csv")));
    CJumpResultIo loaded;
    Load(loaded, Path("t.csv"));
    ASSERT_EQ(loaded.GetMetricSource(), MetricSource::kWritten);
    // Changing bodyWeight after the load makes the written powers no longer apply, so the source
    // changes with no further call.
    loaded.bodyWeight = 80.0f;
    EXPECT_EQ(loaded.GetMetricSource(), MetricSource::kEdgeTimes);
    JumpMetrics first;
    std::int32_t error = 0;
    ASSERT_TRUE(loaded.GetJumpMetrics(1, first, error));
    // Power from the times is body weight × RJ index × 9.81, here with the new weight of 80.
    EXPECT_DOUBLE_EQ(first.power, 80.0 * first.rjIndex * 9.81);
    JumpStatisticsSet statistics{};
    ASSERT_TRUE(loaded.CalcStatistics(statistics, error));
    // Statistics now come from the times too, so even the smallest power uses the new weight and
    // stays positive.
    EXPECT_GT(statistics[MetricCatalogue::kPower].minimum, 0.0);
}

TEST_F(ResultFileReadBack, TheExampleAndAFileWithoutJumpsReadAsWritten) {
    PutFile(Path("example.csv"), FileBytes(kExampleLines));
    CJumpResultIo example;
    Load(example, Path("example.csv"));
    EXPECT_EQ(example.GetMetricSource(), MetricSource::kWritten);
    EXPECT_TRUE(example.IsReadFromFile());

    CJumpResultIo empty;
    // With 0 jumps, Fill still adds two edges but no jump, and such a file must load with nothing
    // mismatched.
    MicrosecondSeries::Fill(empty, 1, 0);
    ASSERT_TRUE(MicrosecondSeries::Save(empty, Path("empty.csv")));
    CJumpResultIo loaded;
    Load(loaded, Path("empty.csv"));
    EXPECT_EQ(loaded.GetWrittenMismatch(), "");
    EXPECT_TRUE(loaded.IsReadFromFile());
    // Clear resets IsReadFromFile, and a default-constructed record never reports being read from
    // a file.
    loaded.Clear();
    EXPECT_FALSE(loaded.IsReadFromFile());
    EXPECT_FALSE(CJumpResultIo().IsReadFromFile());
}

}  // namespace
