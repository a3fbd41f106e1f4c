#include "device/CommPort.h"

#include <algorithm>
#include <cerrno>

#include "device/CommOverlapped.h"

namespace {
// How often a draining write looks for a cancel request while the queue stays full.
constexpr int kDrainPollMs = 10;
}  // namespace

CommPort::CommPort(ITtyDevice& tty, int fd) : m_tty(tty), m_fd(fd) {}

CommPort::~CommPort() {
    CancelWrite();
}

void CommPort::SetInputOptions(const TtyInputDecoder::Options& options) {
    std::lock_guard lock(m_decoderMutex);
    m_decoder = TtyInputDecoder(options);
}

int CommPort::StartWatch(std::uint32_t& eventMask, CommOverlapped& record) {
    std::lock_guard lock(m_watchMutex);
    if (m_hungUp.load()) {
        return EIO;
    }
    const std::uint32_t due = m_dueEvents & m_watchedEvents.load();
    m_dueEvents = 0;
    if (due != 0) {
        eventMask = due;
        record.Complete(0, 0);
        return 0;
    }
    eventMask = 0;
    m_watchRecord = &record;
    m_watchMask = &eventMask;
    record.MarkPending();
    return EINPROGRESS;
}

void CommPort::FireWatch(std::uint32_t events) {
    std::lock_guard lock(m_watchMutex);
    if (m_watchRecord == nullptr || !m_watchRecord->IsPending()) {
        m_dueEvents |= events;
        return;
    }
    *m_watchMask = events;
    m_watchRecord->Complete(0, 0);
    m_watchRecord = nullptr;
    m_watchMask = nullptr;
}

// A hang-up ends the watch whatever it was set to look for: the line is gone for good.
void CommPort::MarkHungUp() {
    if (!m_hungUp.exchange(true)) {
        FireWatch(0);
    }
}

void CommPort::PollLineEvents() {
    // The wait that found the unread input saw the line alive; a hang-up since fails the read.
    if (m_inputSeen.load()) {
        return;
    }
    TtyReadiness ready;
    if (m_tty.Poll(m_fd, true, false, 0, ready) == 0 && ready.hungUp) {
        MarkHungUp();
    }
}

int CommPort::ReadRaw(std::uint8_t* raw, std::size_t capacity, std::size_t& got) {
    const int error = m_tty.Read(m_fd, raw, capacity, got);
    if (error == EAGAIN || error == EWOULDBLOCK) {
        got = 0;
        return 0;
    }
    // A read of 0 bytes is no end of file here: raw mode returns at once with what is there.
    if (error == EIO) {
        MarkHungUp();
        return EIO;
    }
    return error;
}

bool CommPort::InputPending() {
    if (m_hungUp.load() || m_inputSeen.load()) {
        return true;
    }
    TtyReadiness ready;
    if (m_tty.Poll(m_fd, true, false, 0, ready) != 0) {
        return true;
    }
    return ready.readable || ready.hungUp;
}

int CommPort::ReadAvailable(std::uint8_t* buffer, std::size_t capacity, std::uint32_t& count) {
    count = 0;
    if (m_hungUp.load()) {
        return EIO;
    }
    // Input the last wait saw is read without asking again: a poll would only say so, a system
    // call per edge on a time-critical thread. Only this thread reads, so the input is still
    // there (a flush in between leaves the read empty).
    if (!m_inputSeen.exchange(false)) {
        TtyReadiness ready;
        if (const int error = m_tty.Poll(m_fd, true, false, m_readTimeoutMs.load(), ready)) {
            return error;
        }
        if (ready.hungUp) {
            MarkHungUp();
            return EIO;
        }
        if (!ready.readable) {
            return 0;
        }
    }
    // Called about once a millisecond on a time-critical thread: no allocation.
    std::uint8_t raw[kMaxReadBytes];
    std::size_t limit = std::min(capacity, kMaxReadBytes);
    {
        // A mark left over from the last read can come out as two bytes: leave room for it.
        std::lock_guard lock(m_decoderMutex);
        if (m_decoder.HasPendingMark() && limit > 0) {
            --limit;
        }
    }
    if (limit == 0) {
        return 0;
    }
    std::size_t got = 0;
    if (const int error = ReadRaw(raw, limit, got)) {
        return error;
    }
    if (got == limit) {
        m_inputSeen.store(true);  // a full read may have left more behind
    }
    TtyInputDecoder::Result decoded;
    {
        std::lock_guard lock(m_decoderMutex);
        decoded = m_decoder.Decode(raw, got, buffer);
    }
    count = static_cast<std::uint32_t>(decoded.length);
    if (decoded.breakSeen && (m_watchedEvents.load() & kEventBreak) != 0) {
        FireWatch(kEventBreak);
    }
    return 0;
}

int CommPort::WaitForInput(int wakeFd, int timeoutMs, bool& woken) {
    woken = false;
    if (m_hungUp.load()) {
        return EIO;
    }
    // The tty announces input once: what a wait found and no read has taken yet is not waited
    // for again.
    if (m_inputSeen.load()) {
        return 0;
    }
    TtyReadiness ready;
    if (const int error = m_tty.WaitForInput(m_fd, wakeFd, timeoutMs, ready)) {
        return error;
    }
    woken = ready.woken;
    m_inputSeen.store(ready.readable);
    if (ready.hungUp) {
        MarkHungUp();
    }
    return 0;
}

int CommPort::StartWrite(const std::uint8_t* buffer, std::size_t length, std::uint32_t& count,
                         CommOverlapped& record) {
    count = 0;
    if (m_writer.joinable()) {
        m_writer.join();
    }
    if (m_hungUp.load()) {
        return EIO;
    }
    std::size_t written = 0;
    int error = m_tty.Write(m_fd, buffer, length, written);
    if (error == EAGAIN || error == EWOULDBLOCK) {
        error = 0;
        written = 0;
    }
    if (error != 0) {
        if (error == EIO) {
            MarkHungUp();
        }
        return error;
    }
    count = static_cast<std::uint32_t>(written);
    if (written == length) {
        record.Complete(count, 0);
        return 0;
    }
    // The queue is full: the rest goes out in the background, from a copy, so the caller's
    // buffer is free at once.
    record.MarkPending();
    m_cancelWrite.store(false);
    m_writer =
        std::thread(&CommPort::DrainWrite, this,
                    std::vector<std::uint8_t>(buffer + written, buffer + length), count, &record);
    return EINPROGRESS;
}

void CommPort::DrainWrite(std::vector<std::uint8_t> rest, std::uint32_t sent,
                          CommOverlapped* record) {
    std::size_t offset = 0;
    while (offset < rest.size()) {
        if (m_cancelWrite.load()) {
            record->Complete(sent, ECANCELED);
            return;
        }
        TtyReadiness ready;
        int error = m_tty.Poll(m_fd, false, true, kDrainPollMs, ready);
        if (error == 0 && ready.hungUp) {
            error = EIO;
        }
        std::size_t written = 0;
        if (error == 0 && ready.writable) {
            error = m_tty.Write(m_fd, rest.data() + offset, rest.size() - offset, written);
            if (error == EAGAIN || error == EWOULDBLOCK) {
                error = 0;
            }
        }
        if (error != 0) {
            if (error == EIO) {
                MarkHungUp();
            }
            record->Complete(sent, error);
            return;
        }
        offset += written;
        sent += static_cast<std::uint32_t>(written);
    }
    record->Complete(sent, 0);
}

void CommPort::CancelWrite() {
    m_cancelWrite.store(true);
    if (m_writer.joinable()) {
        m_writer.join();
    }
}

int CommPort::Flush() {
    CancelWrite();
    {
        std::lock_guard lock(m_decoderMutex);
        m_decoder.Reset();
    }
    return m_tty.Flush(m_fd);
}
