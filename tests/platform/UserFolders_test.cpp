/*
 * Tests how the settings and state folders are chosen and how folder paths are created. Each
 * lookup case sets an XDG variable and HOME through ScopedEnvironment. An absolute XDG value wins,
 * with trailing slashes dropped. Otherwise HOME is used, and failing that the account's home. The
 * creation tests run inside a TempFolder, which is removed afterwards.
 */
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Sets or unsets one environment variable for the life of the object.
class ScopedEnvironment {
public:
    // The old value is read before Apply, so the destructor can put it back. If the variable was
    // unset, m_old stays empty and the destructor unsets it again.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        Apply(value);
    }
    // Restoring in the destructor means each loop iteration below leaves the environment as it
    // found it before the next case runs.
    ~ScopedEnvironment() { Apply(m_old); }

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(m_name, value->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

    // Only the pointer is kept, so the name must outlive the object. Every caller here passes a
    // string literal.
    const char* m_name;
    std::optional<std::string> m_old;
};

class TempFolder {
public:
    TempFolder() {
        // mkdtemp rewrites the trailing six Xs in place, so it needs the writable buffer of a
        // non-const string.
        std::string pattern = std::filesystem::temp_directory_path() / "saltaro-folders-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // This overload reports failure through the error_code instead of throwing, so the
        // destructor cannot throw.
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

TEST(UserFolders, SettingsFolderFollowsXdgConfigHomeThenHome) {
    const struct {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"xdg set", "/x/conf", "/h", "/x/conf/Veltrax/Saltaro/"},
        {"xdg with trailing slashes", "/x/conf//", "/h", "/x/conf/Veltrax/Saltaro/"},
        {"xdg empty", "", "/h", "/h/.config/Veltrax/Saltaro/"},
        {"xdg relative is ignored", "conf", "/h", "/h/.config/Veltrax/Saltaro/"},
        {"xdg unset", std::nullopt, "/home/u", "/home/u/.config/Veltrax/Saltaro/"},
        {"xdg is the root", "/", "/h", "/Veltrax/Saltaro/"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(UserFolders::SettingsFolder(), c.expected) << c.name;
    }
}

TEST(UserFolders, StateFolderFollowsXdgStateHomeThenHome) {
    const struct {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"xdg set", "/x/state", "/h", "/x/state/Veltrax/Saltaro/"},
        {"xdg with trailing slash", "/x/state/", "/h", "/x/state/Veltrax/Saltaro/"},
        {"xdg empty", "", "/h", "/h/.local/state/Veltrax/Saltaro/"},
        {"xdg relative is ignored", "state", "/h", "/h/.local/state/Veltrax/Saltaro/"},
        {"xdg unset", std::nullopt, "/home/u", "/home/u/.local/state/Veltrax/Saltaro/"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment xdg("XDG_STATE_HOME", c.xdg);
        // XDG_CONFIG_HOME points elsewhere, so a state folder that leaned on the config variable
        // would fail these cases.
        ScopedEnvironment config("XDG_CONFIG_HOME", "/elsewhere");
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(UserFolders::StateFolder(), c.expected) << c.name;
    }
}

TEST(UserFolders, WithoutHomeTheAccountsHomeFolderIsUsed) {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment home("HOME", std::nullopt);
    // Both variables are unset, so only the shape is checked: an absolute path ending in the
    // config suffix. The exact home depends on the account running the test.
    const std::string folder = UserFolders::SettingsFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(folder.ends_with("/.config/Veltrax/Saltaro/")) << folder;
}

TEST(UserFolders, CreateFolderPathMakesMissingParents) {
    TempFolder temp;
    const std::string nested = temp.path + "/a/b/c/";
    int error = -1;
    ASSERT_TRUE(UserFolders::CreateFolderPath(nested, error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    struct stat info {};
    ASSERT_EQ(stat((temp.path + "/a").c_str(), &info), 0);
    // Only the permission bits are compared. The parent "a" was made by the call, so it shows that
    // missing parents also get 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Existing folders are fine.
    EXPECT_TRUE(UserFolders::CreateFolderPath(nested, error));
}

TEST(UserFolders, CreateFolderPathFailsWhereAFileStandsInTheWay) {
    TempFolder temp;
    std::ofstream(temp.path + "/file") << "x";
    int error = 0;
    // "file" is a regular file, so no folder can be made beneath it. The failure comes back as
    // ENOTDIR through the out-parameter.
    EXPECT_FALSE(UserFolders::CreateFolderPath(temp.path + "/file/sub/", error));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_FALSE(UserFolders::CreateFolderPath("", error));
}

}  // namespace
