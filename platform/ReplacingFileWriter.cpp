#include "platform/ReplacingFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kTemporaryNameAttempts = 100;

int LastSystemError() {
    return errno != 0 ? errno : EIO;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link points to; the path itself otherwise.
std::string ResolvedTarget(const std::string& path) {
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

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written == 0 ? ENOSPC : LastSystemError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A new file gets the usual mode (0666 less the umask); a replaced one keeps its mode.
int CreateTemporary(const std::string& target, const struct stat* previous, std::string& name) {
    static std::atomic<unsigned> s_counter{0};
    const std::string stem = FolderOf(target) + "/." + BaseOf(target) + ".";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = stem + std::to_string(::getpid()) + "-" + std::to_string(s_counter++) + ".tmp";
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            if (previous != nullptr) {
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

ReplacingFileWriter::Result Failed(ReplacingFileWriter::Step step, int systemError) {
    return {step, systemError};
}

ReplacingFileWriter::Result WriteInPlace(const std::string& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return Failed(ReplacingFileWriter::Step::kCreate, LastSystemError());
    }
    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) {
        error = LastSystemError();
    }
    return error == 0 ? ReplacingFileWriter::Result{}
                      : Failed(ReplacingFileWriter::Step::kWrite, error);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

ReplacingFileWriter::Result ReplacingFileWriter::Write(const std::string& path,
                                                       std::string_view bytes) {
    if (path.empty()) {
        return Failed(Step::kCreate, ENOENT);
    }
    const std::string target = ResolvedTarget(path);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        return Failed(Step::kCreate, LastSystemError());
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return WriteInPlace(target, bytes);
    }
    std::string temporary;
    const int fd = CreateTemporary(target, exists ? &info : nullptr, temporary);
    if (fd < 0) {
        return Failed(Step::kCreate, LastSystemError());
    }
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) {
        error = LastSystemError();
    }
    if (::close(fd) != 0 && error == 0) {
        error = LastSystemError();
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = LastSystemError();
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Failed(Step::kWrite, error);
    }
    SyncFolder(FolderOf(target));
    return {};
}
