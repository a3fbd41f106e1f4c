#pragma once

#include <string>

// An advisory, exclusive flock on a small lock file, held from TryAcquire until Release or
// destruction. The kernel drops it when the process ends, however it ends, so a killed holder
// never leaves a stale lock behind.
class ExclusiveFileLock {
public:
    ExclusiveFileLock() = default;
    ~ExclusiveFileLock() { Release(); }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    enum class Result { kAcquired, kHeldElsewhere, kFailed };

    // Creates the file (mode 0600) if needed and locks it without waiting. kFailed carries errno
    // in error. Acquiring a lock already held by this object succeeds at once.
    Result TryAcquire(const std::string& path, int& error);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
