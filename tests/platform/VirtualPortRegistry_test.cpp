/*
 * Tests a registry that gives numbered ports to target paths through symlinks in a folder, with a
 * friendly name and an owning process kept beside each link. Each fixture test gets a fresh root
 * under /tmp holding two one-byte files, ttyA and ttyB, as link targets. An entry whose target is
 * gone, or whose recorded process has ended, is hidden from List and Lookup, and its number is
 * free again.
 */
#include "platform/VirtualPortRegistry.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RegistryFolder : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes into the pattern, so it must be a mutable char array.
        char pattern[] = "/tmp/port-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ttyA_ = root_ / "ttyA";
        ttyB_ = root_ / "ttyB";
        std::ofstream(ttyA_).put('a');
        std::ofstream(ttyB_).put('b');
    }
    void TearDown() override { fs::remove_all(root_); }

    // The ports folder lies under root, and SetUp does not create it.
    std::string Folder() const { return (root_ / "ports").string(); }

    fs::path root_;
    fs::path ttyA_;
    fs::path ttyB_;
};

TEST_F(RegistryFolder, RegisterListLookUpUnregister) {
    VirtualPortRegistry registry(Folder());
    int first = 0;
    int second = 0;
    // Requesting 0 means the lowest free number, which for an empty registry is kFirstVirtualPort.
    ASSERT_EQ(registry.Register(ttyA_, "Veltrax USB UART (COM200)", 0, first), 0);
    // The name can be built from the assigned number. The later check expects "COM201" for
    // ports[1], so second is 201 and first is 200.
    ASSERT_EQ(registry.Register(
                  ttyB_, [](int n) { return "Gerät ① (COM" + std::to_string(n) + ")"; }, 0, second),
              0);
    EXPECT_EQ(first, VirtualPortRegistry::kFirstVirtualPort);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(fs::read_symlink(registry.LinkPath(first)), ttyA_);

    const auto ports = registry.List();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[1].number, second);
    EXPECT_EQ(ports[1].targetPath, ttyB_.string());
    EXPECT_EQ(ports[1].friendlyName, "Gerät ① (COM201)");

    EXPECT_EQ(registry.Unregister(first), 0);
    EXPECT_FALSE(registry.Lookup(first).has_value());
    // Unregister removes the ".name" file beside the link as well as the link itself.
    EXPECT_FALSE(fs::exists(registry.LinkPath(first) + ".name"));
    EXPECT_EQ(registry.Unregister(first), VirtualPortRegistry::kErrNotRegistered);
    // The freed number is the lowest free one again.
    int again = 0;
    ASSERT_EQ(registry.Register(ttyA_, "x", 0, again), 0);
    EXPECT_EQ(again, first);
}

TEST_F(RegistryFolder, RequestedNumbers) {
    VirtualPortRegistry registry(Folder());
    int number = 0;
    // 230 lies in range, while 3 and 256 fall outside it. A refused request sets number back to 0.
    ASSERT_EQ(registry.Register(ttyA_, "a", 230, number), 0);
    EXPECT_EQ(number, 230);
    EXPECT_EQ(registry.Register(ttyB_, "b", 230, number), VirtualPortRegistry::kErrNumberInUse);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(registry.Register(ttyB_, "b", 3, number), VirtualPortRegistry::kErrNumberOutOfRange);
    EXPECT_EQ(registry.Register(ttyB_, "b", 256, number),
              VirtualPortRegistry::kErrNumberOutOfRange);
    EXPECT_EQ(registry.Lookup(230)->friendlyName, "a");
    std::string text;
    EXPECT_TRUE(VirtualPortRegistry::GetErrorText(VirtualPortRegistry::kErrNumberInUse, text));
    EXPECT_FALSE(text.empty());
}

TEST_F(RegistryFolder, StaleEntriesAreFreeAndHidden) {
    VirtualPortRegistry registry(Folder());
    int gone = 0;
    ASSERT_EQ(registry.Register(ttyA_, "gone", 0, gone), 0);
    fs::remove(ttyA_);  // its tty vanished: the owner died without unregistering
    EXPECT_TRUE(registry.List().empty());
    int dead = 0;
    ASSERT_EQ(registry.Register(ttyB_, "dead owner", 0, dead), 0);
    EXPECT_EQ(dead, gone);
    // A registration whose owning process has ended is stale even though its tty exists.
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    std::ofstream(registry.LinkPath(dead) + ".pid", std::ios::trunc) << child;
    EXPECT_FALSE(registry.Lookup(dead).has_value());
    int reused = 0;
    ASSERT_EQ(registry.Register(ttyB_, "new", 0, reused), 0);
    EXPECT_EQ(reused, dead);
    EXPECT_EQ(registry.Lookup(reused)->friendlyName, "new");
}

TEST_F(RegistryFolder, ConcurrentRegistrationsGetDistinctNumbers) {
    const std::string folder = Folder();
    // Eight processes race to register in the same folder. Each sends its number up the pipe, then
    // pause keeps it alive so its entry stays live.
    constexpr int kProcesses = 8;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t child = fork();
        if (child != 0) {
            children.push_back(child);
            continue;
        }
        {
            int number = 0;
            VirtualPortRegistry(folder).Register(ttyA_, "sim", 0, number);
            write(pipeFds[1], &number, sizeof number);
            pause();  // stay alive so the registration stays live
            _exit(0);
        }
    }
    std::set<int> numbers;
    for (int i = 0; i < kProcesses; ++i) {
        int number = 0;
        // A write of one int is below PIPE_BUF, so the numbers arrive whole, one per read.
        ASSERT_EQ(read(pipeFds[0], &number, sizeof number), static_cast<ssize_t>(sizeof number));
        numbers.insert(number);
    }
    for (const pid_t child : children) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
    // Eight distinct numbers means no two processes got the same one. No 0 in the set means no
    // registration was refused, since a refusal leaves 0.
    EXPECT_EQ(numbers.size(), static_cast<size_t>(kProcesses));
    EXPECT_EQ(numbers.count(0), 0u);
}

TEST(VirtualPortRegistry, DefaultFolderFollowsTheRuntimeDirectory) {
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    // With XDG_RUNTIME_DIR set, the folder is "<dir>/saltaro/ports". Without it, the folder is
    // "/tmp/saltaro-<uid>/ports".
    EXPECT_EQ(VirtualPortRegistry::DefaultFolder(), "/run/user/4242/saltaro/ports");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(VirtualPortRegistry::DefaultFolder(),
              "/tmp/saltaro-" + std::to_string(getuid()) + "/ports");
}

}  // namespace
