/*
 * Runs saltaro-cli history as a child process on a temporary folder of generated trial files, then
 * checks its table and CSV output, exit codes and messages. SetUp writes the generated trial
 * folder into a fresh mkdtemp directory, and TearDown removes it. Run prepends the program path
 * and subcommand and captures stdout and stderr through files. ExpectRow checks one row's fields,
 * from a given start column, against a GeneratedTrial's own count, means, bests and score, so
 * table and CSV rows share one check. Runs with the damaged file present exit 2, a clean folder
 * exits 0, and bad arguments exit 1.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/measurement/GeneratedTrialFolder.h"
#include "tests/measurement/MicrosecondSeries.h"
#include "tests/tools/CompletedProcess.h"
#include "tests/tools/TerminalProcess.h"

namespace {

namespace fs = std::filesystem;

// getline gives no empty part after a final separator, so a text ending in '\n' gives no empty
// last line. Likewise "a,b," gives only two parts, and empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// The fields of a CSV line without quotes, an empty last one kept.
std::vector<std::string> Fields(const std::string& line) {
    // Fields restores the empty last part that Split loses: "a,b," becomes {"a","b",""}, and "a,,"
    // gives three fields.
    std::vector<std::string> fields = Split(line, ',');
    if (!line.empty() && line.back() == ',') {
        fields.emplace_back();
    }
    return fields;
}

// The words of a table line (runs of spaces separate them).
std::vector<std::string> Words(const std::string& line) {
    // Whitespace runs are skipped, so an empty table cell leaves no word and shifts the positions
    // after it.
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

class HistoryCommand : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, which is why it gets the string's mutable
        // buffer.
        std::string pattern = (fs::temp_directory_path() / "history-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directory(m_dir / "trials");
        WriteGeneratedTrialFolder(m_dir / "trials");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Folder() const { return (m_dir / "trials").string(); }

    // RunToCompletion writes stdout.txt and stderr.txt into m_dir, outside the trials folder, so
    // they are never among the entries history reads.
    CompletedProcess Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {SALTARO_CLI_PATH, "history"});
        return RunToCompletion(args, m_dir);
    }

    // Trials in the order the history must list them.
    static std::vector<GeneratedTrial> InTimeOrder() { return GeneratedTrials(); }

    // One row's fields after the start time: subject, name, trial, jumps, then mean and best of
    // each metric, then the score (best RJ index, mean of the best k); checked against the
    // trial's own arithmetic.
    static void ExpectRow(const std::vector<std::string>& fields, std::size_t firstField,
                          const GeneratedTrial& trial, std::size_t k = 5) {
        // 18 fields follow the start: subject, name, trial and jump count (4), then a mean and a
        // best for each of 6 metrics (12), then 2 score cells.
        ASSERT_EQ(fields.size(), firstField + 18) << trial.fileName;
        EXPECT_EQ(fields[firstField], std::to_string(trial.subject));
        EXPECT_EQ(fields[firstField + 1], trial.name);
        EXPECT_EQ(fields[firstField + 2], std::to_string(trial.trial));
        EXPECT_EQ(fields[firstField + 3], std::to_string(trial.contacts.size()));
        // Printed with three decimals; and a loaded edge time may be 1 us short of the
        // millisecond the file holds, which moves a value by a few millionths of itself.
        const auto tolerance = [](double expected) { return 0.0005 + 2e-5 * std::abs(expected); };
        for (std::size_t m = 0; m < 6; ++m) {
            EXPECT_NEAR(std::stod(fields[firstField + 4 + 2 * m]), trial.Mean(m),
                        tolerance(trial.Mean(m)))
                << trial.fileName << " mean of metric " << m;
            EXPECT_NEAR(std::stod(fields[firstField + 5 + 2 * m]), trial.Best(m),
                        tolerance(trial.Best(m)))
                << trial.fileName << " best of metric " << m;
        }
        // The score's best must equal metric 4's best.
        EXPECT_NEAR(std::stod(fields[firstField + 16]), trial.Best(4), tolerance(trial.Best(4)))
            << trial.fileName << " score's best";
        // A trial with fewer than k jumps has no mean of the best k, and its cell must be empty.
        if (trial.contacts.size() < k) {
            EXPECT_EQ(fields[firstField + 17], "") << trial.fileName << " k " << k;
        } else {
            EXPECT_NEAR(std::stod(fields[firstField + 17]), trial.MeanOfBestRjIndex(k),
                        tolerance(trial.MeanOfBestRjIndex(k)))
                << trial.fileName << " score's mean of the best " << k;
        }
    }

    fs::path m_dir;
};

TEST_F(HistoryCommand, TableListsTrialsInStartTimeOrderWithMeansAndBestsThenTheDamagedFile) {
    const CompletedProcess result = Run({Folder()});
    // Exit code 2 comes from the damaged file still in the folder.
    EXPECT_EQ(result.status, 2) << result.err;
    const std::vector<std::string> lines = Split(result.out, '\n');
    const std::vector<GeneratedTrial> expected = InTimeOrder();
    // The minimum is two header lines, one line per trial, then a blank line, a count line and one
    // line for the damaged file.
    ASSERT_GE(lines.size(), 2 + expected.size() + 3) << result.out;
    EXPECT_NE(lines[0].find("contact time (s)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("ratio (%)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("height (cm)"), std::string::npos) << lines[0];
    EXPECT_EQ(Words(lines[1])[0], "start");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string> words = Words(lines[2 + i]);
        ASSERT_GE(words.size(), 2u);
        // A start time fills two words, date and time, which is why ExpectRow starts at word 2.
        EXPECT_EQ(words[0] + " " + words[1], expected[i].startText) << "row " << i;
        ExpectRow(words, 2, expected[i]);
    }
    // Only the damaged file is reported: the text file and the sub-folder are not part of it.
    EXPECT_EQ(lines[2 + expected.size()], "");
    EXPECT_EQ(lines[3 + expected.size()], "1 file was not loaded:");
    EXPECT_EQ(lines[4 + expected.size()],
              std::string("  ") + kDamagedFileName + ": " + kDamagedFileMessage);
    // Exact total: nothing may follow the damaged file's line.
    EXPECT_EQ(lines.size(), 5 + expected.size()) << result.out;
    EXPECT_EQ(result.out.find("archive_trial"), std::string::npos);
}

TEST_F(HistoryCommand, CsvHasAHeaderAndTheSameRowsAndReportsTheDamagedFileOnStderr) {
    const CompletedProcess result = Run({Folder(), "--csv"});
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> lines = Split(result.out, '\n');
    const std::vector<GeneratedTrial> expected = InTimeOrder();
    // With --csv, stdout holds only the header and the rows; the damaged file is reported on
    // stderr instead.
    ASSERT_EQ(lines.size(), 1 + expected.size()) << result.out;
    const std::vector<std::string> header = Split(lines[0], ',');
    // 19 columns: the start time plus the 18 fields ExpectRow checks.
    ASSERT_EQ(header.size(), 19u) << lines[0];
    EXPECT_EQ(header[0], "start time");
    EXPECT_EQ(header[2], "subject name");
    EXPECT_EQ(header[5], "contact time mean (s)");
    EXPECT_EQ(header[6], "contact time best (s)");
    EXPECT_EQ(header[11], "height mean (cm)");
    EXPECT_EQ(header[16], "power best (W)");
    EXPECT_EQ(header[17], "score best RJ index (m/s)");
    EXPECT_EQ(header[18], "score mean of best 5 RJ index (m/s)");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Split is enough here, because every generated trial has at least 5 jumps, so the last
        // cell is never empty.
        const std::vector<std::string> fields = Split(lines[1 + i], ',');
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields[0], expected[i].startText) << "row " << i;
        ExpectRow(fields, 1, expected[i]);
    }
    EXPECT_NE(result.err.find(std::string(kDamagedFileName) + ": " + kDamagedFileMessage),
              std::string::npos)
        << result.err;
}

TEST_F(HistoryCommand, SubjectKeepsOnlyThatSubjectsTrialsInOrder) {
    const struct {
        std::int32_t subject;
        std::vector<std::size_t> rows;  // indices into the time order
    } kCases[] = {{7, {0, 1, 3}}, {12, {2, 4}}, {99, {}}};
    const std::vector<GeneratedTrial> ordered = InTimeOrder();
    for (const auto& c : kCases) {
        const CompletedProcess result =
            Run({"--subject", std::to_string(c.subject), Folder(), "--csv"});
        EXPECT_EQ(result.status, 2) << c.subject;
        const std::vector<std::string> lines = Split(result.out, '\n');
        ASSERT_EQ(lines.size(), 1 + c.rows.size()) << c.subject << "\n" << result.out;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const std::vector<std::string> fields = Split(lines[1 + i], ',');
            EXPECT_EQ(fields[0], ordered[c.rows[i]].startText);
            ExpectRow(fields, 1, ordered[c.rows[i]]);
        }
    }
}

TEST_F(HistoryCommand, ScoreColumnsFollowTheRuleOptions) {
    // Trials of 6, 9, 5, 12 and 7 jumps: only those with at least 7 have a mean of the best 7.
    const CompletedProcess result = Run({"--best", "7", Folder(), "--csv", "--min-contact", "0.1"});
    EXPECT_EQ(result.status, 2) << result.err;
    const std::vector<std::string> lines = Split(result.out, '\n');
    const std::vector<GeneratedTrial> expected = InTimeOrder();
    ASSERT_EQ(lines.size(), 1 + expected.size()) << result.out;
    // The last header names the k given by --best.
    EXPECT_EQ(Split(lines[0], ',').back(), "score mean of best 7 RJ index (m/s)");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Fields rather than Split here, because the 6- and 5-jump trials end with an empty cell
        // when k is 7.
        ExpectRow(Fields(lines[1 + i]), 1, expected[i], 7);
    }

    const CompletedProcess table = Run({Folder(), "--best", "7"});
    EXPECT_EQ(table.status, 2);
    const std::vector<std::string> tableLines = Split(table.out, '\n');
    ASSERT_GE(tableLines.size(), 2u);
    // The table's first header line gives the score a single heading, and the second line ends
    // with k.
    EXPECT_NE(tableLines[0].find("score RJ index (m/s)"), std::string::npos) << tableLines[0];
    EXPECT_EQ(Words(tableLines[1]).back(), "7") << tableLines[1];

    // --best 0 is refused with exit code 1 and a message on stderr.
    const CompletedProcess bad = Run({Folder(), "--best", "0"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("--best needs"), std::string::npos) << bad.err;
}

TEST_F(HistoryCommand, AFolderOfGoodFilesExitsZero) {
    // Without the damaged file, the exit is 0 and there is no "not loaded" section.
    fs::remove(m_dir / "trials" / kDamagedFileName);
    const CompletedProcess result = Run({Folder()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("not loaded"), std::string::npos);
}

TEST_F(HistoryCommand, ATrialWithoutJumpsHasEmptyMeansAndBests) {
    // The folder is rebuilt to hold only one trial, with no contacts and no flights.
    fs::remove_all(m_dir / "trials");
    fs::create_directory(m_dir / "trials");
    GeneratedTrial empty = GeneratedTrials().back();
    empty.contacts.clear();
    empty.flights.clear();
    empty.WriteInto(m_dir / "trials");
    const CompletedProcess result = Run({Folder(), "--csv"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Split(result.out, '\n');
    ASSERT_EQ(lines.size(), 2u) << result.out;
    // The whole line is compared: start, subject 12, the name, trial 2 and 0 jumps, then the
    // fourteen metric and score cells all empty.
    EXPECT_EQ(lines[1], empty.startText + ",12,鈴木,2,0,,,,,,,,,,,,,,");
}

// Trials measured to the microsecond show their files' means and bests exactly, one series
// measured three times gives three equal rows, and a file edited by hand is listed with the value
// that did not fit (on stderr with --csv).
TEST_F(HistoryCommand, MeansAndBestsAreTheFilesAndAnEditedFileIsNamed) {
    // The folder holds four trials: three written from one series, and a fourth edited by hand.
    const fs::path folder = m_dir / "micro";
    fs::create_directory(folder);
    MicrosecondSeries::WriteTrialFolder(folder);
    const auto written = MicrosecondSeries::FolderMeansAndBests();
    for (const bool csv : {true, false}) {
        SCOPED_TRACE(csv ? "csv" : "table");
        const CompletedProcess result =
            csv ? Run({folder.string(), "--csv"}) : Run({folder.string()});
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> lines = Split(result.out, '\n');
        // CSV needs a header and 4 rows, 5 lines; the table has two header lines, so 6.
        ASSERT_GE(lines.size(), csv ? 5u : 6u) << result.out;
        std::vector<std::string> metricCells;
        for (std::size_t row = 0; row < 4; ++row) {
            const std::vector<std::string> fields =
                csv ? Split(lines[1 + row], ',') : Words(lines[2 + row]);
            ASSERT_GE(fields.size(), 14u) << lines[1 + row];
            // Before the two score cells: mean and best of each metric.
            std::string cells;
            for (std::size_t m = 0; m < MetricCatalogue::kMetricCount; ++m) {
                // The offset is counted back from the end of the row, 14 cells for 6 metrics twice
                // plus 2 score cells. Words in the start time or the name therefore cannot shift
                // it: for m = 0, at = size - 14.
                const std::size_t at = fields.size() - 14 + 2 * m;
                cells += fields[at] + " " + fields[at + 1] + " ";
                // Only the first three trials must match the written values. The edited one only
                // has to differ from them.
                if (row < 3) {
                    EXPECT_EQ(fields[at], written[m].first) << "trial " << row + 1;
                    EXPECT_EQ(fields[at + 1], written[m].second) << "trial " << row + 1;
                }
            }
            metricCells.push_back(cells);
        }
        EXPECT_EQ(metricCells[0], metricCells[1]);
        EXPECT_EQ(metricCells[0], metricCells[2]);
        EXPECT_NE(metricCells[0], metricCells[3]);  // the edited trial, from its times
        // With --csv the list goes to stderr, so stdout stays pure CSV.
        const std::string& list = csv ? result.err : result.out;
        EXPECT_NE(list.find("1 trial was computed from the times, the written values do not fit "
                            "them:\n  edited.csv: 5 回目のパワー "),
                  std::string::npos)
            << list;
    }
}

// A name a spreadsheet would run as a formula is kept text with a leading apostrophe; the
// numbers stay numbers.
TEST_F(HistoryCommand, CsvKeepsFormulaLikeNamesAsText) {
    fs::remove_all(m_dir / "trials");
    fs::create_directory(m_dir / "trials");
    // Every name but the last starts with =, +, -, @ or a tab; the last starts with ordinary text,
    // so it must come out unchanged.
    const std::vector<std::string> names = {"=1+2", "+cmd", "-3", "@SUM(A1)", "\tx", "普通-1"};
    GeneratedTrial trial = GeneratedTrials().back();
    for (std::size_t k = 0; k < names.size(); ++k) {
        trial.fileName = "t" + std::to_string(k) + ".csv";
        trial.name = names[k];
        // Day k + 1 makes start-time order the same as k, so row k belongs to names[k].
        trial.start.day = static_cast<std::uint8_t>(k + 1);  // the rows in this order
        trial.WriteInto(m_dir / "trials");
    }
    const CompletedProcess result = Run({Folder(), "--csv"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Split(result.out, '\n');
    ASSERT_EQ(lines.size(), names.size() + 1) << result.out;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::vector<std::string> fields = Split(lines[k + 1], ',');
        ASSERT_GT(fields.size(), 5u) << lines[k + 1];
        const bool formula = k + 1 < names.size();
        EXPECT_EQ(fields[2], formula ? "'" + names[k] : names[k]);
        // Only text cells get the apostrophe. The subject number and the first metric mean, in
        // column 5, stay bare numbers.
        EXPECT_EQ(fields[1], "12") << "a number stays a number";
        EXPECT_NE(fields[5].find('.'), std::string::npos) << fields[5];
        EXPECT_NE(fields[5][0], '\'');
    }
}

// Control characters of a name or a file name never reach a terminal as they are.
TEST_F(HistoryCommand, ControlCharactersReachATerminalEscaped) {
    fs::remove_all(m_dir / "trials");
    fs::create_directory(m_dir / "trials");
    GeneratedTrial trial = GeneratedTrials().back();
    // The name holds a terminal title sequence ending in BEL and a clear-screen sequence.
    trial.name = "A\x1b]0;title\x07\x1b[2J";
    trial.WriteInto(m_dir / "trials");
    // A non-result file and a folder both get names with escape sequences, so a file name's
    // control characters are checked as well as a name's.
    std::ofstream(m_dir / "trials" / "bad\x1b[31m.csv") << "not a result file";
    fs::create_directory(m_dir / "trials" / "old\x1b[2J.csv");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{SALTARO_CLI_PATH, "history", Folder()},
          std::vector<std::string>{SALTARO_CLI_PATH, "history", Folder(), "--csv"}}) {
        // Both the table and the CSV, as seen on a terminal, must contain no raw ESC or BEL, and
        // each name must appear in its escaped form.
        const std::string shown = RunOnTerminal(args);
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
        EXPECT_EQ(shown.find('\x07'), std::string::npos) << shown;
        EXPECT_NE(shown.find("A\\x1b]0;title\\x07\\x1b[2J"), std::string::npos) << shown;
        EXPECT_NE(shown.find("bad\\x1b[31m.csv"), std::string::npos) << shown;
        EXPECT_NE(shown.find("old\\x1b[2J.csv: a folder"), std::string::npos) << shown;
    }
    // Into a file or a pipe the bytes stay as they are.
    EXPECT_NE(Run({Folder(), "--csv"}).out.find(trial.name), std::string::npos);
}

// A folder named "old.csv" was once left out without a word.
TEST_F(HistoryCommand, EntriesNotReadAreNamedWhenNamedCsvOrWhenVerbose) {
    // Without the damaged file, old.csv is a folder named like a result file.
    fs::remove(m_dir / "trials" / kDamagedFileName);
    fs::create_directory(m_dir / "trials" / "old.csv");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> named;
        std::vector<std::string> unnamed;
    } kCases[] = {
        {{Folder()},
         {"1 entry was not read as result files:", "  old.csv: a folder"},
         {"notes.txt", "archive:"}},
        {{Folder(), "--verbose"},
         {"3 entries were not read as result files:", "  archive: a folder",
          "  notes.txt: not named *.csv", "  old.csv: a folder"},
         {}},
    };
    for (const auto& c : kCases) {
        const CompletedProcess result = Run(c.args);
        EXPECT_EQ(result.status, 0) << result.err;
        for (const std::string& part : c.named) {
            EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
        }
        for (const std::string& part : c.unnamed) {
            EXPECT_EQ(result.out.find(part), std::string::npos) << part << "\n" << result.out;
        }
    }
    // With --csv the same list goes to stderr.
    const CompletedProcess csv = Run({Folder(), "--csv"});
    EXPECT_NE(csv.err.find("  old.csv: a folder"), std::string::npos) << csv.err;
}

// Every case must exit 1, put its message on stderr, and leave stdout empty. A .csv path given in
// place of the folder is refused as an unreadable folder.
TEST_F(HistoryCommand, BadArgumentsAndUnreadableFoldersExitOneWithAMessage) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {{}, "usage: saltaro-cli history"},
        {{(m_dir / "missing").string()}, "cannot read the folder"},
        {{(m_dir / "trials" / "d_fifth.csv").string()}, "cannot read the folder"},
        {{Folder(), "--subject"}, "--subject needs a subject number"},
        {{Folder(), "--subject", "seven"}, "--subject needs a subject number"},
        {{Folder(), "--wide"}, "unknown option"},
        {{Folder(), Folder()}, "only one folder"},
    };
    for (const auto& c : kCases) {
        const CompletedProcess result = Run(c.args);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.message;
    }
}

}  // namespace
