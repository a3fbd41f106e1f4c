#include "platform/JournalFileWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/FolderSync.h"

namespace {

constexpr int kWriterNice = 10;
// fdatasync's disk and journal work shows in the other threads' slowest moments, whatever core it
// runs on. A person's rebound jump lasts well over 150 ms, so flushing at most every 50 ms still
// makes each completed jump durable before the next one completes.
constexpr std::chrono::milliseconds kMinFlushSpacing{50};

}  // namespace

JournalFileWriter::~JournalFileWriter() {
    Close(false);
}

bool JournalFileWriter::Create(const std::string& path, const std::string& firstBytes, int& error) {
    Close(false);
    error = 0;
    m_error = 0;
    m_written = 0;
    m_synced = 0;
    // Without blocking: a FIFO put in its place must not hold the caller in open.
    m_fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    // An older file of that name may have been made readable to others; the journal is not.
    if (m_fd < 0 || ::fchmod(m_fd, 0600) != 0 || !WriteAll(firstBytes.data(), firstBytes.size())) {
        error = m_fd < 0 || m_error == 0 ? errno : m_error.load();
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        return false;
    }
    m_stop = false;
    m_syncAtStop = false;
    m_flushRequested = true;
    m_thread = std::thread(&JournalFileWriter::WriterLoop, this, FolderSync::FolderOf(path));
    return true;
}

// Written at once, on the caller's thread: an edge is in the page cache (which outlives a killed
// process) before the jump it completes is shown. Only the flush to the disk waits for the thread.
bool JournalFileWriter::Append(const void* data, std::size_t size) {
    if (m_fd < 0 || m_error.load() != 0) {
        return false;
    }
    return WriteAll(static_cast<const char*>(data), size);
}

void JournalFileWriter::RequestFlush() {
    if (m_fd < 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_flushRequested = true;
    }
    m_wake.notify_one();
}

bool JournalFileWriter::WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        m_written += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Asleep until a flush is asked for or the file closes; no timer wakes it while nothing happens.
void JournalFileWriter::WriterLoop(std::string folder) {
    // The flush must not take the core from the thread that asked for it (the reply intake) on a
    // busy machine; it catches up a moment later.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kWriterNice);
    ::pthread_setname_np(::pthread_self(), "journal-writer");
    bool folderSynced = false;
    auto lastFlush = std::chrono::steady_clock::now() - kMinFlushSpacing;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_flushRequested || m_stop; });
        const auto turn = lastFlush + kMinFlushSpacing;
        if (!m_stop && std::chrono::steady_clock::now() < turn) {
            m_wake.wait_until(lock, turn, [&] { return m_stop; });
        }
        const bool stopping = m_stop;
        const bool flush = m_flushRequested || (stopping && m_syncAtStop);
        m_flushRequested = false;
        lock.unlock();
        if (flush) {
            const std::uint64_t written = m_written.load();
            ::fdatasync(m_fd);
            lastFlush = std::chrono::steady_clock::now();
            m_synced = written;
            if (!folderSynced) {
                FolderSync::Sync(folder);
                folderSynced = true;
            }
            m_flushes.fetch_add(1);
        }
        if (stopping) {
            return;
        }
        lock.lock();
    }
}

void JournalFileWriter::Close(bool sync) {
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_syncAtStop = sync;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_flushRequested = false;
}
