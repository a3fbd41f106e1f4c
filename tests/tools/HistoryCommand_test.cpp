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
#include "tests/tools/CompletedProcess.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// The words of a table line (runs of spaces separate them).
std::vector<std::string> Words(const std::string& line) {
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
        std::string pattern = (fs::temp_directory_path() / "history-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directory(m_dir / "trials");
        WriteGeneratedTrialFolder(m_dir / "trials");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Folder() const { return (m_dir / "trials").string(); }

    CompletedProcess Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {SALTARO_CLI_PATH, "history"});
        return RunToCompletion(args, m_dir);
    }

    // Trials in the order the history must list them.
    static std::vector<GeneratedTrial> InTimeOrder() { return GeneratedTrials(); }

    // One row's fields after the start time: subject, name, trial, jumps, then mean and best of
    // each metric; checked against the trial's own arithmetic.
    static void ExpectRow(const std::vector<std::string>& fields, std::size_t firstField,
                          const GeneratedTrial& trial) {
        ASSERT_EQ(fields.size(), firstField + 16) << trial.fileName;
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
    }

    fs::path m_dir;
};

TEST_F(HistoryCommand, TableListsTrialsInStartTimeOrderWithMeansAndBestsThenTheDamagedFile) {
    const CompletedProcess result = Run({Folder()});
    EXPECT_EQ(result.status, 2) << result.err;
    const std::vector<std::string> lines = Split(result.out, '\n');
    const std::vector<GeneratedTrial> expected = InTimeOrder();
    ASSERT_GE(lines.size(), 2 + expected.size() + 3) << result.out;
    EXPECT_NE(lines[0].find("contact time (s)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("ratio (%)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("height (cm)"), std::string::npos) << lines[0];
    EXPECT_EQ(Words(lines[1])[0], "start");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string> words = Words(lines[2 + i]);
        ASSERT_GE(words.size(), 2u);
        EXPECT_EQ(words[0] + " " + words[1], expected[i].startText) << "row " << i;
        ExpectRow(words, 2, expected[i]);
    }
    // Only the damaged file is reported: the text file and the sub-folder are not part of it.
    EXPECT_EQ(lines[2 + expected.size()], "");
    EXPECT_EQ(lines[3 + expected.size()], "1 file was not loaded:");
    EXPECT_EQ(lines[4 + expected.size()],
              std::string("  ") + kDamagedFileName + ": " + kDamagedFileMessage);
    EXPECT_EQ(lines.size(), 5 + expected.size()) << result.out;
    EXPECT_EQ(result.out.find("archive_trial"), std::string::npos);
}

TEST_F(HistoryCommand, CsvHasAHeaderAndTheSameRowsAndReportsTheDamagedFileOnStderr) {
    const CompletedProcess result = Run({Folder(), "--csv"});
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> lines = Split(result.out, '\n');
    const std::vector<GeneratedTrial> expected = InTimeOrder();
    ASSERT_EQ(lines.size(), 1 + expected.size()) << result.out;
    const std::vector<std::string> header = Split(lines[0], ',');
    ASSERT_EQ(header.size(), 17u) << lines[0];
    EXPECT_EQ(header[0], "start time");
    EXPECT_EQ(header[2], "subject name");
    EXPECT_EQ(header[5], "contact time mean (s)");
    EXPECT_EQ(header[6], "contact time best (s)");
    EXPECT_EQ(header[11], "height mean (cm)");
    EXPECT_EQ(header[16], "power best (W)");
    for (std::size_t i = 0; i < expected.size(); ++i) {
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

TEST_F(HistoryCommand, AFolderOfGoodFilesExitsZero) {
    fs::remove(m_dir / "trials" / kDamagedFileName);
    const CompletedProcess result = Run({Folder()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("not loaded"), std::string::npos);
}

TEST_F(HistoryCommand, ATrialWithoutJumpsHasEmptyMeansAndBests) {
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
    EXPECT_EQ(lines[1], empty.startText + ",12,鈴木,2,0,,,,,,,,,,,,");
}

// A folder named "old.csv" was once left out without a word.
TEST_F(HistoryCommand, EntriesNotReadAreNamedWhenNamedCsvOrWhenVerbose) {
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
    const CompletedProcess csv = Run({Folder(), "--csv"});
    EXPECT_NE(csv.err.find("  old.csv: a folder"), std::string::npos) << csv.err;
}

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
