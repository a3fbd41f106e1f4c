/*
 * Checks that a TeamSessionRun, wrapped around a real CSaltaroQmDoc, decides which athlete and
 * trial the document's settings carry. Each test opens a run and calls PrepareStart before a
 * series. It then fills the record the way the controller would, calls OnSeriesEnded, and checks
 * the outcome, the file saved in the session folder and the settings left for the next start.
 * Messages meant for the user go to a RecordingDocumentShell, so the tests can check how many
 * there are and what they say.
 */
#include "app/model/TeamSessionRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/model/CSaltaroQmDoc.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/TemporaryHome.h"

namespace fs = std::filesystem;

namespace {

// Athletes 4 and 9. The last field is the group, and both are empty, so an empty group filter
// takes both athletes.
const Roster kTeam({{4, "山田", 60.0f, ""}, {9, "佐藤", 55.5f, ""}});

class TeamSessionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_document.OnNewDocument());
        // Cleared so that later checks of the shell's messages see only what the run itself shows.
        m_shell.messages.clear();  // the first start's note that there was no settings file
        m_folder = fs::path(m_home.Root()) / "session";
    }

    // What the controller does between the start check and the series end: the settings go
    // into the record, the device adds edges.
    void Measure(std::size_t jumps) {
        CJumpResultIo& record = m_document.record;
        record.Clear();
        record.subjectNumber = m_document.settings.subjectNumber;
        record.SetSubjectName(m_document.settings.subjectName);
        record.bodyWeight = m_document.settings.subjectWeight;
        record.trialNumber = m_document.settings.trialNumber;
        // The second goes up by one per series, so every file a test saves gets its own name. The
        // first series is stamped {26,12,15,11,0,0} and its file ends in 261215-110000.
        record.startTime = {26, 12, 15, 11, 0, static_cast<std::uint8_t>(m_second++)};
        // Three jumps give 1 + 2 × 3 + 1 = 8 times: the first time, a pair per jump and one
        // closing time.
        std::uint32_t t = 1'000'000;
        record.AddTime(t);
        for (std::size_t j = 0; j < jumps; ++j) {
            record.AddTime(t += 400'123);  // landing
            record.AddTime(t += 180'456);  // take-off
        }
        // With no jump the record holds only the first time, which the run treats as nothing
        // measured.
        if (jumps > 0) {
            record.AddTime(t += 400'000);
        }
        // Cleared here so each test can see whether OnSeriesEnded marks the results as saved.
        m_document.resultsSaved = false;
    }

    // Members are built in declaration order. The shell must exist before the document that is
    // handed it, and the home is built first and destroyed last.
    TemporaryHome m_home;
    RecordingDocumentShell m_shell;
    CSaltaroQmDoc m_document{m_shell};
    fs::path m_folder;
    int m_second = 0;
};

TEST_F(TeamSessionRunTest, EachSeriesIsSavedAtOnceAndTheNextAthleteComesUp) {
    TeamSessionRun run(m_document);
    std::string message;
    ASSERT_TRUE(run.Open(m_folder.string(), kTeam, 1, "", message)) << message;
    EXPECT_EQ(m_document.settings.subjectNumber, 4);
    // Whatever the conditions dialog was given, the queue decides who jumps.
    m_document.settings.subjectNumber = 77;
    ASSERT_TRUE(run.PrepareStart());
    EXPECT_EQ(m_document.settings.subjectNumber, 4);
    EXPECT_EQ(m_document.settings.trialNumber, 1);
    Measure(3);
    // A saved series writes its file at once and moves the queue on.
    EXPECT_EQ(run.OnSeriesEnded(message), TeamSessionRun::Outcome::kSaved) << message;
    EXPECT_TRUE(m_document.resultsSaved);
    EXPECT_TRUE(fs::exists(m_folder / "4_山田_試技1_261215-110000.csv"));
    // After a saved series, the next athlete's number, name and weight are already in the
    // settings.
    EXPECT_EQ(m_document.settings.subjectNumber, 9);
    EXPECT_EQ(m_document.settings.subjectName, "佐藤");
    EXPECT_FLOAT_EQ(m_document.settings.subjectWeight, 55.5f);

    // A stop before the first jump keeps the athlete and trial and leaves nothing to save.
    ASSERT_TRUE(run.PrepareStart());
    Measure(0);
    EXPECT_EQ(run.OnSeriesEnded(message), TeamSessionRun::Outcome::kNothingMeasured);
    // kNothingMeasured writes no file, yet resultsSaved turns true again after Measure cleared it.
    EXPECT_TRUE(m_document.resultsSaved);
    // The queue did not move, so athlete 9 is still current.
    EXPECT_EQ(run.Session().CurrentAthlete()->number, 9);

    ASSERT_TRUE(run.PrepareStart());
    Measure(2);
    EXPECT_EQ(run.OnSeriesEnded(message), TeamSessionRun::Outcome::kSaved);
    EXPECT_TRUE(run.Session().IsFinished());
    // Once the queue is finished, PrepareStart refuses, and later series are no longer tracked by
    // the session.
    EXPECT_FALSE(run.PrepareStart()) << "nobody is left";
    EXPECT_TRUE(m_shell.messages.empty());
    // A series the session did not start is none of its business.
    Measure(1);
    EXPECT_EQ(run.OnSeriesEnded(message), TeamSessionRun::Outcome::kNotOurs);
}

TEST_F(TeamSessionRunTest, AFailedSaveEndsTheSessionWithTheSavesMessage) {
    TeamSessionRun run(m_document);
    std::string message;
    ASSERT_TRUE(run.Open(m_folder.string(), kTeam, 2, "", message)) << message;
    ASSERT_TRUE(run.PrepareStart());
    Measure(3);
    // The folder went away under the session (a stick pulled out): nothing can be written.
    fs::remove_all(m_folder);
    // A regular file now takes the folder's name, so the save cannot recreate the folder there.
    std::ofstream(m_folder) << "in the way";
    EXPECT_EQ(run.OnSeriesEnded(message), TeamSessionRun::Outcome::kSaveFailed);
    // A failed save closes the run.
    EXPECT_FALSE(run.IsOpen());
    // resultsSaved stays false, so the measured series still counts as unsaved.
    EXPECT_FALSE(m_document.resultsSaved);
    ASSERT_EQ(m_shell.messages.size(), 1u);
    // The one message shown names the file that could not be written.
    EXPECT_NE(m_shell.messages[0].find("4_山田_試技1_261215-110000.csv"), std::string::npos)
        << m_shell.messages[0];
    EXPECT_TRUE(run.PrepareStart()) << "a closed session holds no start back";
}

TEST_F(TeamSessionRunTest, RedoSkipAndBackPutTheirAthleteIntoTheSettings) {
    TeamSessionRun run(m_document);
    std::string message;
    ASSERT_TRUE(run.Open(m_folder.string(), kTeam, 2, "", message)) << message;
    // Skip and Back copy the new current athlete into the settings at once, before any
    // PrepareStart.
    run.Skip();
    EXPECT_EQ(m_document.settings.subjectNumber, 9);
    run.Back();
    EXPECT_EQ(m_document.settings.subjectNumber, 4);
    ASSERT_TRUE(run.PrepareStart());
    Measure(2);
    ASSERT_EQ(run.OnSeriesEnded(message), TeamSessionRun::Outcome::kSaved);
    // Athlete 4 has two trials, so after trial 1 is saved the settings move to trial 2 of the same
    // athlete.
    EXPECT_EQ(m_document.settings.trialNumber, 2);
    // Redo takes back the trial just saved: the settings return to trial 1, and its file is
    // renamed with the .redone suffix.
    ASSERT_TRUE(run.Redo(message)) << message;
    EXPECT_EQ(m_document.settings.subjectNumber, 4);
    EXPECT_EQ(m_document.settings.trialNumber, 1);
    EXPECT_TRUE(fs::exists(m_folder / "4_山田_試技1_261215-110000.csv.redone"));
}

}  // namespace
