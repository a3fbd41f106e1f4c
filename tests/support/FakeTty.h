#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/ITtyDevice.h"

// A scripted tty for the things a pseudo-terminal cannot do: line breaks, failing system calls,
// a full output queue. Input is delivered as the kernel would with PARMRK set (a 0xFF data byte
// doubled, a break as 0xFF 0x00 0x00). Thread-safe: the port reads and writes from two threads.
class FakeTty : public ITtyDevice {
public:
    enum class Call {
        Open,
        Close,
        GetLineSettings,
        SetLineSettings,
        SetModemLines,
        Flush,
        Poll,
        Read,
        Write
    };

    // Script of the line.
    void FeedInput(std::string_view bytes);
    // Bytes exactly as given, without the marking: for streams a tty should never deliver.
    void FeedRawInput(std::string_view bytes);
    void SendBreak();
    void HangUp();
    // Makes every later call of that kind fail with error (0 lets it succeed again).
    void FailCall(Call call, int error);
    // At most this many written bytes wait in the output queue (unlimited by default).
    void SetOutputCapacity(std::size_t bytes);
    // Takes the bytes written so far out of the output queue, making room.
    std::string TakeOutput();

    // What the port did.
    bool IsOpen() const;
    int OpenCount() const;
    std::string LastPath() const;
    TtyLineSettings LineSettings() const;
    bool Rts() const;
    bool Dtr() const;
    int FlushCount() const;
    // Polls that found nothing and waited out a time-out longer than zero.
    int TimedOutPolls() const;
    // Every poll, waited or not (the waits for input not counted).
    int Polls() const;

    int Open(const std::string& path, int& fd) override;
    int Close(int fd) override;
    int GetLineSettings(int fd, TtyLineSettings& settings) override;
    int SetLineSettings(int fd, const TtyLineSettings& settings) override;
    int SetModemLines(int fd, bool rts, bool dtr) override;
    int Flush(int fd) override;
    int Poll(int fd, bool wantRead, bool wantWrite, int timeoutMs, TtyReadiness& ready) override;
    // Also fails as Poll does (FailCall(Call::Poll, ...)).
    int WaitForInput(int fd, int wakeFd, int timeoutMs, TtyReadiness& ready) override;
    int Read(int fd, std::uint8_t* buffer, std::size_t length, std::size_t& got) override;
    int Write(int fd, const std::uint8_t* buffer, std::size_t length,
              std::size_t& written) override;

    static constexpr int kFd = 42;

private:
    int Failure(Call call) const;
    bool Ready(bool wantRead, bool wantWrite) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<Call, int> m_failures;
    bool m_open = false;
    int m_timedOutPolls = 0;
    int m_polls = 0;
    bool m_hungUp = false;
    int m_openCount = 0;
    int m_flushCount = 0;
    std::string m_path;
    std::string m_input;
    std::string m_output;
    std::size_t m_outputCapacity = static_cast<std::size_t>(-1);
    TtyLineSettings m_settings;
    bool m_rts = false;
    bool m_dtr = false;
};
