/*
 * Runs the tool's score subcommand as a separate process on generated trial files and checks its
 * output, error text and exit code. The fixture makes a fresh temporary folder for each test,
 * writes trial.csv into it first and deletes the folder afterwards. Expected does not use the raw
 * times in Trial() for its scores; it recomputes them from the values the trial file writes. CSV
 * rows are split on newlines and commas and compared field by field, and ExpectNumber allows a
 * small tolerance on decimals.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/measurement/GeneratedTrialFolder.h"
#include "tests/tools/CompletedProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader =
    "file,jumps,scored,best_jump,best_rj_index,best_height_cm,best_contact_s,best_k,"
    "mean_best_k_rj_index,fatigue_height_pct,fatigue_rj_index_pct,cv_rj_index_pct";

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    // std::getline drops a trailing empty field, so it is put back here: "a," gives {"a", ""}.
    // Output ending in a newline therefore gains a last empty line, which the line counts below
    // rely on. Empty text gives no parts.
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

// Nine jumps, whole milliseconds as the file keeps them: jump 2 is a double contact (10 ms),
// jump 9 a stumble (95 ms flight). RJ index by jump: 1.101, 19.817, 1.172, 1.022, 1.224, 0.962,
// 0.844, 0.757, 0.074.
GeneratedTrial Trial(const std::string& fileName) {
    GeneratedTrial trial;
    trial.fileName = fileName;
    trial.subject = 3;
    trial.name = "佐藤";
    trial.weight = 58.5f;
    trial.trial = 1;
    trial.start = {24, 6, 1, 9, 30, 0};
    // Times are stored multiplied by 1000, so 180 ms becomes 180000; the contact check in the
    // first test divides by 1000 twice to get seconds.
    for (const std::uint32_t ms : {180, 10, 175, 190, 170, 185, 200, 210, 150}) {
        trial.contacts.push_back(ms * 1000);
    }
    for (const std::uint32_t ms : {402, 402, 409, 398, 412, 381, 371, 360, 95}) {
        trial.flights.push_back(ms * 1000);
    }
    return trial;
}

// The score worked out here from the trial's times, for jumps chosen by hand.
struct Expected {
    std::vector<std::size_t> scored;  // 1-based, in order
    std::size_t best;
    // Jumps whose RJ index is averaged for the best-K column, largest first; empty when fewer
    // jumps are scored than K, where that column must be blank.
    std::vector<std::size_t> bestK;

    // The file's values: a trial read back is scored by what its file writes.
    double Rj(const GeneratedTrial& t, std::size_t jump) const { return t.Written(jump - 1, 4); }
    double Height(const GeneratedTrial& t, std::size_t jump) const {
        return t.Written(jump - 1, 3);
    }
    // Plain arithmetic mean; an empty vector would divide by zero, so MeanOfBest is only called
    // when bestK has entries.
    static double Mean(const std::vector<double>& v) {
        double sum = 0.0;
        for (double x : v) {
            sum += x;
        }
        return sum / v.size();
    }
    // Percent drop from the mean of the first three scored jumps to the mean of the last three.
    // For the default case (scored 1,3,4,5,6,7,8), the RJ means are about 1.098 and 0.854, which
    // gives about 22.2 %.
    double Fatigue(const GeneratedTrial& t, bool height) const {
        const auto value = [&](std::size_t jump) { return height ? Height(t, jump) : Rj(t, jump); };
        const std::size_t n = scored.size();
        const double first = Mean({value(scored[0]), value(scored[1]), value(scored[2])});
        const double last =
            Mean({value(scored[n - 3]), value(scored[n - 2]), value(scored[n - 1])});
        return (first - last) / first * 100.0;
    }
    // Coefficient of variation of the scored RJ indices: the root of the mean squared deviation
    // (divided by n, not n - 1) over the mean, as a percent.
    double Variation(const GeneratedTrial& t) const {
        std::vector<double> rj;
        for (std::size_t jump : scored) {
            rj.push_back(Rj(t, jump));
        }
        const double mean = Mean(rj);
        std::vector<double> squares;
        for (double v : rj) {
            squares.push_back((v - mean) * (v - mean));
        }
        return std::sqrt(Mean(squares)) / mean * 100.0;
    }
    double MeanOfBest(const GeneratedTrial& t) const {
        std::vector<double> rj;
        for (std::size_t jump : bestK) {
            rj.push_back(Rj(t, jump));
        }
        return Mean(rj);
    }
};

// Three decimals; a jump read back from the file may differ from the times here in its last
// written digit.
void ExpectNumber(const std::string& field, double expected, const std::string& what) {
    ASSERT_FALSE(field.empty()) << what;
    // Allows 0.0015 plus 0.01 % of the value, so 22.2 may be off by about 0.0037; this covers a
    // last written digit that differs.
    EXPECT_NEAR(std::stod(field), expected, 0.0015 + 1e-4 * std::abs(expected)) << what;
}

class ScoreCommand : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the string's own buffer is passed,
        // and it then holds the created folder's name.
        std::string pattern = (fs::temp_directory_path() / "score-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        Trial("trial.csv").WriteInto(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    CompletedProcess Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {SALTARO_CLI_PATH, "score"});
        return RunToCompletion(args, m_dir);
    }

    fs::path m_dir;
};

TEST_F(ScoreCommand, CsvRowsFollowTheRuleGivenOnTheCommandLine) {
    const GeneratedTrial trial = Trial("trial.csv");
    // Each case gives the options, the K the row must report, and the expected scored jumps, best
    // jump and best-K jumps. The defaults leave out jumps 2 and 9. Lowering the minimums to 0.005
    // s and 0.09 s lets both in, and jump 2's RJ index of 19.817 then makes it best. With --skip
    // 2, six jumps are scored, fewer than K = 7. With --skip 6, only jumps 7 and 8 remain, so
    // best-K is blank.
    const struct {
        std::vector<std::string> options;
        std::size_t k;
        Expected expected;
    } kCases[] = {
        {{}, 5, {{1, 3, 4, 5, 6, 7, 8}, 5, {5, 3, 1, 4, 6}}},
        {{"--skip", "1", "--best", "2"}, 2, {{3, 4, 5, 6, 7, 8}, 5, {5, 3}}},
        {{"--skip", "2", "--best", "7"}, 7, {{3, 4, 5, 6, 7, 8}, 5, {}}},
        {{"--min-contact", "0.005", "--min-flight", ".09", "--best", "1"},
         1,
         {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, {2}}},
        {{"--skip", "6"}, 5, {{7, 8}, 7, {}}},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {File("trial.csv"), "--csv"});
        const CompletedProcess result = Run(args);
        const std::string what = testing::PrintToString(c.options);
        EXPECT_EQ(result.status, 0) << what << result.err;
        const std::vector<std::string> lines = Split(result.out, '\n');
        ASSERT_EQ(lines.size(), 3u) << result.out;  // header, row, the empty end
        EXPECT_EQ(lines[0], kHeader);
        const std::vector<std::string> f = Split(lines[1], ',');
        ASSERT_EQ(f.size(), 12u) << lines[1];
        const Expected& e = c.expected;
        EXPECT_EQ(f[0], File("trial.csv"));
        EXPECT_EQ(f[1], "9");
        EXPECT_EQ(f[2], std::to_string(e.scored.size())) << what;
        EXPECT_EQ(f[3], std::to_string(e.best)) << what;
        ExpectNumber(f[4], e.Rj(trial, e.best), what + " best RJ index");
        ExpectNumber(f[5], e.Height(trial, e.best), what + " best height");
        // The contact is written in seconds with three decimals. For example, 170000 gives 0 s and
        // 170 ms, and the field reads 0.170. Adding 1000 before dropping the first digit pads the
        // milliseconds to three places, so 5 ms would read 005.
        EXPECT_EQ(f[6],
                  std::to_string(trial.contacts[e.best - 1] / 1000 / 1000) + "." +
                      std::to_string(trial.contacts[e.best - 1] / 1000 % 1000 + 1000).substr(1))
            << what;
        EXPECT_EQ(f[7], std::to_string(c.k));
        if (e.bestK.empty()) {
            EXPECT_EQ(f[8], "") << what;
        } else {
            ExpectNumber(f[8], e.MeanOfBest(trial), what + " mean of the best");
        }
        // Fatigue compares two groups of three jumps, which just stop overlapping at six scored
        // jumps; below six, both fields must be blank.
        if (e.scored.size() < 6) {
            EXPECT_EQ(f[9] + f[10], "") << what;
        } else {
            ExpectNumber(f[9], e.Fatigue(trial, true), what + " height fatigue");
            ExpectNumber(f[10], e.Fatigue(trial, false), what + " RJ index fatigue");
        }
        ExpectNumber(f[11], e.Variation(trial), what + " variation");
    }
}

TEST_F(ScoreCommand, BlockShowsTheScoreWithDashesWhereUndefined) {
    // Without --csv, each file gets a block of indented lines. --skip 6 leaves two scored jumps,
    // so the best-5 mean and both fatigues are undefined and print a dash.
    const CompletedProcess result = Run({File("trial.csv"), "--skip", "6"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Split(result.out, '\n');
    ASSERT_EQ(lines.size(), 7u) << result.out;
    EXPECT_EQ(lines[0], File("trial.csv"));
    EXPECT_EQ(lines[1], "  jumps: 9, scored: 2");
    // Only the leading digits of the RJ index are fixed, because the file may differ in its last
    // digit; jump 7 has 0.844.
    EXPECT_EQ(lines[2].rfind("  best jump: 7 (RJ index 0.84", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(", contact 0.200 s)"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "  mean RJ index of the best 5: —");
    EXPECT_EQ(lines[4], "  fatigue: height —, RJ index —");
    EXPECT_EQ(lines[5].rfind("  variation of the RJ index: ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[5].substr(lines[5].size() - 2), " %");
}

TEST_F(ScoreCommand, AFileThatDoesNotLoadExitsTwoAfterTheOthers) {
    std::ofstream(m_dir / "damaged.csv", std::ios::binary) << "#V1.00.01\r\n"
                                                              "\x8c\x76\x91\xaa\x8a\x4a\x8e\x6e"
                                                              "\x8e\x9e\x8d\x8f,24/05\r\n";
    Trial("名前, with \"quotes\".csv").WriteInto(m_dir);
    const CompletedProcess result = Run({"--csv", File("trial.csv"), File("damaged.csv"),
                                         File("missing.csv"), File("名前, with \"quotes\".csv")});
    // Exit code 2 marks that some file failed, yet the files listed after the failures are still
    // scored.
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> lines = Split(result.out, '\n');
    // The header, the two good rows and the empty end: the damaged and missing files add no row,
    // and their messages go to stderr.
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_EQ(lines[1].rfind(File("trial.csv") + ",9,7,5,", 0), 0u) << lines[1];
    // The field is wrapped in quotes with each inner quote doubled, as CSV requires for a value
    // holding a comma or quote.
    EXPECT_EQ(lines[2].rfind("\"" + File("名前, with \"\"quotes\"\".csv") + "\",9,7,5,", 0), 0u)
        << lines[2];
    EXPECT_NE(result.err.find(File("damaged.csv") + ": " + kDamagedFileMessage), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(File("missing.csv") + ": Error No. ["), std::string::npos)
        << result.err;

    // In block mode too, a failing file listed first does not stop the next one; that file's block
    // opens stdout, because errors go to stderr.
    const CompletedProcess blocks = Run({File("damaged.csv"), File("trial.csv")});
    EXPECT_EQ(blocks.status, 2);
    EXPECT_EQ(blocks.out.rfind(File("trial.csv") + "\n  jumps: 9, scored: 7\n", 0), 0u)
        << blocks.out;
}

TEST_F(ScoreCommand, BadOptionsExitOneWithTheUsage) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {{}, "which result files?"},
        {{"--csv"}, "which result files?"},
        {{File("trial.csv"), "--skip"}, "--skip needs"},
        {{File("trial.csv"), "--skip", "-1"}, "--skip needs"},
        {{File("trial.csv"), "--skip", "1001"}, "--skip needs"},
        {{File("trial.csv"), "--best", "0"}, "--best needs"},
        {{File("trial.csv"), "--best", "2x"}, "--best needs"},
        {{File("trial.csv"), "--min-contact", "nan"}, "--min-contact needs"},
        {{File("trial.csv"), "--min-flight", "-0.1"}, "--min-flight needs"},
        {{File("trial.csv"), "--min-flight", "11"}, "--min-flight needs"},
        {{File("trial.csv"), "--wide"}, "unknown option"},
    };
    for (const auto& c : kCases) {
        const CompletedProcess result = Run(c.args);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("usage: saltaro-cli score FILE..."), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "") << c.message;
    }
}

TEST_F(ScoreCommand, HelpNamesTheOptionsAndExitCodes) {
    const CompletedProcess result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* text : {"--skip S", "--min-contact SEC", "--min-flight SEC", "--best K",
                             "--csv", "exit codes:", "  2  "}) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    }
}

}  // namespace
