/*
 * Checks TeamSession against real folders: the order in which athletes and trials are queued, the
 * names it gives trial files, the session.csv summary, and resuming, redoing, skipping and going
 * back. A test opens a session on a fresh temporary folder and asks NewTrialPath where to write.
 * It writes a generated result file there and hands the path back through RecordSavedTrial, which
 * moves the queue on. Opening the same folder with a new TeamSession rebuilds progress from the
 * trial files it finds there. The static TrialFileName and IsTrialFileName are also checked on
 * their own.
 */
#include "app/model/TeamSession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "measurement/MetricCatalogue.h"
#include "tests/measurement/GeneratedTrialFolder.h"

namespace fs = std::filesystem;

namespace {

// The slash in the second name tests cleaning of file names; the summary still shows the name as
// given. The groups A, B and A serve the group test.
const Roster kTeam({{3, "山田 太郎", 65.5f, "A"},
                    {1, "佐藤/花子", 52.0f, "B"},
                    {8, "鈴木", 70.0f, "A"}});

// Reads the whole file as bytes, so the BOM and the CRLF line ends are compared exactly.
std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class TeamSessionFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place and creates a unique directory. The team folder
        // under it is not created here, so Open has to cope with a folder that does not exist yet.
        std::string pattern = (fs::temp_directory_path() / "saltaro-session-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = fs::path(pattern) / "team";
    }
    // Removes the mkdtemp directory, which also takes files written beside the session folder.
    void TearDown() override { fs::remove_all(m_folder.parent_path()); }

    // Measures the current trial as the window would: a result file with the athlete's fields
    // written where the session says, then handed back. flightMs sets how high they jump.
    GeneratedTrial SaveCurrentTrial(TeamSession& session, std::uint32_t flightMs) {
        const Roster::Athlete& athlete = *session.CurrentAthlete();
        GeneratedTrial trial;
        trial.subject = athlete.number;
        trial.name = athlete.name;
        trial.weight = athlete.weight;
        trial.trial = session.CurrentTrialNumber();
        // Each saved trial starts one minute later, at second 5. The trial saved k-th, counting
        // from 0, ends in 261215-10MM05 with MM = k, so the third one gives 100205.
        trial.start = {26, 12, 15, 10, static_cast<std::uint8_t>(m_minute++), 5};
        trial.contacts = {180'000, 200'000, 190'000};
        // Flight times in microseconds: flightMs, flightMs + 20 and flightMs − 10 milliseconds. A
        // larger flightMs lifts the whole trial.
        trial.flights = {flightMs * 1000, (flightMs + 20) * 1000, (flightMs - 10) * 1000};
        // The path is asked for before writing, so the file carries the name the session
        // recognises when the folder is opened again.
        const std::string path = session.NewTrialPath(trial.start);
        trial.fileName = fs::path(path).filename().string();
        trial.WriteInto(m_folder);
        std::string message;
        // RecordSavedTrial moves the queue on. A false return fails the calling test right here,
        // with the session's message.
        EXPECT_TRUE(session.RecordSavedTrial(path, message)) << message;
        return trial;
    }

    fs::path m_folder;
    int m_minute = 0;
};

TEST_F(TeamSessionFolder, QueueRunsAthletesInRosterOrderWithTheirTrials) {
    TeamSession session;
    std::string message;
    ASSERT_TRUE(session.Open(m_folder.string(), kTeam, 2, "", message)) << message;
    std::vector<std::pair<int32_t, int32_t>> order;
    std::vector<GeneratedTrial> saved;
    // Each pass raises the flight by 10 ms. Every trial therefore beats the one before, and each
    // athlete's later trial is that athlete's best.
    for (std::uint32_t flight = 400; !session.IsFinished(); flight += 10) {
        order.emplace_back(session.CurrentAthlete()->number, session.CurrentTrialNumber());
        saved.push_back(SaveCurrentTrial(session, flight));
    }
    // Roster order is kept, and each athlete runs all of their trials before the next one comes
    // up.
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{
                         {3, 1}, {3, 2}, {1, 1}, {1, 2}, {8, 1}, {8, 2}}));
    EXPECT_EQ(saved[0].fileName, "3_山田 太郎_試技1_261215-100005.csv");
    // The slash in 佐藤/花子 becomes an underscore in the file name.
    EXPECT_EQ(saved[2].fileName, "1_佐藤_花子_試技1_261215-100205.csv");
    for (const GeneratedTrial& trial : saved) {
        EXPECT_TRUE(fs::exists(m_folder / trial.fileName)) << trial.fileName;
    }
    // Formats a saved trial's best RJ index with three decimals, the precision the summary is
    // expected to carry.
    const auto best = [&](std::size_t k) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", saved[k].Best(MetricCatalogue::kRjIndex));
        return std::string(text);
    };
    // Expected summary: a UTF-8 BOM and CRLF line ends, a header, then one row per athlete. Each
    // row holds number, name as given, weight with two decimals, group, trial count, each trial's
    // RJ index and the best of them. A last row names the session's best athlete and value;
    // athlete 8's second trial has the highest flight, so its value is best(5).
    EXPECT_EQ(
        Read(m_folder / "session.csv"),
        "\xEF\xBB\xBF番号,氏名,体重(kg),グループ,試技数,試技1 RJ指数,試技2 RJ指数,最高RJ指数\r\n"
        "3,山田 太郎,65.50,A,2," +
            best(0) + "," + best(1) + "," + best(1) +
            "\r\n"
            "1,佐藤/花子,52.00,B,2," +
            best(2) + "," + best(3) + "," + best(3) +
            "\r\n"
            "8,鈴木,70.00,A,2," +
            best(4) + "," + best(5) + "," + best(5) +
            "\r\n"
            "セッション最高,鈴木,,,,,," +
            best(5) + "\r\n");
}

// Names come from a roster someone else may have written: a spreadsheet opening session.csv
// must show them as text, never run them.
TEST_F(TeamSessionFolder, SummaryKeepsFormulaLikeNamesAsText) {
    // Names and groups beginning with =, + or - would be read as formulas; the quotes in the first
    // name also have to survive CSV quoting.
    const Roster team({{4, "=HYPERLINK(\"x\")", 60.0f, "+A"}, {5, "-1", 61.0f, "普通"}});
    TeamSession session;
    std::string message;
    ASSERT_TRUE(session.Open(m_folder.string(), team, 1, "", message)) << message;
    const std::string summary = session.SummaryText();
    // A leading apostrophe is added, the inner quotes are doubled, and the field holding them is
    // quoted. The last field is 0 because no trial has been saved yet.
    EXPECT_NE(summary.find("\r\n4,\"'=HYPERLINK(\"\"x\"\")\",60.00,'+A,0"), std::string::npos)
        << summary;
    // The group 普通 does not begin with a formula sign and is written unchanged.
    EXPECT_NE(summary.find("\r\n5,'-1,61.00,普通,0"), std::string::npos) << summary;
}

TEST_F(TeamSessionFolder, ReopeningTheFolderResumesAtTheNextTrial) {
    std::string message;
    {
        TeamSession session;
        ASSERT_TRUE(session.Open(m_folder.string(), kTeam, 2, "", message)) << message;
        // Three trials at two per athlete: athlete 3 finishes both, and athlete 1 has done one.
        for (int k = 0; k < 3; ++k) {
            SaveCurrentTrial(session, 450);
        }
    }
    // Files that are no trials of this session are left alone.
    std::ofstream(m_folder / "notes.csv") << "not a trial\n";
    // Matches the trial pattern, but athlete 9 is not on the roster. The counts below show that
    // neither added file changes the entries.
    std::ofstream(m_folder / "9_誰か_試技1_261215-090000.csv") << "#V1.00.01\r\n";
    TeamSession resumed;
    ASSERT_TRUE(resumed.Open(m_folder.string(), kTeam, 2, "", message)) << message;
    // Resuming picks the first athlete with trials left, and that athlete's next trial number:
    // athlete 1, trial 2.
    EXPECT_EQ(resumed.CurrentAthlete()->number, 1);
    EXPECT_EQ(resumed.CurrentTrialNumber(), 2);
    EXPECT_EQ(resumed.Entries()[0].trials.size(), 2u);
    EXPECT_EQ(resumed.Entries()[1].trials.size(), 1u);
    // The trial taken last is the one a redo takes back, after a restart as well.
    ASSERT_TRUE(resumed.CanRedo());
    // In a new object the last trial can only come from the files, and redo still takes back
    // athlete 1's trial 1.
    ASSERT_TRUE(resumed.RedoLastTrial(message)) << message;
    EXPECT_EQ(resumed.CurrentAthlete()->number, 1);
    EXPECT_EQ(resumed.CurrentTrialNumber(), 1);
}

TEST_F(TeamSessionFolder, RedoRenamesTheFileAsideAndRunsTheSameTrialAgain) {
    TeamSession session;
    std::string message;
    ASSERT_TRUE(session.Open(m_folder.string(), kTeam, 2, "", message)) << message;
    SaveCurrentTrial(session, 450);
    // After both trials of athlete 3 the queue moves to athlete 1.
    const GeneratedTrial second = SaveCurrentTrial(session, 460);
    EXPECT_EQ(session.CurrentAthlete()->number, 1);
    // Redo steps the queue back to athlete 3's trial 2 and renames that file with .redone.
    ASSERT_TRUE(session.RedoLastTrial(message)) << message;
    EXPECT_EQ(session.CurrentAthlete()->number, 3);
    EXPECT_EQ(session.CurrentTrialNumber(), 2);
    // Only the latest trial can be taken back, so a second redo right away is refused.
    EXPECT_FALSE(session.CanRedo());
    EXPECT_FALSE(fs::exists(m_folder / second.fileName));
    EXPECT_TRUE(fs::exists(m_folder / (second.fileName + ".redone")));
    const GeneratedTrial again = SaveCurrentTrial(session, 470);
    EXPECT_EQ(again.trial, 2);
    EXPECT_EQ(session.CurrentAthlete()->number, 1);
    // A second redo of a trial started in the same second keeps both earlier files.
    ASSERT_TRUE(session.RedoLastTrial(message));
    // Moving the redone file back takes the name that a new trial started in the same second would
    // get.
    fs::rename(m_folder / (again.fileName + ".redone"), m_folder / again.fileName);
    const std::string path = session.NewTrialPath(again.start);
    // With the plain name taken, NewTrialPath puts -2 before .csv.
    EXPECT_EQ(fs::path(path).filename().string(), "3_山田 太郎_試技2_261215-100205-2.csv");
    TeamSession resumed;
    ASSERT_TRUE(resumed.Open(m_folder.string(), kTeam, 2, "", message));
    // Files ending in .redone are not counted, so athlete 3 has trial 1 and the restored trial 2.
    EXPECT_EQ(resumed.Entries()[0].trials.size(), 2u) << "the redone file is no trial";
}

TEST_F(TeamSessionFolder, SkipAndBackMoveTheQueue) {
    TeamSession session;
    std::string message;
    ASSERT_TRUE(session.Open(m_folder.string(), kTeam, 2, "", message));
    EXPECT_FALSE(session.CanGoBack());
    // Skipping athlete 3 leaves both of their trials undone.
    session.SkipAthlete();
    EXPECT_EQ(session.CurrentAthlete()->number, 1);
    SaveCurrentTrial(session, 450);
    SaveCurrentTrial(session, 450);
    EXPECT_EQ(session.CurrentAthlete()->number, 8);
    session.GoBack();
    // Back to an athlete whose trials are done: one trial more.
    EXPECT_EQ(session.CurrentAthlete()->number, 1);
    EXPECT_EQ(session.CurrentTrialNumber(), 3);
    SaveCurrentTrial(session, 450);
    EXPECT_EQ(session.CurrentAthlete()->number, 8);
    // Skipping the last athlete finishes the queue, and CurrentAthlete then gives nullptr.
    session.SkipAthlete();
    EXPECT_TRUE(session.IsFinished());
    EXPECT_EQ(session.CurrentAthlete(), nullptr);
    // GoBack works from a finished queue too and returns to the last athlete.
    session.GoBack();
    EXPECT_EQ(session.CurrentAthlete()->number, 8);
    // The summary grows a column for the extra trial.
    EXPECT_NE(Read(m_folder / "session.csv").find(",試技3 RJ指数,"), std::string::npos);
}

TEST_F(TeamSessionFolder, GroupTakesItsAthletesOnly) {
    TeamSession session;
    std::string message;
    // Group A keeps athletes 3 and 8, in roster order.
    ASSERT_TRUE(session.Open(m_folder.string(), kTeam, 1, "A", message)) << message;
    ASSERT_EQ(session.Entries().size(), 2u);
    EXPECT_EQ(session.Entries()[1].athlete.number, 8);
    // No athlete belongs to group C, so Open fails and says so.
    EXPECT_FALSE(session.Open(m_folder.string(), kTeam, 1, "C", message));
    EXPECT_EQ(message, "名簿にグループ「C」の選手がいません。");
    // Zero trials per athlete is out of range, and the message gives the range 1 to 99.
    EXPECT_FALSE(session.Open(m_folder.string(), kTeam, 0, "", message));
    EXPECT_EQ(message, "選手ごとの試技数は 1 から 99 までです。");
    std::ofstream(m_folder.parent_path() / "file") << "x";
    // A path that names a regular file cannot be opened as the session folder.
    EXPECT_FALSE(session.Open((m_folder.parent_path() / "file").string(), kTeam, 2, "", message));
}

struct NameCase {
    const char* label;
    std::string name;
    std::string fileName;
};

// Each case's label becomes the name of the test instance.
class TrialFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(TrialFileNames, AreSafeOnEveryFileSystem) {
    // Athlete 12, trial 3 and start {26,1,2,3,4,5} give the ending _試技3_260102-030405.csv; only
    // the name part differs between cases.
    const std::string got = TeamSession::TrialFileName(12, GetParam().name, 3, {26, 1, 2, 3, 4, 5});
    EXPECT_EQ(got, GetParam().fileName);
    // 255 bytes is the usual limit for a file name's length.
    EXPECT_LE(got.size(), 255u);
    EXPECT_TRUE(TeamSession::IsTrialFileName(got));
}

INSTANTIATE_TEST_SUITE_P(
    Names, TrialFileNames,
    ::testing::Values(
        NameCase{"Plain", "山田太郎", "12_山田太郎_試技3_260102-030405.csv"},
        NameCase{"Forbidden", "a/b\\c:d*e?f\"g<h>i|j\tk",
                 "12_a_b_c_d_e_f_g_h_i_j_k_試技3_260102-030405.csv"},
        NameCase{"TrailingDotAndBlank", "Jr. ", "12_Jr.__試技3_260102-030405.csv"},
        NameCase{"NameUpToTheLimitKept", std::string(41, 'x') + std::string(60, 'y') + "山田太郎",
                 "12_" + std::string(41, 'x') + std::string(60, 'y') + "山田太郎" +
                     "_試技3_260102-030405.csv"},
        NameCase{"LongNameCutBetweenCharacters", std::string(100, 'x') + "ああああああああ",
                 "12_" + std::string(100, 'x') + "ああああああ_試技3_260102-030405.csv"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TrialFileNamePattern, TellsTrialsFromOtherFiles) {
    // A -3 counter before .csv, and underscores inside the name, still match.
    EXPECT_TRUE(TeamSession::IsTrialFileName("1_a_b_試技2_260102-030405-3.csv"));
    EXPECT_FALSE(TeamSession::IsTrialFileName("session.csv"));
    EXPECT_FALSE(TeamSession::IsTrialFileName("1_a_試技2_260102-030405.csv.redone"));
    // The first field must be a number.
    EXPECT_FALSE(TeamSession::IsTrialFileName("x_a_試技2_260102-030405.csv"));
}

}  // namespace
