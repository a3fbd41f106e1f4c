/*
 * Implements an in-memory tty for the ITtyDevice calls. A test scripts input, breaks, hang-ups,
 * output room and per-call failures, while the port under test opens, polls, reads and writes from
 * its own threads. All state is guarded by one mutex. The script calls that add input, hang up, or
 * change or drain the output queue notify m_changed after releasing the lock, which wakes a
 * waiting Poll or WaitForInput. Read consumes input from the front, and Write appends to an output
 * queue bounded by a capacity; TakeOutput empties that queue. Most calls return a failure set by
 * FailCall before doing anything else, but Close and GetLineSettings do their work first and then
 * return it.
 */
#include "tests/support/FakeTty.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>

// A 0xFF data byte is queued twice, so feeding the single byte 0xFF leaves two bytes that a reader
// undoing the marking turns back into one.
void FakeTty::FeedInput(std::string_view bytes) {
    {
        std::lock_guard lock(m_mutex);
        for (const char byte : bytes) {
            m_input += byte;
            if (static_cast<std::uint8_t>(byte) == 0xFF) {
                m_input += byte;
            }
        }
    }
    m_changed.notify_all();
}

void FakeTty::FeedRawInput(std::string_view bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_input += bytes;
    }
    m_changed.notify_all();
}

void FakeTty::SendBreak() {
    {
        std::lock_guard lock(m_mutex);
        // The length 3 is needed because the literal holds NUL bytes, and an append of a plain C
        // string would stop at the first of them.
        m_input.append("\xFF\0\0", 3);
    }
    m_changed.notify_all();
}

void FakeTty::HangUp() {
    {
        std::lock_guard lock(m_mutex);
        m_hungUp = true;
        // A hang-up discards pending input; after it Read returns 0 with nothing read, and Write
        // fails with EIO.
        m_input.clear();
    }
    m_changed.notify_all();
}

void FakeTty::FailCall(Call call, int error) {
    std::lock_guard lock(m_mutex);
    // A stored error of 0 reads as success, because callers only act on a nonzero Failure result.
    m_failures[call] = error;
}

void FakeTty::SetOutputCapacity(std::size_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_outputCapacity = bytes;
    }
    m_changed.notify_all();
}

std::string FakeTty::TakeOutput() {
    std::string output;
    {
        std::lock_guard lock(m_mutex);
        // The swap empties the queue while the lock is held; the notify then wakes any Poll that
        // is waiting for write room.
        output.swap(m_output);
    }
    m_changed.notify_all();
    return output;
}

bool FakeTty::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

int FakeTty::OpenCount() const {
    std::lock_guard lock(m_mutex);
    return m_openCount;
}

std::string FakeTty::LastPath() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

TtyLineSettings FakeTty::LineSettings() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

bool FakeTty::Rts() const {
    std::lock_guard lock(m_mutex);
    return m_rts;
}

bool FakeTty::Dtr() const {
    std::lock_guard lock(m_mutex);
    return m_dtr;
}

int FakeTty::FlushCount() const {
    std::lock_guard lock(m_mutex);
    return m_flushCount;
}

int FakeTty::Failure(Call call) const {
    // Callers hold m_mutex when they call this; it takes no lock of its own.
    const auto found = m_failures.find(call);
    return found == m_failures.end() ? 0 : found->second;
}

int FakeTty::Open(const std::string& path, int& fd) {
    std::lock_guard lock(m_mutex);
    // fd is set to -1 and the path is recorded even when the open then fails.
    fd = -1;
    m_path = path;
    if (const int error = Failure(Call::Open)) {
        return error;
    }
    // Opening a second time while the port is open returns EBUSY.
    if (m_open) {
        return EBUSY;
    }
    m_open = true;
    ++m_openCount;
    fd = kFd;
    return 0;
}

int FakeTty::Close(int fd) {
    std::lock_guard lock(m_mutex);
    // A wrong descriptor, or a port that is already closed, gives EBADF. Otherwise the port is
    // closed even when a Close failure is scripted.
    if (!m_open || fd != kFd) {
        return EBADF;
    }
    m_open = false;
    return Failure(Call::Close);
}

int FakeTty::GetLineSettings(int /*fd*/, TtyLineSettings& settings) {
    std::lock_guard lock(m_mutex);
    settings = m_settings;
    return Failure(Call::GetLineSettings);
}

int FakeTty::SetLineSettings(int /*fd*/, const TtyLineSettings& settings) {
    std::lock_guard lock(m_mutex);
    if (const int error = Failure(Call::SetLineSettings)) {
        return error;
    }
    m_settings = settings;
    return 0;
}

int FakeTty::SetModemLines(int /*fd*/, bool rts, bool dtr) {
    std::lock_guard lock(m_mutex);
    if (const int error = Failure(Call::SetModemLines)) {
        return error;
    }
    m_rts = rts;
    m_dtr = dtr;
    return 0;
}

int FakeTty::Flush(int /*fd*/) {
    std::lock_guard lock(m_mutex);
    if (const int error = Failure(Call::Flush)) {
        return error;
    }
    ++m_flushCount;
    // Flush discards pending input and leaves the output queue untouched.
    m_input.clear();
    return 0;
}

bool FakeTty::Ready(bool wantRead, bool wantWrite) const {
    // This is the wait predicate and is called with the lock held; a hang-up counts as ready
    // whatever was asked for.
    return m_hungUp || (wantRead && !m_input.empty()) ||
           (wantWrite && m_output.size() < m_outputCapacity);
}

int FakeTty::TimedOutPolls() const {
    std::lock_guard lock(m_mutex);
    return m_timedOutPolls;
}

int FakeTty::Polls() const {
    std::lock_guard lock(m_mutex);
    return m_polls;
}

int FakeTty::Poll(int /*fd*/, bool wantRead, bool wantWrite, int timeoutMs, TtyReadiness& ready) {
    std::unique_lock lock(m_mutex);
    ++m_polls;
    if (const int error = Failure(Call::Poll)) {
        return error;
    }
    // wait_for returns false only when the time runs out with nothing ready. A zero or negative
    // time-out is a plain check and is not counted. For example, a wait of 100 ms for reading with
    // no input counts one timed-out poll and returns 0 with readable false.
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return Ready(wantRead, wantWrite); }) &&
        timeoutMs > 0) {
        ++m_timedOutPolls;
    }
    ready.readable = m_hungUp || (wantRead && !m_input.empty());
    ready.writable = wantWrite && m_output.size() < m_outputCapacity;
    ready.hungUp = m_hungUp;
    return 0;
}

namespace {

// This is a zero-time-out poll of a real descriptor; a negative fd is treated as not readable.
bool IsReadable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace

// The wake-up descriptor is a real one that the fake cannot be told about: it looks at it
// every millisecond while it waits.
int FakeTty::WaitForInput(int /*fd*/, int wakeFd, int timeoutMs, TtyReadiness& ready) {
    constexpr std::chrono::milliseconds kSlice{1};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(m_mutex);
    ready = {};
    // Each round checks the scripted failure, the input and the wake descriptor, then waits at
    // most 1 ms, because a write to wakeFd sends no notify to m_changed. A negative timeout keeps
    // waiting in 1 ms slices with no end. When the deadline passes, the call returns 0 with every
    // flag false.
    for (;;) {
        if (const int error = Failure(Call::Poll)) {
            return error;
        }
        ready.readable = m_hungUp || !m_input.empty();
        ready.hungUp = m_hungUp;
        ready.woken = IsReadable(wakeFd);
        if (ready.readable || ready.woken) {
            return 0;
        }
        const auto now = std::chrono::steady_clock::now();
        if (timeoutMs >= 0 && now >= deadline) {
            return 0;
        }
        const auto until = timeoutMs >= 0 ? std::min(deadline, now + kSlice) : now + kSlice;
        m_changed.wait_until(lock, until);
    }
}

int FakeTty::Read(int /*fd*/, std::uint8_t* buffer, std::size_t length, std::size_t& got) {
    std::lock_guard lock(m_mutex);
    got = 0;
    if (const int error = Failure(Call::Read)) {
        return error;
    }
    if (m_hungUp) {
        return 0;
    }
    if (m_input.empty()) {
        return EAGAIN;
    }
    // Input is drained from the front: with 5 bytes queued and a length of 3, got is 3 and 2 bytes
    // remain.
    got = std::min(length, m_input.size());
    std::memcpy(buffer, m_input.data(), got);
    m_input.erase(0, got);
    return 0;
}

int FakeTty::Write(int /*fd*/, const std::uint8_t* buffer, std::size_t length,
                   std::size_t& written) {
    std::lock_guard lock(m_mutex);
    written = 0;
    if (const int error = Failure(Call::Write)) {
        return error;
    }
    if (m_hungUp) {
        return EIO;
    }
    // room is worked out without underflow when a lowered capacity is below the queued size. For
    // example, with a capacity of 4, 3 bytes queued and 10 offered, written is 1.
    const std::size_t room =
        m_outputCapacity > m_output.size() ? m_outputCapacity - m_output.size() : 0;
    if (room == 0) {
        return EAGAIN;
    }
    written = std::min(length, room);
    m_output.append(reinterpret_cast<const char*>(buffer), written);
    return 0;
}
