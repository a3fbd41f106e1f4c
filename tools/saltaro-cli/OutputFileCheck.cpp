/*
 * Decides, before anything is written, whether a path can become an output file, using stat and
 * faccessat with the effective ids. An existing entry that is not a folder must be writable. A
 * missing file needs its containing folder to exist, be a folder, and allow writing and searching.
 */
#include "tools/saltaro-cli/OutputFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string FolderOf(const std::string& path) {
    // Only the last slash counts: "out.csv" gives ".", "/out.csv" gives "/", and "a/b/out.csv"
    // gives "a/b".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Writable(const std::string& path, int mode, std::string& problem) {
    if (::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) != 0) {
        problem = path + " is not writable: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool OutputFileCheck::CanCreate(const std::string& path, std::string& problem) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            problem = path + " is a folder";
            return false;
        }
        return Writable(path, W_OK, problem);
    }
    // Any stat error other than a missing file is reported with its system message.
    if (errno != ENOENT) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &status) != 0) {
        problem = "the folder " + folder + " does not exist";
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        problem = folder + " is not a folder";
        return false;
    }
    return Writable(folder, W_OK | X_OK, problem);
}
