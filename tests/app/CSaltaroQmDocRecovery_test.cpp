// The document's side of the measurement journal: the recovery question at start, what Yes and
// No do, and damaged journals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "measurement/MeasurementJournalFormat.h"
#include "platform/ExclusiveFileLock.h"
#include "tests/app/FakeDocumentView.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/TemporaryHome.h"

namespace {

using Format = MeasurementJournalFormat;

// Nine edge times in ascending order, shared by most tests. The tests expect them to restore as a
// record of three jumps. Some tests cut or extend the list to build torn or distinct journals.
const std::vector<uint32_t> kEdges = {300000,  1000000, 1250000, 1750000, 1960000,
                                      2480000, 2700000, 3100000, 3300000};

// Builds the header that every journal here starts with. The question texts and the direct save
// are both checked against these values, so changing one means changing the expectations that
// quote it: the name, the start time text and the count text.
Format::Header ExampleHeader() {
    Format::Header header;
    // The six start bytes are the ones the first test expects to see in the question as "24/05/06
    // 07:08:09".
    const uint8_t start[6] = {24, 5, 6, 7, 8, 9};
    std::copy(start, start + 6, header.startTime);
    header.subjectNumber = 12;
    header.bodyWeight = 60.5f;
    header.trialNumber = 3;
    header.plannedJumps = 20;
    header.subjectName = "テスト";
    return header;
}

// Writes the header, then one fixed-size record per edge, each encoded with its index in the list.
// A list of n edges gives the header size plus n times kEdgeRecordSize bytes, and an empty list
// gives a header-only journal.
std::string JournalBytes(const std::vector<uint32_t>& edges) {
    std::string bytes = Format::EncodeHeader(ExampleHeader());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        uint8_t record[Format::kEdgeRecordSize];
        Format::EncodeEdge(static_cast<uint32_t>(i), edges[i], record);
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    return bytes;
}

// Reads a whole file as raw bytes. A file that cannot be opened reads as an empty string, because
// the stream then yields no characters.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Lists the journals that were set aside, matched by file-name prefix; rfind from position 0 only
// tests whether the name begins with the prefix. The order follows directory iteration, which is
// unspecified, so tests index the result only after asserting a single entry.
std::vector<std::string> DiscardedFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("measurement.journal.discarded-", 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

class DocumentRecoveryTest : public ::testing::Test {
protected:
    // The journal folder is set before the start so that start-up uses the temporary one. Start-up
    // may report something, such as a settings file it cannot open, so the messages are cleared
    // and each test sees only its own.
    void SetUp() override {
        document.SetView(&view);
        document.journal.SetFolder(StateFolder());
        ASSERT_TRUE(document.OnNewDocument());
        shell.messages.clear();
        // The state folder is created only after start-up, so that PutJournal can write into it.
        std::filesystem::create_directories(StateFolder());
    }

    std::string StateFolder() const { return home.Root() + "/state/Veltrax/Saltaro/"; }
    std::string JournalPath() const { return StateFolder() + "measurement.journal"; }
    // Replaces any earlier journal with exactly these bytes; binary mode keeps the record bytes
    // unchanged.
    void PutJournal(const std::string& bytes) const {
        std::ofstream(JournalPath(), std::ios::binary) << bytes;
    }

    // What a save right after the measurement writes: the same record, saved as it was.
    std::string DirectSave(const std::vector<uint32_t>& edges) {
        // Fills the record from the same header values the journal carries and adds each edge in
        // order. The bytes written here are what a save of the restored record must match.
        CJumpResultIo record;
        const Format::Header header = ExampleHeader();
        record.startTime = {24, 5, 6, 7, 8, 9};
        record.subjectNumber = header.subjectNumber;
        record.SetSubjectName(header.subjectName);
        record.bodyWeight = header.bodyWeight;
        record.trialNumber = header.trialNumber;
        for (uint32_t edge : edges) {
            record.AddTime(edge);
        }
        // Writes to one fixed file under the temporary home, so each call overwrites the last. The
        // && chain stops at the first failing step; the test then fails through EXPECT_TRUE, but
        // whatever was written is still returned.
        const std::string path = home.Root() + "/direct.csv";
        int32_t error = 0;
        EXPECT_TRUE(record.Open(path, CJumpResultIo::kOpenWrite, error) &&
                    record.WriteHeader(error) && record.Write(error));
        record.Close();
        return ReadBytes(path);
    }

    // Declared in this order so that the home and the shell exist before the document, which takes
    // the shell in its constructor; members are built in declaration order.
    TemporaryHome home;
    RecordingDocumentShell shell;
    FakeDocumentView view;
    CSaltaroQmDoc document{shell};
};

TEST_F(DocumentRecoveryTest, YesShowsTheSeriesAsStoppedAndTheSaveWritesTheSameBytes) {
    PutJournal(JournalBytes(kEdges));
    document.OfferRecovery();

    ASSERT_EQ(shell.questions.size(), 1u);
    const std::string& question = shell.questions[0];
    EXPECT_NE(question.find("テスト"), std::string::npos) << question;
    EXPECT_NE(question.find("24/05/06 07:08:09"), std::string::npos) << question;
    EXPECT_NE(question.find("3 回"), std::string::npos) << question;
    // Yes restores every edge. With the three jumps the tests expect, the planned count, subject
    // name and subject number come from the journal header.
    EXPECT_EQ(document.record.GetTimes(), kEdges);
    EXPECT_EQ(document.record.GetJumpCount(), 3u);
    EXPECT_FALSE(document.resultsSaved) << "restored results are unsaved";
    EXPECT_EQ(document.plannedJumpCount, 20u);
    EXPECT_EQ(document.settings.subjectName, "テスト") << "the title line shows the subject";
    EXPECT_EQ(document.settings.subjectNumber, 12);
    // One auto-scale update per restored jump, none of them forced, then a single relayout.
    EXPECT_EQ(view.autoScaleUpdates, std::vector<bool>(3, false)) << "jump by jump, unforced";
    EXPECT_EQ(view.relayouts, std::vector<bool>{true});
    // The expected statistics are computed from the restored record itself, so this checks that
    // the document holds the same statistics, not fixed numbers.
    JumpStatisticsSet expected;
    int32_t error = 0;
    ASSERT_TRUE(document.record.CalcStatistics(expected, error));
    EXPECT_DOUBLE_EQ(document.statistics[3].mean, expected[3].mean);
    EXPECT_EQ(document.statistics[5].maximumJump, expected[5].maximumJump);
    EXPECT_TRUE(std::filesystem::exists(JournalPath())) << "kept until saved";

    // The shell returns this path from the save dialog. The saved file must equal, byte for byte,
    // a save of a record built directly from the same values, and the journal is deleted only once
    // the save succeeds.
    shell.chosenPath = home.Root() + "/restored.csv";
    document.SaveResults();
    ASSERT_TRUE(document.resultsSaved);
    EXPECT_EQ(ReadBytes(shell.chosenPath), DirectSave(kEdges));
    EXPECT_FALSE(std::filesystem::exists(JournalPath())) << "saved: the journal goes";
}

TEST_F(DocumentRecoveryTest, NoMovesTheJournalAsideUntouched) {
    const std::string bytes = JournalBytes(kEdges);
    PutJournal(bytes);
    // Answering No leaves the record empty and the results counted as saved. The journal moves to
    // exactly one discarded file whose bytes are unchanged.
    shell.answerYes = false;
    document.OfferRecovery();
    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_EQ(document.record.GetJumpCount(), 0u);
    EXPECT_TRUE(document.resultsSaved);
    EXPECT_FALSE(std::filesystem::exists(JournalPath()));
    const std::vector<std::string> discarded = DiscardedFiles(StateFolder());
    ASSERT_EQ(discarded.size(), 1u);
    EXPECT_EQ(ReadBytes(discarded[0]), bytes);
}

TEST_F(DocumentRecoveryTest, DamagedJournalsKeepEveryCompleteJumpOrAreSetAsideWithAMessage) {
    const std::string whole = JournalBytes(kEdges);
    std::string newer = whole;
    // Changes one header byte so that, as the case name says, the journal reads as a newer format.
    // It must be neither restored nor deleted, but set aside with a message.
    newer[8] = 9;
    std::string damagedHeader = whole;
    // Flips one bit inside the header and leaves the length as it was.
    damagedHeader[25] ^= 0x10;
    // Each case gives the bytes and what OfferRecovery must do with them: whether it asks, how
    // many jumps it restores, whether it shows a message, and whether the file ends up set aside.
    const struct {
        const char* name;
        std::string bytes;
        bool asked;
        uint32_t jumps;
        bool message;
        bool setAside;
    } cases[] = {
        // Not read whole: restored, and the file kept aside all the same.
        {"torn in the last record", whole.substr(0, whole.size() - 5), true, 3, false, true},
        {"torn in the last landing",
         JournalBytes(std::vector<uint32_t>(kEdges.begin(), kEdges.end() - 1)) + "\x07\x00", true,
         3, false, true},
        {"zero-length", "", false, 0, false, false},
        {"header only", Format::EncodeHeader(ExampleHeader()), false, 0, false, false},
        {"garbage", "garbage, not a journal", false, 0, true, true},
        {"a newer format", newer, false, 0, true, true},
        {"damaged header", damagedHeader, false, 0, true, true},
    };
    // Every case uses the same document. Each pass therefore removes earlier discarded files and
    // resets the shell's logs, the record and the saved flag; otherwise a count from an earlier
    // case would be seen again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& old : DiscardedFiles(StateFolder())) {
            std::filesystem::remove(old);
        }
        PutJournal(c.bytes);
        shell.questions.clear();
        shell.messages.clear();
        document.record.Clear();
        document.resultsSaved = true;
        document.OfferRecovery();
        EXPECT_EQ(shell.questions.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(document.record.GetJumpCount(), c.jumps);
        EXPECT_EQ(shell.messages.size(), c.message ? 1u : 0u);
        EXPECT_EQ(DiscardedFiles(StateFolder()).size(), c.setAside ? 1u : 0u);
        if (c.setAside) {
            EXPECT_EQ(ReadBytes(DiscardedFiles(StateFolder())[0]), c.bytes);
            // The place the journal went must be named in the message when there is one, and
            // otherwise in the question.
            const std::string& said = c.message ? shell.messages[0] : shell.questions[0];
            EXPECT_NE(said.find(DiscardedFiles(StateFolder())[0]), std::string::npos);
        }
        // A torn journal that still restores jumps says so in the question. Saving it must match a
        // direct save of only the times that were restored.
        if (c.asked && c.jumps > 0) {
            EXPECT_NE(shell.questions[0].find("途中で切れていた"), std::string::npos);
            // Saved or not, the record was restored from the complete records only.
            shell.chosenPath = home.Root() + "/torn.csv";
            document.SaveResults();
            EXPECT_EQ(ReadBytes(shell.chosenPath), DirectSave(document.record.GetTimes()));
        } else if (!c.setAside) {
            EXPECT_FALSE(std::filesystem::exists(JournalPath())) << "nothing in it to keep";
        }
    }
}

// Another holder of measurement.lock stands for a measurement still running. OfferRecovery must
// not ask, and it must leave the journal's bytes as they were. The lock stays held by other until
// the test ends.
TEST_F(DocumentRecoveryTest, AJournalLockedByARunningMeasurementIsNotOffered) {
    const std::string bytes = JournalBytes(kEdges);
    PutJournal(bytes);
    ExclusiveFileLock other;
    int error = 0;
    ASSERT_EQ(other.TryAcquire(StateFolder() + "measurement.lock", error),
              ExclusiveFileLock::Result::kAcquired);
    document.OfferRecovery();
    EXPECT_TRUE(shell.questions.empty());
    EXPECT_EQ(ReadBytes(JournalPath()), bytes);
}

// A restored series dropped unsaved at the close is kept aside where the question says; a saved
// one leaves nothing behind.
TEST_F(DocumentRecoveryTest, TheCloseCheckKeepsAnUnsavedSeriesAsideAndSaysWhere) {
    const std::string bytes = JournalBytes(kEdges);
    PutJournal(bytes);
    document.OfferRecovery();
    ASSERT_TRUE(std::filesystem::exists(JournalPath()));
    // Clearing the questions makes index 0 the first close question and index 1 the second.
    shell.questions.clear();
    shell.answerYes = false;
    // With No, SaveModified returns false and the journal stays. With Yes it returns true, and the
    // journal goes to a single discarded file.
    EXPECT_FALSE(document.SaveModified());
    EXPECT_TRUE(std::filesystem::exists(JournalPath())) << "No keeps the program and the journal";
    shell.answerYes = true;
    EXPECT_TRUE(document.SaveModified());
    EXPECT_FALSE(std::filesystem::exists(JournalPath()));
    const std::vector<std::string> kept = DiscardedFiles(StateFolder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), bytes);
    ASSERT_EQ(shell.questions.size(), 2u);
    // The close question starts with the usual unsaved-results text and then names where the
    // series was kept.
    EXPECT_EQ(shell.questions[1].rfind("計測結果が保存されていません。終了しますか？", 0), 0u);
    EXPECT_NE(shell.questions[1].find(kept[0]), std::string::npos) << shell.questions[1];

    // The same journal is restored again and this time saved. The single file kept by the first
    // part stays the only one.
    PutJournal(bytes);
    document.OfferRecovery();
    shell.chosenPath = home.Root() + "/saved.csv";
    document.SaveResults();
    ASSERT_TRUE(document.resultsSaved);
    EXPECT_TRUE(document.SaveModified());
    EXPECT_EQ(DiscardedFiles(StateFolder()).size(), 1u) << "a saved series is not kept again";
}

// The refusal says where the series goes; however many are refused, only the newest few stay.
TEST_F(DocumentRecoveryTest, RefusedRecoveriesAreKeptAsideBoundedAndTheQuestionSaysWhere) {
    // Every question is answered No, so each pass moves its journal aside.
    shell.answerYes = false;
    std::string newest;
    // Runs three more refusals than kKeptAsideLimit so that the bound is passed. Each journal gets
    // a different last edge, so its bytes are distinct and the newest one can be recognised.
    for (std::size_t k = 0; k < CMeasurementJournal::kKeptAsideLimit + 3; ++k) {
        std::vector<uint32_t> edges = kEdges;
        edges.push_back(3500000 + static_cast<uint32_t>(k));
        newest = JournalBytes(edges);
        PutJournal(newest);
        shell.questions.clear();
        document.OfferRecovery();
        ASSERT_EQ(shell.questions.size(), 1u);
        const std::vector<std::string> kept = document.journal.AsideFiles();
        ASSERT_FALSE(kept.empty());
        EXPECT_NE(shell.questions[0].find("いいえ"), std::string::npos);
        // The question must name a kept path whose file holds this pass's journal, so the newest
        // refusal is among those kept.
        bool named = false;
        for (const std::string& path : kept) {
            named = named || (shell.questions[0].find(path) != std::string::npos &&
                              ReadBytes(path) == newest);
        }
        EXPECT_TRUE(named) << shell.questions[0];
    }
    // After all the passes, only kKeptAsideLimit discarded files remain.
    EXPECT_EQ(DiscardedFiles(StateFolder()).size(), CMeasurementJournal::kKeptAsideLimit);
}

// A journal with a damaged record in the middle is restored up to the damage and never deleted.
TEST_F(DocumentRecoveryTest, AJournalNotReadWholeIsRestoredAndKeptAside) {
    std::string bytes = JournalBytes(kEdges);
    // Flips a bit five bytes into the record at index 4, the fifth edge. Restoration stops there,
    // so the record gets the first four edges, 300000 to 1750000. The whole damaged file is kept
    // aside and named in the question.
    bytes[Format::EncodeHeader(ExampleHeader()).size() + 4 * Format::kEdgeRecordSize + 5] ^= 0x40;
    PutJournal(bytes);
    document.OfferRecovery();
    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_NE(shell.questions[0].find("壊れていた"), std::string::npos) << shell.questions[0];
    EXPECT_EQ(document.record.GetTimes(),
              std::vector<uint32_t>(kEdges.begin(), kEdges.begin() + 4));
    EXPECT_FALSE(std::filesystem::exists(JournalPath()));
    const std::vector<std::string> kept = DiscardedFiles(StateFolder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), bytes);
    EXPECT_NE(shell.questions[0].find(kept[0]), std::string::npos);
}

}  // namespace
