/*
 * Resolves per-user XDG config and state folders. XdgHome takes the environment variable when it
 * is absolute, else HOME or the password database plus a subfolder. ProgramFolderBelow then
 * appends the program's subfolders with a trailing slash. CreateFolderPath walks a path prefix by
 * prefix and creates each missing folder.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (!home.empty()) {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the limit is indeterminate, and 16384 bytes is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void StripTrailingSlashes(std::string& path) {
    // The size check keeps a lone "/" so the root is not reduced to an empty string.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
}

// An XDG base folder: the variable when it holds an absolute path, else the home subfolder.
std::string XdgHome(const char* variable, const char* homeSubfolder) {
    std::string folder = EnvironmentValue(variable);
    // Relative values are invalid by the XDG rules and are ignored.
    if (folder.empty() || folder.front() != '/') {
        const std::string home = HomeFolder();
        if (home.empty()) {
            return {};
        }
        folder = home + homeSubfolder;
    }
    StripTrailingSlashes(folder);
    return folder;
}

std::string ProgramFolderBelow(const std::string& base) {
    if (base.empty()) {
        return {};
    }
    // A base of "/" is replaced by an empty string so the result starts with one slash rather than
    // "//".
    return (base == "/" ? std::string() : base) + "/Veltrax/Saltaro/";
}

}  // namespace

std::string UserFolders::ConfigHome() {
    return XdgHome("XDG_CONFIG_HOME", "/.config");
}

std::string UserFolders::SettingsFolder() {
    return ProgramFolderBelow(ConfigHome());
}

std::string UserFolders::StateHome() {
    return XdgHome("XDG_STATE_HOME", "/.local/state");
}

std::string UserFolders::StateFolder() {
    return ProgramFolderBelow(StateHome());
}

bool UserFolders::CreateFolderPath(const std::string& path, int& error) {
    error = 0;
    if (path.empty()) {
        error = ENOENT;
        return false;
    }
    std::string::size_type position = 0;
    while (position != std::string::npos) {
        // Searching from position + 1 skips a leading slash, so the first prefix of "/a/b" is
        // "/a". When no slash remains, npos makes substr take the whole path and also ends the
        // loop after this pass.
        position = path.find('/', position + 1);
        const std::string prefix = path.substr(0, position);
        if (prefix.empty() || IsFolder(prefix)) {
            continue;
        }
        // EEXIST is tolerated because the folder may appear between the IsFolder check and mkdir;
        // the final IsFolder decides whether the path really is a folder.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    if (!IsFolder(path)) {
        error = ENOTDIR;
        return false;
    }
    return true;
}
