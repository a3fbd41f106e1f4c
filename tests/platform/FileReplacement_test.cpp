#include "platform/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ReplacingFileWriter.h"

namespace fs = std::filesystem;

namespace {

class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "replacement-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    void Put(const std::string& name, const std::string& bytes = "x") const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

// A process that has ended: its number belongs to nobody (until the system reuses it).
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(FileReplacementNames, OnlyOurTemporaryNamesHaveAnOwner) {
    const struct {
        const char* name;
        pid_t owner;
    } cases[] = {
        {".r.csv.1234-0.tmp", 1234},
        {".a-b.c.d.csv.77-12.tmp", 77},
        {".Saltaro.ini.5-99.tmp", 5},
        {"r.csv.1234-0.tmp", 0},          // not hidden
        {".r.csv.1234-0.tmpx", 0},        // other ending
        {".r.csv.1234.tmp", 0},           // no counter
        {".r.csv.12a4-0.tmp", 0},         // not a number
        {".r.csv.-0.tmp", 0},             // no pid
        {".1234-0.tmp", 0},               // no name
        {".r.csv.1234-.tmp", 0},          // empty counter
        {".r.csv.12345678901-0.tmp", 0},  // beyond any pid
        {".tmp", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileReplacement::TemporaryOwner(c.name), c.owner) << c.name;
    }
}

// A save killed half-way leaves its temporary; the next save into that folder removes it, and
// only it: a running process's temporary, other names and links stay.
TEST_F(FileReplacementTest, ASaveRemovesTemporariesOfProcessesThatAreGone) {
    const std::string gone = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string mine = std::to_string(::getpid());
    Put(".r.csv." + gone + "-3.tmp");
    Put(".other.pdf." + gone + "-0.tmp");
    Put(".r.csv." + running + "-1.tmp");
    Put(".r.csv." + mine + "-100000.tmp");
    Put(".notours.tmp");
    Put("r.csv." + gone + "-3.tmp");
    fs::create_symlink(PathOf("r.csv." + gone + "-3.tmp"), PathOf(".link.csv." + gone + "-1.tmp"));

    ASSERT_TRUE(ReplacingFileWriter::Write(PathOf("r.pdf"), "pdf").Written());

    std::vector<std::string> expected = {
        ".link.csv." + gone + "-1.tmp",   ".notours.tmp",
        ".r.csv." + mine + "-100000.tmp", ".r.csv." + running + "-1.tmp",
        "r.csv." + gone + "-3.tmp",       "r.pdf",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

// A link planted where the temporary goes is never written through.
TEST_F(FileReplacementTest, TheTemporaryIsAlwaysANewFile) {
    Put("victim", "keep");
    // Every name the next attempts could take is a link to the victim.
    for (int n = 0; n < 1000; ++n) {
        fs::create_symlink(PathOf("victim"), PathOf(".t.txt." + std::to_string(::getpid()) + "-" +
                                                    std::to_string(n) + ".tmp"));
    }
    std::string name;
    const int fd = FileReplacement::CreateTemporary(PathOf("t.txt"), nullptr, name);
    if (fd >= 0) {
        ::close(fd);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
    }
    std::ifstream in(PathOf("victim"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

}  // namespace
