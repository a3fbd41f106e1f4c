#pragma once

#include <cstdint>
#include <string>

#include "device/CThreadQm_Interface.h"
#include "device/CommDcb.h"

class CommOverlapped;
class CommPort;
class ICommLogSink;
class ITtyDevice;

// A port handle; null while no port is open.
using CommHandle = CommPort*;

// The thin synchronous layer over one serial port: the settings record, open/close, queues,
// time-outs, event mask, and single read, write and event-wait calls that do not wait for the
// operation to finish. Every operation returns 0 or an error code (negative: the tables below
// GetCommErrorText; positive: an errno value) and writes one trace line to the log sink.
class CCommBasis : public CThreadQm_Interface {
public:
    // Code of a read, write or watch that was started and has not finished yet.
    static constexpr int kIoPending = 115;  // EINPROGRESS
    static constexpr std::uint32_t kReadBlockSize = 128;
    static constexpr std::uint32_t kInQueueSize = 8192;
    static constexpr std::uint32_t kOutQueueSize = 2048;

    static constexpr int kErrBaudRate = -1;
    static constexpr int kErrParity = -2;
    static constexpr int kErrByteSize = -3;
    static constexpr int kErrStopBits = -4;
    static constexpr int kErrRtsControl = -5;
    static constexpr int kErrDtrControl = -6;
    static constexpr int kErrPortNumber = -7;
    static constexpr int kErrHandle = -8;

    CCommBasis();
    // Makes its system calls through tty (a fake in tests); tty must outlive the object.
    explicit CCommBasis(ITtyDevice& tty);
    CCommBasis(const CCommBasis&) = delete;
    CCommBasis& operator=(const CCommBasis&) = delete;

    int SetDcbBase(std::uint32_t baudRate, std::uint32_t parity, std::uint32_t byteSize,
                   std::uint32_t stopBits);
    int SetDcbFlow(std::uint32_t rtsControl, std::uint32_t dtrControl, std::uint32_t outxCtsFlow,
                   std::uint32_t outxDsrFlow, std::uint32_t dsrSensitivity);

    int Open(int port, CommHandle& handle);
    int Close(CommHandle handle);
    int SetupBuffer(CommHandle handle);
    int PurgeBuffer(CommHandle handle);
    int SetTimeout(CommHandle handle);
    int SetEventMask(CommHandle handle);
    // The device layer's own WaitEvent() (the reader) stays visible beside this line-event wait.
    using CThreadQm_Interface::WaitEvent;
    int WaitEvent(CommHandle handle, std::uint32_t& eventMask, CommOverlapped& overlapped);
    // buffer holds kReadBlockSize bytes.
    int Read(CommHandle handle, std::uint8_t* buffer, std::uint32_t& count,
             CommOverlapped& overlapped);
    int Write(CommHandle handle, std::uint32_t length, const std::uint8_t* buffer,
              std::uint32_t& count, CommOverlapped& overlapped);

    // Formats "%s[%s]：%s\n" for the log sink; false when no sink is attached.
    bool WriteLog(const std::string& className, const std::string& operation,
                  const std::string& text);

    static bool GetCommErrorText(int code, std::string& text);
    // "Error No. [%d] : %s" with the system's own words for an errno value (for example that
    // the port needs the dialout group); false for codes that are not errno values.
    static bool GetSystemErrorText(int code, std::string& text);

    const CommDcb& Dcb() const { return m_dcb; }
    void SetLogSink(ICommLogSink* sink) { m_logSink = sink; }
    ICommLogSink* LogSink() const { return m_logSink; }

protected:
    // Hang-ups are noticed when the port is next used; the owner of the handle asks here.
    void PollLineEvents(CommHandle handle);
    // Aborts a write that is still draining on the handle.
    void CancelIo(CommHandle handle);
    static std::string FormatErrorText(int code);

    CommDcb m_dcb;
    ICommLogSink* m_logSink = nullptr;
    ITtyDevice& m_tty;

private:
    int TraceSystemResult(const char* operation, int code, const char* failureFormat);
    int CheckHandle(CommHandle handle, const char* operation);
    int ApplySettings(CommHandle handle);
    int ApplyLineSettings(int fd);
};
