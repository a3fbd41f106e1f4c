#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ITtyDevice.h"
#include "platform/TtyInputDecoder.h"

class CommOverlapped;

// What a serial port handle stands for on Linux: the open tty and the driver-side state that
// Windows keeps for an overlapped port (time-outs, the watched line events, the pending watch and
// a write that is still draining).
class CommPort {
public:
    CommPort(ITtyDevice& tty, int fd);
    ~CommPort();
    CommPort(const CommPort&) = delete;
    CommPort& operator=(const CommPort&) = delete;

    int Fd() const { return m_fd; }
    ITtyDevice& Tty() { return m_tty; }

    void SetInputOptions(const TtyInputDecoder::Options& options);
    void SetReadTimeoutMs(int ms) { m_readTimeoutMs.store(ms); }
    void SetWatchedEvents(std::uint32_t mask) { m_watchedEvents.store(mask); }

    // Arms the watch; 0 when a watched event was already due (the watch completed at once),
    // EINPROGRESS when it is pending, or an errno value.
    int StartWatch(std::uint32_t& eventMask, CommOverlapped& record);
    // Looks (without waiting) for a hang-up and completes the watch when one happened.
    void PollLineEvents();

    // Looks without waiting whether a read would find something: input, a hang-up, or a poll
    // that fails (the read then reports it).
    bool InputPending();
    // Waits at most the read time-out for input, then takes what is buffered (at most
    // capacity bytes); 0 or an errno value (EIO after a hang-up).
    int ReadAvailable(std::uint8_t* buffer, std::size_t capacity, std::uint32_t& count);
    // Sleeps until input arrives, the line hangs up or wakeFd is signalled (at most timeoutMs,
    // -1: without limit); a hang-up completes the watch. Returns at once after a hang-up.
    int WaitForInput(int wakeFd, int timeoutMs, bool& woken);
    // Queues the bytes; 0 when all went at once, EINPROGRESS when the rest drains in the
    // background and completes record, or an errno value.
    int StartWrite(const std::uint8_t* buffer, std::size_t length, std::uint32_t& count,
                   CommOverlapped& record);
    // Aborts a draining write (its record completes with ECANCELED).
    void CancelWrite();
    int Flush();
    bool HungUp() const { return m_hungUp.load(); }

    static constexpr std::uint32_t kEventBreak = 0x0040;
    static constexpr std::size_t kMaxReadBytes = 128;

private:
    void FireWatch(std::uint32_t events);
    void MarkHungUp();
    void DrainWrite(std::vector<std::uint8_t> rest, std::uint32_t sent, CommOverlapped* record);
    int ReadRaw(std::uint8_t* raw, std::size_t capacity, std::size_t& got);

    ITtyDevice& m_tty;
    const int m_fd;
    std::atomic<int> m_readTimeoutMs{1};
    std::atomic<std::uint32_t> m_watchedEvents{0};
    std::atomic<bool> m_hungUp{false};
    // The last wait found input that no read has taken yet.
    std::atomic<bool> m_inputSeen{false};

    std::mutex m_watchMutex;
    CommOverlapped* m_watchRecord = nullptr;
    std::uint32_t* m_watchMask = nullptr;
    std::uint32_t m_dueEvents = 0;

    std::mutex m_decoderMutex;
    TtyInputDecoder m_decoder;

    std::thread m_writer;
    std::atomic<bool> m_cancelWrite{false};
};
