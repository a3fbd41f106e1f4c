// The journal as the controller and the reply intake keep it during a measurement.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "control/ControllerTexts.h"
#include "measurement/FormatText.h"
#include "measurement/MeasurementJournalFormat.h"
#include "platform/ExclusiveFileLock.h"
#include "tests/control/ControllerFixture.h"

namespace {

using Format = MeasurementJournalFormat;

class MeasurementJournalingTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        document.settings.subjectNumber = 7;
        document.settings.subjectName = "跳 花子";
        document.settings.subjectWeight = 55.25f;
        document.settings.trialNumber = 2;
        document.settings.measureType = SaltaroSettings::kMeasureByCount;
        document.settings.measureCount = 10;
        ConnectWithoutThread();
    }

    Format::Contents JournalOnDisk() const {
        std::ifstream file(environment.JournalPath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        return Format::Decode(bytes);
    }

    bool JournalExists() const { return std::filesystem::exists(environment.JournalPath()); }
};

TEST_F(MeasurementJournalingTest, EveryAcceptedEdgeIsJournaledFromTheStartOn) {
    StartMeasuring();
    ASSERT_TRUE(JournalExists()) << "begun when the start command went out";
    Format::Contents contents = JournalOnDisk();
    EXPECT_EQ(contents.status, Format::Status::kComplete);
    EXPECT_EQ(contents.header.subjectNumber, 7);
    EXPECT_EQ(contents.header.subjectName, "跳 花子");
    EXPECT_EQ(contents.header.bodyWeight, 55.25f);
    EXPECT_EQ(contents.header.trialNumber, 2);
    EXPECT_EQ(contents.header.plannedJumps, 10u);
    const CJumpResultIo::StartTime& start = document.record.startTime;
    EXPECT_EQ(contents.header.startTime[0], start.year);
    EXPECT_EQ(contents.header.startTime[5], start.second);

    // A duplicate landing and a landing first are refused by the intake, and so by the journal.
    // The reader queues at most five replies per batch.
    Deliver(Edge(1, 5) + Edge(2, 100) + Edge(1, 400));
    Deliver(Edge(1, 401) + Edge(2, 600) + Edge(1, 1000));
    Deliver(Edge(2, 1200) + Edge(1, 1700) + Edge(2, 1900));
    // The writer thread puts them into the file at once; the intake does not wait for it.
    EXPECT_TRUE(host.Run([&] { return JournalOnDisk().edges == document.record.GetTimes(); }, 2s));
    EXPECT_EQ(JournalOnDisk().JumpCount(), 2u);

    // The disk flush ran for the completed jumps, on the writer's thread, not on this one.
    const JournalFileWriter& writer = document.journal.Writer();
    // Everything up to the landing that completed jump 2 (only the take-off after it may wait).
    const std::uint64_t size = std::filesystem::file_size(environment.JournalPath());
    ASSERT_TRUE(host.Run([&] { return writer.SyncedBytes() + 12 >= size; }, 2s));
    EXPECT_NE(writer.WriterThreadId(), std::this_thread::get_id());

    struct stat info {};
    ASSERT_EQ(::stat(environment.JournalPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(environment.StateFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(MeasurementJournalingTest, SavingRemovesTheJournalAndStoppingKeepsIt) {
    StartMeasuring();
    Deliver(Edge(2, 100) + Edge(1, 400) + Edge(2, 600) + Edge(1, 1000));
    controller.OnStartStop(kStopCommand);
    ASSERT_TRUE(RunUntilReady());
    EXPECT_TRUE(JournalExists()) << "stopped but unsaved";

    shell.chosenPath = environment.Root() + "/saved.csv";
    document.SaveResults();
    ASSERT_TRUE(document.resultsSaved);
    EXPECT_FALSE(JournalExists());
}

TEST_F(MeasurementJournalingTest, ANewMeasurementAfterTheConfirmedDropReplacesTheJournal) {
    StartMeasuring();
    Deliver(Edge(2, 100) + Edge(1, 400) + Edge(2, 600) + Edge(1, 1000));
    controller.OnStartStop(kStopCommand);
    ASSERT_TRUE(RunUntilReady());
    // The writer thread puts the edges into the file on its own time.
    ASSERT_TRUE(host.Run([this] { return JournalOnDisk().JumpCount() == 1u; }, 2s));

    host.answerYes = false;
    controller.OnStartStop(kStartCommand);
    EXPECT_EQ(JournalOnDisk().JumpCount(), 1u) << "No keeps the unsaved series and its journal";

    host.answerYes = true;
    controller.OnStartStop(kStartCommand);
    EXPECT_FALSE(JournalExists()) << "dropped as soon as the user agreed";
    ASSERT_TRUE(host.Run([this] { return controller.State() == ControllerState::Measuring; }, 2s));
    const Format::Contents contents = JournalOnDisk();
    EXPECT_EQ(contents.status, Format::Status::kComplete);
    EXPECT_TRUE(contents.edges.empty());
}

TEST_F(MeasurementJournalingTest, AJournalHeldByAnotherProgramIsReportedAndTheMeasurementRuns) {
    ASSERT_TRUE(std::filesystem::create_directories(environment.StateFolder()));
    ExclusiveFileLock other;
    int error = 0;
    ASSERT_EQ(other.TryAcquire(environment.StateFolder() + "measurement.lock", error),
              ExclusiveFileLock::Result::kAcquired);

    StartMeasuring();
    const std::string expected =
        FormatText(ControllerTexts::kJournalUnavailableFormat, environment.JournalPath().c_str());
    EXPECT_NE(std::find(host.messages.begin(), host.messages.end(), expected), host.messages.end());
    Deliver(Edge(2, 100) + Edge(1, 400) + Edge(2, 600) + Edge(1, 1000));
    EXPECT_EQ(document.record.GetJumpCount(), 1u);
    EXPECT_FALSE(JournalExists()) << "the other program's journal is not touched";
}

}  // namespace
