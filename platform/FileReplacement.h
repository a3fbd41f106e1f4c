#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/FolderSync.h"

// The one way a whole file takes the place of a name, shared by the result and settings files
// (measurement/CTextFileQm) and the PDF report (platform/ReplacingFileWriter): the bytes go to a
// hidden temporary ".<name>.<pid>-<n>.tmp" beside the target, which is synced, closed and renamed
// over it, so the name shows either the previous file or the complete new one. Header-only, so
// measurement/ uses it without linking platform/.
struct FileReplacement {
    static constexpr int kTemporaryNameAttempts = 100;

    // The system calls that complete the temporary file; tests replace them to see a failing
    // sync or close, which no healthy local file system gives on demand.
    struct CompletionCalls {
        int (*sync)(int fd);
        int (*close)(int fd);
    };

    // The file a symbolic link points to (the link stays); the path itself otherwise.
    static std::string ResolvedTarget(const std::string& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            if (char* resolved = ::realpath(path.c_str(), nullptr)) {
                std::string target = resolved;
                std::free(resolved);
                return target;
            }
        }
        return path;
    }

    // Creates the temporary beside target, always a new file (never one that is there, never
    // through a link). It gets the usual mode (0666 less the umask), or takes over the mode and,
    // where allowed, the owner of previous. Temporaries that a killed save left in that folder
    // are removed first. The descriptor, or -1 with errno.
    static int CreateTemporary(const std::string& target, const struct stat* previous,
                               std::string& name) {
        const std::string folder = FolderSync::FolderOf(target);
        RemoveStaleTemporaries(folder);
        const std::size_t slash = target.rfind('/');
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        static std::atomic<unsigned> s_counter{0};
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            name = folder + "/." + base + "." + std::to_string(::getpid()) + "-" +
                   std::to_string(s_counter++) + ".tmp";
            const int fd = ::open(
                name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd >= 0) {
                if (previous != nullptr) {
                    if (::fchown(fd, previous->st_uid, previous->st_gid) != 0) {
                        // Not allowed unless privileged: the new file belongs to the one who saves.
                    }
                    ::fchmod(fd, previous->st_mode & 07777);
                }
                return fd;
            }
            if (errno != EEXIST) {
                return -1;
            }
        }
        errno = EEXIST;
        return -1;
    }

    // Sync, close, rename over target, sync the folder. 0, or the errno of the step that failed
    // (the temporary is then removed and target keeps its previous file). fd is closed either way.
    static int Complete(int fd, const std::string& temporary, const std::string& target,
                        const CompletionCalls* calls = nullptr) {
        const auto sync = calls != nullptr ? calls->sync : ::fsync;
        const auto close = calls != nullptr ? calls->close : ::close;
        int error = sync(fd) == 0 ? 0 : LastError();
        if (close(fd) != 0 && error == 0) {
            error = LastError();
        }
        if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
            error = LastError();
        }
        if (error != 0) {
            ::unlink(temporary.c_str());
            return error;
        }
        FolderSync::Sync(FolderSync::FolderOf(target));
        return 0;
    }

    // The pid in a name of our temporaries (".<name>.<pid>-<n>.tmp"), 0 for any other name.
    static pid_t TemporaryOwner(std::string_view name) {
        constexpr std::string_view kSuffix = ".tmp";
        if (name.size() < 2 + kSuffix.size() || name[0] != '.' ||
            name.substr(name.size() - kSuffix.size()) != kSuffix) {
            return 0;
        }
        name.remove_suffix(kSuffix.size());
        const std::size_t dot = name.rfind('.');
        const std::size_t dash = name.rfind('-');
        if (dot == 0 || dot == std::string_view::npos || dash == std::string_view::npos ||
            dash < dot + 2 || dash + 1 == name.size() || !AllDigits(name.substr(dash + 1)) ||
            !AllDigits(name.substr(dot + 1, dash - dot - 1)) || dash - dot - 1 > 9) {
            return 0;
        }
        return static_cast<pid_t>(std::atol(std::string(name.substr(dot + 1)).c_str()));
    }

    // A save killed half-way leaves its temporary behind; one whose process is gone is nobody's.
    // Only regular files of this user with our naming are touched.
    static void RemoveStaleTemporaries(const std::string& folder) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            return;
        }
        const int dirFd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const pid_t owner = TemporaryOwner(entry->d_name);
            if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) {
                continue;
            }
            struct stat info {};
            if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
                ::unlinkat(dirFd, entry->d_name, 0);
            }
        }
        ::closedir(dir);
    }

private:
    static int LastError() { return errno != 0 ? errno : EIO; }

    static bool AllDigits(std::string_view text) {
        if (text.empty()) {
            return false;
        }
        for (char c : text) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    }
};
