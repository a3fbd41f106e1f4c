/*
 * Checks FolderOf: a bare name gives ".", the root stays "/", a trailing slash is dropped, and an
 * empty path gives ".".
 */
#include "platform/FolderSync.h"

#include <gtest/gtest.h>

#include <string>

TEST(FolderSync, FolderOfAPath) {
    const struct {
        std::string path;
        std::string folder;
    } cases[] = {
        {"Saltaro.ini", "."},   {"/Saltaro.ini", "/"}, {"/a/b/Saltaro.ini", "/a/b"},
        {"a/Saltaro.ini", "a"}, {"/a/b/", "/a/b"},     {"", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderSync::FolderOf(c.path), c.folder) << c.path;
    }
}
