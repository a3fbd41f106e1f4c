#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "device/CCommBasis.h"
#include "device/CommOverlapped.h"
#include "platform/ManualResetEvent.h"
#include "platform/WakeUpSignal.h"

// The port the device link works with: owns the handle and three events, opens in a fixed
// sequence that ends with a pending watch for a line break (which also fires on a hang-up), reads
// with a bounded wait, writes without waiting, and refuses reads and writes once the watch has
// fired until the port is closed and opened again.
class CCommQm : public CCommBasis {
public:
    static constexpr int kErrPortRange = -51;
    static constexpr int kErrAlreadyOpen = -52;
    static constexpr int kErrTimeoutSetting = -53;
    static constexpr int kErrNotOpen = -54;
    static constexpr int kErrZeroLength = -55;
    static constexpr int kErrReadArea = -56;
    static constexpr int kErrEventCreate = -58;
    static constexpr int kErrTimeout = -59;
    static constexpr int kErrEvBreak = -64;
    static constexpr int kErrEvCts = -65;
    static constexpr int kErrEvDsr = -66;
    static constexpr int kErrEvErr = -67;
    static constexpr int kErrEvRing = -68;
    static constexpr int kErrEvRlsd = -69;
    static constexpr int kErrEvRxChar = -70;
    static constexpr int kErrEvRxFlag = -71;
    static constexpr int kErrEvTxEmpty = -72;

    static constexpr std::uint32_t EV_RXCHAR = 0x0001;
    static constexpr std::uint32_t EV_RXFLAG = 0x0002;
    static constexpr std::uint32_t EV_TXEMPTY = 0x0004;
    static constexpr std::uint32_t EV_CTS = 0x0008;
    static constexpr std::uint32_t EV_DSR = 0x0010;
    static constexpr std::uint32_t EV_RLSD = 0x0020;
    static constexpr std::uint32_t EV_BREAK = 0x0040;
    static constexpr std::uint32_t EV_ERR = 0x0080;
    static constexpr std::uint32_t EV_RING = 0x0100;

    // Code of a read or write after the watch fired on a hang-up (the watch reports no event
    // bit then): the errno a Linux tty gives once its other side is gone.
    static constexpr int kErrHangUp = 5;  // EIO
    // How long Write waits for the previous transfer to drain before giving up.
    static constexpr int kPreviousWriteWaitMs = 2000;
    static constexpr std::uint32_t kReadWaitMs = 100;

    CCommQm();
    explicit CCommQm(ITtyDevice& tty);
    ~CCommQm() override;

    int Open(int port);
    int Close();
    // buffer holds kReadBlockSize (128) bytes.
    int Read(char* buffer, std::uint32_t& count);
    // Returns once the transfer has started; the bytes are copied, so buffer is free at once.
    int Write(std::uint32_t length, const char* buffer, std::uint32_t& count);
    // True only when the port is open and well and nothing waits to be read: a Read now would
    // only wait out its time-out and return nothing.
    bool ReadWouldWait();
    // True while the watch is still pending; otherwise mask receives what it reported.
    bool CheckError(std::uint32_t& mask);
    int GetEvErrorNo(std::uint32_t mask);
    // The reader sleeps in poll on the port and a wake-up descriptor instead of calling Read
    // every millisecond; it returns at once when the watch has fired already.
    void WaitForActivity() override;
    void InterruptWait() override;

    bool IsOpen() const { return m_handle != nullptr; }
    std::uint32_t ReadWaitMs() const { return m_readWaitMs; }

private:
    struct EventSlot {
        std::unique_ptr<ManualResetEvent> event;
        CommOverlapped record;
    };

    bool CreateEvents();
    void DestroyEvents();
    int AbandonOpen(const char* failedStep, int code);
    int StartBreakWatch();
    int FinishRead(std::uint32_t& count);
    int WatchFailureCode(const char* operation, std::uint32_t mask);
    bool WaitForPreviousWrite();
    int TraceCode(const char* operation, int code);

    CommHandle m_handle = nullptr;
    std::uint32_t m_readWaitMs = 0;
    std::uint32_t m_eventMask = 0;
    EventSlot m_watch;
    EventSlot m_read;
    EventSlot m_write;
    WakeUpSignal m_wakeUp;
};
