#include "platform/JournalFileWriter.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/FolderSync.h"

namespace {

constexpr int kWriterNice = 10;
constexpr std::chrono::milliseconds kPollInterval{5};
constexpr std::chrono::seconds kActiveSpell{2};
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
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                  0600);
    // An older file of that name may have been made readable to others; the journal is not.
    if (m_fd < 0 || ::fchmod(m_fd, 0600) != 0 || !WriteAll(firstBytes.data(), firstBytes.size())) {
        error = m_fd < 0 || m_error == 0 ? errno : m_error.load();
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        return false;
    }
    m_pending.clear();
    m_stop = false;
    m_syncAtStop = false;
    m_flushRequested = true;
    m_thread = std::thread(&JournalFileWriter::WriterLoop, this, FolderSync::FolderOf(path));
    return true;
}

bool JournalFileWriter::Append(const void* data, std::size_t size) {
    if (m_fd < 0 || m_error.load() != 0) {
        return false;
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.append(static_cast<const char*>(data), size);
        wake = m_writerIdle;
    }
    if (wake) {
        m_wake.notify_one();
    }
    return true;
}

void JournalFileWriter::RequestFlush() {
    if (m_fd < 0) {
        return;
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_flushRequested = true;
        wake = m_writerIdle;
    }
    if (wake) {
        m_wake.notify_one();
    }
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

void JournalFileWriter::WriterLoop(std::string folder) {
    // Woken for every edge, this thread must not take the core from the thread that woke it
    // (the reply intake) on a busy machine; it catches up a moment later.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kWriterNice);
    bool folderSynced = false;
    std::string batch;
    auto lastWork = std::chrono::steady_clock::now();
    auto lastFlush = lastWork - kMinFlushSpacing;
    const auto flushDue = [&] {
        return m_flushRequested && std::chrono::steady_clock::now() - lastFlush >= kMinFlushSpacing;
    };
    const auto hasWork = [&] { return !m_pending.empty() || flushDue() || m_stop; };
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // While edges come in, look for them every few milliseconds instead of being woken for
        // each; after a quiet spell sleep until woken, so an idle journal costs no CPU.
        if (std::chrono::steady_clock::now() - lastWork < kActiveSpell) {
            m_wake.wait_for(lock, kPollInterval, hasWork);
        } else {
            m_writerIdle = true;
            m_wake.wait(lock, hasWork);
            m_writerIdle = false;
        }
        if (!hasWork()) {
            continue;
        }
        lastWork = std::chrono::steady_clock::now();
        batch.swap(m_pending);
        const bool stopping = m_stop;
        const bool flush = flushDue() || (stopping && (m_syncAtStop || m_flushRequested));
        if (flush) {
            m_flushRequested = false;
        }
        lock.unlock();
        if (!batch.empty() && m_error.load() == 0) {
            WriteAll(batch.data(), batch.size());
        }
        batch.clear();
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
        lock.lock();
        if (stopping && m_pending.empty()) {
            return;
        }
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
    m_pending.clear();
    m_flushRequested = false;
}
