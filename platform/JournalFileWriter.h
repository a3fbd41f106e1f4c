#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// An append-only file flushed by a thread of its own. Append writes the bytes at once (into the
// page cache, which survives a killed process), so what the caller shows next is already in the
// file; the thread runs fdatasync when asked (which survives a power cut), since a flush can take
// milliseconds. The thread sleeps until a flush is asked for or the file closes.
class JournalFileWriter {
public:
    JournalFileWriter() = default;
    ~JournalFileWriter();
    JournalFileWriter(const JournalFileWriter&) = delete;
    JournalFileWriter& operator=(const JournalFileWriter&) = delete;

    // Creates or empties the file (mode 0600), writes the first bytes and starts the writer
    // thread, which first makes them and the file's folder entry durable. False with errno in
    // error.
    bool Create(const std::string& path, const std::string& firstBytes, int& error);
    // False once a write has failed (later bytes are dropped; the file keeps what it had). Called
    // from one thread only.
    bool Append(const void* data, std::size_t size);
    // The bytes appended so far reach the disk.
    void RequestFlush();
    // Ends the thread and closes the file; with sync (or a flush still asked for), after one last
    // fdatasync.
    void Close(bool sync);

    bool IsOpen() const { return m_fd >= 0; }
    // errno of the first failed write, 0 while none failed.
    int LastError() const { return m_error.load(); }
    // Completed fdatasync calls; for tests and measurements.
    std::uint64_t FlushCount() const { return m_flushes.load(); }
    // Bytes written into the file so far, first bytes included.
    std::uint64_t WrittenBytes() const { return m_written.load(); }
    // Bytes the last completed fdatasync made durable (several requests may share one).
    std::uint64_t SyncedBytes() const { return m_synced.load(); }
    std::thread::id WriterThreadId() const { return m_thread.get_id(); }

private:
    bool WriteAll(const char* data, std::size_t size);
    void WriterLoop(std::string folder);

    int m_fd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_flushRequested = false;
    bool m_stop = false;
    bool m_syncAtStop = false;
    std::atomic<int> m_error{0};
    std::atomic<std::uint64_t> m_flushes{0};
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_synced{0};
};
