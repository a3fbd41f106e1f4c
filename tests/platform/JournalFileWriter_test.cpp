#include "platform/JournalFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "saltaro-journal-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(JournalFileWriter, AppendsAreWrittenAndFlushedByTheirOwnThread) {
    TempFolder folder;
    const std::string path = folder.path + "/j";
    { std::ofstream(path) << "old contents that must go"; }
    ::chmod(path.c_str(), 0644);
    JournalFileWriter writer;
    int error = 0;
    ASSERT_TRUE(writer.Create(path, "HEAD", error)) << error;
    EXPECT_EQ(ReadBytes(path), "HEAD") << "the first bytes are in before Create returns";
    EXPECT_NE(writer.WriterThreadId(), std::this_thread::get_id());
    ASSERT_TRUE(WaitFor([&] { return writer.FlushCount() >= 1; })) << "the header is flushed";
    ASSERT_TRUE(writer.Append("ab", 2));
    ASSERT_TRUE(writer.Append("cde", 3));
    // In the file without any flush or close: what a killed process leaves behind.
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(path) == "HEADabcde"; })) << ReadBytes(path);
    EXPECT_EQ(writer.WrittenBytes(), 9u);

    writer.RequestFlush();
    EXPECT_TRUE(WaitFor([&] { return writer.SyncedBytes() == 9u; }));

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "an older, wider mode is not kept";

    // Bytes still waiting when the file is closed are written, then flushed.
    ASSERT_TRUE(writer.Append("fgh", 3));
    const std::uint64_t flushes = writer.FlushCount();
    writer.Close(true);
    EXPECT_EQ(ReadBytes(path), "HEADabcdefgh");
    EXPECT_GT(writer.FlushCount(), flushes);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Append("x", 1));
}

TEST(JournalFileWriter, FlushesComeCloseTogetherAreSharedButNoneIsDropped) {
    TempFolder folder;
    const std::string path = folder.path + "/j";
    JournalFileWriter writer;
    int error = 0;
    ASSERT_TRUE(writer.Create(path, "HEAD", error)) << error;
    ASSERT_TRUE(WaitFor([&] { return writer.FlushCount() >= 1; }));
    // Requested right after the header's flush: it waits for its turn instead of being lost.
    ASSERT_TRUE(writer.Append("ab", 2));
    writer.RequestFlush();
    EXPECT_TRUE(WaitFor([&] { return writer.SyncedBytes() == 6u; }));

    // A burst of requests shares a few flushes, yet the last bytes are made durable.
    const std::uint64_t before = writer.FlushCount();
    for (int k = 0; k < 200; ++k) {
        ASSERT_TRUE(writer.Append("x", 1));
        writer.RequestFlush();
    }
    EXPECT_TRUE(WaitFor([&] { return writer.SyncedBytes() == 206u; }));
    EXPECT_LT(writer.FlushCount() - before, 200u);

    // A request still waiting for its turn is served by a close without its own sync.
    ASSERT_TRUE(writer.Append("yz", 2));
    writer.RequestFlush();
    writer.Close(false);
    EXPECT_EQ(writer.SyncedBytes(), 208u);
    EXPECT_EQ(ReadBytes(path).size(), 208u);
}

// What the caller shows after an append is already in the file: a kill the next moment loses it
// not.
TEST(JournalFileWriter, AnAppendIsInTheFileWhenItReturns) {
    TempFolder folder;
    const std::string path = folder.path + "/j";
    JournalFileWriter writer;
    int error = 0;
    ASSERT_TRUE(writer.Create(path, "HEAD", error)) << error;
    std::string expected = "HEAD";
    for (int k = 0; k < 20; ++k) {
        const std::string bytes = "edge" + std::to_string(k);
        ASSERT_TRUE(writer.Append(bytes.data(), bytes.size()));
        expected += bytes;
        ASSERT_EQ(ReadBytes(path), expected) << "append " << k;
    }
}

// The voluntary context switches of this process's threads but the main one (the test has no
// other thread than the writer's).
long OtherThreadSwitches() {
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == std::to_string(::getpid())) {
            continue;
        }
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

// Between jumps nothing wakes the writer: it sleeps until a flush is asked for.
TEST(JournalFileWriter, TheWriterSleepsWhileNothingHappens) {
    TempFolder folder;
    JournalFileWriter writer;
    int error = 0;
    ASSERT_TRUE(writer.Create(folder.path + "/j", "HEAD", error)) << error;
    ASSERT_TRUE(writer.Append("ab", 2));
    writer.RequestFlush();
    ASSERT_TRUE(WaitFor([&] { return writer.SyncedBytes() == 6u; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // past the flush spacing
    const long before = OtherThreadSwitches();
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(writer.Append("cd", 2));  // edges without a completed jump
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LE(OtherThreadSwitches() - before, 2);
}

TEST(JournalFileWriter, AFullDiskIsReportedAndLaterAppendsFail) {
    // /dev/full accepts the open and refuses every write with ENOSPC.
    JournalFileWriter writer;
    int error = 0;
    EXPECT_FALSE(writer.Create("/dev/full", "HEAD", error));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Append("x", 1));
}

TEST(JournalFileWriter, AMissingFolderFailsWithItsErrorNumber) {
    TempFolder folder;
    JournalFileWriter writer;
    int error = 0;
    EXPECT_FALSE(writer.Create(folder.path + "/missing/j", "HEAD", error));
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
