// saltaro-cli settings, run as a process on a private configuration folder.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/FirstSettingsFile.h"
#include "tests/support/TemporaryHome.h"

namespace {

// Unlike Split, this adds no empty last element: "a\nb\n" gives {"a", "b"}, so the counts match
// the printed lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct CliRun {
    // Stays -1 when the child did not exit normally, for example when a signal killed it.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SettingsCommand : public ::testing::Test {
protected:
    std::string SettingsPath() const { return m_home.SettingsPath(); }

    // asUser: run the program as that user and group (the caller must be root), -1: as is.
    CliRun RunCli(const std::vector<std::string>& args, uid_t asUser = static_cast<uid_t>(-1),
                  gid_t asGroup = static_cast<gid_t>(-1)) {
        const std::string outPath = m_root + "/out.txt";
        const std::string errPath = m_root + "/err.txt";
        const pid_t child = fork();
        if (child == 0) {
            // The order is groups, then group, then user, because once setuid drops root the
            // process can no longer change its groups. A failed drop exits 126, so the program
            // never runs with more rights than asked.
            if (asUser != static_cast<uid_t>(-1) &&
                (setgroups(0, nullptr) != 0 || setgid(asGroup) != 0 || setuid(asUser) != 0)) {
                _exit(126);
            }
            // Output goes to files in the home root. Each run overwrites them, and the parent
            // reads them back; 127 marks a failed redirect or exec.
            if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr)) {
                _exit(127);
            }
            std::vector<char*> argv = {const_cast<char*>(SALTARO_CLI_PATH),
                                       const_cast<char*>("settings")};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv(SALTARO_CLI_PATH, argv.data());
            _exit(127);
        }
        int status = 0;
        // The child must have ended before its output files are read.
        waitpid(child, &status, 0);
        CliRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFileBytes(outPath);
        run.err = ReadFileBytes(errPath);
        return run;
    }

    TemporaryHome m_home;  // the program inherits it
    // Declared after m_home, so the home exists when its root is taken.
    const std::string m_root = m_home.Root();
};

// Expected on stderr whenever the settings file cannot be opened, as on a first start.
const char* const kOpenMessage =
    "読込みファイル\n(.\\Saltaro.ini)\nがオープンできません。[-1005]\n";

TEST_F(SettingsCommand, FirstStartPrintsTheDefaultsAndWritesNothing) {
    const CliRun run = RunCli({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, kOpenMessage);
    // The listing is the settings path followed by one line per default setting.
    std::vector<std::string> expected = {SettingsPath()};
    for (const std::string& line : FirstSettingsFile::HeldLines()) {
        expected.push_back(line);
    }
    EXPECT_EQ(SplitLines(run.out), expected);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(SettingsCommand, WriteCreatesTheFileThatTheNextRunReads) {
    const CliRun first = RunCli({"--write"});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.err, kOpenMessage);
    const std::string bytes = ReadFileBytes(SettingsPath());
    // The written file begins with the version line and uses CRLF endings; the newline count fixes
    // how many lines it has.
    EXPECT_EQ(bytes.rfind("#V1.00.01\r\n", 0), 0u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 72);

    const CliRun second = RunCli({});
    EXPECT_EQ(second.exitCode, 0);
    // The file now exists and opens, so stderr stays empty.
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(SplitLines(second.out).size(), FirstSettingsFile::HeldLines().size() + 1);
}

TEST_F(SettingsCommand, RejectedSettingsAreReportedAndKeptInTheFile) {
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    std::ofstream(SettingsPath(), std::ios::binary) << "#V1.00.01\r\ndata:4\r\n";
    // "データビット:4" in CP932
    std::ofstream(SettingsPath(), std::ios::binary | std::ios::app)
        << "\x83\x66\x81\x5B\x83\x5E\x83\x72\x83\x62\x83\x67:4\r\n";
    // The file holds a line the program rejects, so --write must fail with 1 and leave the file's
    // lines in place.
    const CliRun run = RunCli({"--write"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("[-2015] - Error No. [-2015] : データビットの書式が不正です。"),
              std::string::npos)
        << run.err;
    const std::string bytes = ReadFileBytes(SettingsPath());
    EXPECT_NE(bytes.find("data:4\r\n\x83\x66\x81\x5B\x83\x5E\x83\x72\x83\x62\x83\x67:4\r\n"),
              std::string::npos);
}

// A settings file the user may not read is no first start: the defaults serve this run, and
// neither a plain run nor --write touches the file; --write exits 1 saying why. The check only
// means something without privilege: as root the test drops to the user "nobody".
TEST_F(SettingsCommand, AnUnreadableFileSurvivesWriteByteForByte) {
    uid_t user = static_cast<uid_t>(-1);
    gid_t group = static_cast<gid_t>(-1);
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            GTEST_SKIP() << "running as root and there is no user \"nobody\" to drop to";
        }
        user = nobody->pw_uid;
        group = nobody->pw_gid;
    }
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    const std::string bytes = "#V1.00.01\r\nポート番号:7\r\n被験者名:yamada\r\n";
    std::ofstream(SettingsPath(), std::ios::binary) << bytes;
    // The home and everything under it go to the unprivileged user, so the child can create
    // out.txt and err.txt there; lchown changes links themselves rather than their targets.
    if (user != static_cast<uid_t>(-1)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root)) {
            ASSERT_EQ(lchown(entry.path().c_str(), user, group), 0);
        }
        ASSERT_EQ(chown(m_root.c_str(), user, group), 0);
    }
    // Mode 0 gives no read permission, so the unprivileged run cannot open the file.
    ASSERT_EQ(chmod(SettingsPath().c_str(), 0), 0);
    const std::string cause =
        "\n(アクセスが拒否されました)"
        "\n設定ファイルはありますが読み込めません。ファイルはそのまま残し、今回は既定の設定で動作し"
        "ます（この設定は保存しません）。\n";

    const std::string open = kOpenMessage;
    // The open message without its final newline, followed by the reason and the note that
    // defaults are used.
    const std::string notOpened = open.substr(0, open.size() - 1) + cause;

    const CliRun show = RunCli({}, user, group);
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_EQ(show.err, notOpened);
    const CliRun write = RunCli({"--write"}, user, group);
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.err,
              notOpened +
                  "ファイル\n(.\\Saltaro.ini)\nの書込みに失敗しました。[-1005]\n"
                  "起動時に設定ファイルを読み込めなかったため、ファイルはそのまま残しました。\n");
    EXPECT_NE(write.out.find("ポート番号:1"), std::string::npos) << "the defaults served the run";

    // Read permission is restored only to compare the bytes: the file must be unchanged and no
    // .new file left beside it.
    ASSERT_EQ(chmod(SettingsPath().c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(SettingsPath()), bytes);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".new"));
}

TEST_F(SettingsCommand, FailuresExitWithOne) {
    const CliRun badArgument = RunCli({"--bogus"});
    EXPECT_EQ(badArgument.exitCode, 1);
    EXPECT_NE(badArgument.err.find("usage: saltaro-cli settings [--write]"), std::string::npos);
    EXPECT_EQ(badArgument.out, "");

    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    // A first line that is not a version line makes the read fail with exit 1, and nothing is
    // printed on stdout.
    std::ofstream(SettingsPath(), std::ios::binary) << "not a version line\r\n";
    const CliRun badFile = RunCli({});
    EXPECT_EQ(badFile.exitCode, 1);
    EXPECT_EQ(badFile.err, "ファイル\n(.\\Saltaro.ini)\nの読込みに失敗しました。[-1010]\n");
    EXPECT_EQ(badFile.out, "");
}

}  // namespace
