#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// An append-only file whose bytes reach the disk from a thread of its own. Append is one write
// into the page cache on the caller's thread: that alone survives a killed process. RequestFlush
// only wakes the flush thread, which runs fdatasync, so the caller never waits for the disk.
class JournalFileWriter {
public:
    JournalFileWriter() = default;
    ~JournalFileWriter();
    JournalFileWriter(const JournalFileWriter&) = delete;
    JournalFileWriter& operator=(const JournalFileWriter&) = delete;

    // Creates or empties the file (mode 0600), writes the first bytes and starts the flush thread,
    // which first makes the new file's folder entry durable. False with errno in error.
    bool Create(const std::string& path, const std::string& firstBytes, int& error);
    // False once any write has failed (the file then stays as it was; later calls fail too).
    bool Append(const void* data, std::size_t size);
    void RequestFlush();
    // Ends the flush thread and closes the file; with sync, after one last fdatasync.
    void Close(bool sync);

    bool IsOpen() const { return m_fd >= 0; }
    int LastError() const { return m_error; }
    // Completed fdatasync calls; for tests and measurements.
    std::uint64_t FlushCount() const { return m_flushes.load(); }
    std::thread::id FlushThreadId() const { return m_thread.get_id(); }

private:
    bool WriteAll(const void* data, std::size_t size);
    void FlushLoop(std::string folder);

    int m_fd = -1;
    int m_error = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_flushRequested = false;
    bool m_stop = false;
    std::atomic<std::uint64_t> m_flushes{0};
};
