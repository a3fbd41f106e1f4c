/*
 * Keeps the lock's descriptor in m_fd, which alone marks the lock as held; Release drops the lock
 * by closing that descriptor.
 */
#include "platform/ExclusiveFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

ExclusiveFileLock::Result ExclusiveFileLock::TryAcquire(const std::string& path, int& error) {
    error = 0;
    if (m_fd >= 0) {
        return Result::kAcquired;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = errno;
        return Result::kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        // EWOULDBLOCK means another open of the file holds the lock; any other errno is a real
        // failure.
        return error == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kFailed;
    }
    m_fd = fd;
    return Result::kAcquired;
}

void ExclusiveFileLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
