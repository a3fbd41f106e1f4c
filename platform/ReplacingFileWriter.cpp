/*
 * Writes a whole buffer to a path by one of two routes. An existing non-regular file is opened and
 * written in place. Anything else goes to a temporary file from FileReplacement, which Complete()
 * then finishes under the resolved target name. Both routes write through WriteAll(), and each
 * failure becomes a Result that names the step and an errno value.
 */
#include "platform/ReplacingFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileReplacement.h"

namespace {

// Never returns 0, so a failed call that left errno at 0 still reads as a failure (EIO).
int LastSystemError() {
    return errno != 0 ? errno : EIO;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that accepts no bytes would loop forever, so it is reported as a full disk.
            return written == 0 ? ENOSPC : LastSystemError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

ReplacingFileWriter::Result Failed(ReplacingFileWriter::Step step, int systemError) {
    return {step, systemError};
}

ReplacingFileWriter::Result WriteInPlace(const std::string& target, std::string_view bytes) {
    // There is no O_CREAT: this route is only taken for a target that stat() found to exist.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return Failed(ReplacingFileWriter::Step::kCreate, LastSystemError());
    }
    int error = WriteAll(fd, bytes);
    // A close error is only reported when the write itself succeeded, so the first cause is the
    // one returned.
    if (::close(fd) != 0 && error == 0) {
        error = LastSystemError();
    }
    return error == 0 ? ReplacingFileWriter::Result{}
                      : Failed(ReplacingFileWriter::Step::kWrite, error);
}

}  // namespace

ReplacingFileWriter::Result ReplacingFileWriter::Write(const std::string& path,
                                                       std::string_view bytes) {
    if (path.empty()) {
        return Failed(Step::kCreate, ENOENT);
    }
    const std::string target = FileReplacement::ResolvedTarget(path);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // ENOENT only means the file is new; any other stat failure stops before anything is created.
    if (!exists && errno != ENOENT) {
        return Failed(Step::kCreate, LastSystemError());
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return WriteInPlace(target, bytes);
    }
    std::string temporary;
    const int fd = FileReplacement::CreateTemporary(target, exists ? &info : nullptr, temporary);
    if (fd < 0) {
        return Failed(Step::kCreate, LastSystemError());
    }
    const int error = WriteAll(fd, bytes);
    if (error != 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return Failed(Step::kWrite, error);
    }
    const int completion = FileReplacement::Complete(fd, temporary, target);
    return completion == 0 ? Result{} : Failed(Step::kWrite, completion);
}
