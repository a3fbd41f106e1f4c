/*
 * Tests ReplacingFileWriter::Write. It creates a file or replaces an existing one, keeps the old
 * permissions, and writes through a symlink to its target. It leaves no temporary file behind. On
 * failure it reports the failed step and errno and leaves any previous file unchanged. Each test
 * works in a fresh folder made by mkdtemp and removed in TearDown. FileSizeLimit lowers
 * RLIMIT_FSIZE for its lifetime so that writes fail as they would on a full disk.
 */
#include "platform/ReplacingFileWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns the whole file as raw bytes; a missing file yields an empty string.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sorted so the comparison does not depend on directory iteration order.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Files larger than the limit fail to be written with EFBIG, as a full disk fails them.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // SIGXFSZ is ignored because by default exceeding the limit kills the process, whereas
        // ignored it lets the write fail with EFBIG.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Restores the saved limit and the previous signal handler, so later tests write normally.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class ReplacingFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "replacing-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why a mutable string is passed.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(ReplacingFileWriterTest, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    const fs::path path = folder / "report.pdf";
    ASSERT_TRUE(ReplacingFileWriter::Write(path, "first").Written());
    EXPECT_EQ(Contents(path), "first");
    // Sets the mode to 0640, unlike a newly created file's default, so the check below proves the
    // replacement kept it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const ReplacingFileWriter::Result result = ReplacingFileWriter::Write(path, "second, longer");
    EXPECT_TRUE(result.Written());
    EXPECT_EQ(result.systemError, 0);
    EXPECT_EQ(Contents(path), "second, longer");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The temporary file is gone: only the target name is left in the folder.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"report.pdf"});  // no temporary left
}

TEST_F(ReplacingFileWriterTest, ALinkKeepsPointingAtTheReplacedFile) {
    const fs::path target = folder / "target.pdf";
    const fs::path link = folder / "link.pdf";
    Put(target, "old");
    fs::create_symlink(target, link);
    // Writing through the link changes the target's contents, and the link itself stays a link.
    ASSERT_TRUE(ReplacingFileWriter::Write(link.string(), "new").Written());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(target), "new");
}

// A failure at any step leaves the name with its previous file and no temporary file behind.
TEST_F(ReplacingFileWriterTest, FailuresKeepThePreviousFile) {
    const fs::path path = folder / "kept.pdf";
    Put(path, "previous");
    {
        // Files may hold at most 4 bytes, so writing 4096 bytes fails at the write step with
        // EFBIG.
        const FileSizeLimit limit(4);
        const ReplacingFileWriter::Result full =
            ReplacingFileWriter::Write(path.string(), std::string(4096, 'x'));
        EXPECT_EQ(full.failedStep, ReplacingFileWriter::Step::kWrite);
        EXPECT_EQ(full.systemError, EFBIG);
    }
    EXPECT_EQ(Contents(path), "previous");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"kept.pdf"});

    struct Case {
        fs::path path;
        int systemError;
    };
    fs::create_directory(folder / "a folder");
    // A missing parent folder, a path that is a folder, and an empty path must each fail at the
    // create step with the given errno.
    const Case cases[] = {
        {folder / "missing" / "report.pdf", ENOENT},
        {folder / "a folder", EISDIR},
        {fs::path(), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const ReplacingFileWriter::Result result = ReplacingFileWriter::Write(c.path, "bytes");
        EXPECT_EQ(result.failedStep, ReplacingFileWriter::Step::kCreate);
        EXPECT_EQ(result.systemError, c.systemError);
    }
    // Only the folder this test made and the kept file remain after all the failures.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"a folder", "kept.pdf"}));
}

}  // namespace
