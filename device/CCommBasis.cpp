/*
 * Implements the serial-port layer on Linux through an ITtyDevice. SetDcbBase and SetDcbFlow fill
 * a Windows-style settings record (m_dcb), and Open maps it onto the tty line settings, modem
 * lines and input decoding of a new CommPort. Every other call checks the handle and delegates to
 * CommPort, turning the result into a return code and one trace line through WriteLog. Codes are 0
 * or negative for the two text tables and positive for errno values, and GetCommErrorText and
 * FormatErrorText turn them into messages. Settings must be made before Open, since Open applies
 * only what m_dcb holds at that moment.
 */
#include "device/CCommBasis.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "device/CommOverlapped.h"
#include "device/CommPort.h"
#include "device/ICommLogSink.h"
#include "platform/ErrorNumberText.h"
#include "platform/PosixTty.h"
#include "platform/SerialPortPaths.h"
#include "platform/UserText.h"

namespace {

constexpr const char* kClassName = "CCommBasis";
// Logged in place of a message whenever an operation returns 0.
constexpr const char* kSuccessText = "成功";

// SetDcbBase accepts a baud rate only when it equals one of these 17 values exactly; a nearby
// value such as 9601 is rejected.
constexpr std::array<std::uint32_t, 17> kBaudRates{110,    300,    600,    1200,   2400,   4800,
                                                   9600,   14400,  19200,  38400,  56000,  57600,
                                                   115200, 128000, 256000, 500000, 1000000};

// Read time-outs of the port: at most 1 ms for a whole read; the 20 ms gap limit between bytes
// can never end a read earlier, so only the total applies on Linux.
constexpr int kReadTotalTimeoutConstantMs = 1;

struct ErrorEntry {
    int code;
    const char* text;
};

// Texts of the settings and handle codes 0 to -8, matching the kErr constants of the header.
constexpr std::array<ErrorEntry, 9> kCommBasisErrors{{
    {0, USER_TEXT_NOOP("CCommBasis", "エラーはありません。")},
    {-1, USER_TEXT_NOOP("CCommBasis", "ボーレートの設定値が正しくありません。")},
    {-2, USER_TEXT_NOOP("CCommBasis", "パリティチェック方法の設定値が正しくありません。")},
    {-3, USER_TEXT_NOOP("CCommBasis", "転送バイト当りの受信ビットが正しくありません。")},
    {-4, USER_TEXT_NOOP("CCommBasis", "ストップビット数の設定値が正しくありません。")},
    {-5, USER_TEXT_NOOP("CCommBasis", "RTS フロー制御の設定値が正しくありません。")},
    {-6, USER_TEXT_NOOP("CCommBasis", "DTR フロー制御の設定値が正しくありません。")},
    {-7, USER_TEXT_NOOP("CCommBasis", "ポート番号の設定値が正しくありません。")},
    {-8, USER_TEXT_NOOP("CCommBasis", "ハンドルの値が正しくありません。")},
}};

// Texts of codes -51 to -72. Nothing in this file produces these codes, but GetCommErrorText and
// FormatErrorText still resolve them.
constexpr std::array<ErrorEntry, 22> kCommQmErrors{{
    {-51, USER_TEXT_NOOP("CCommBasis", "ポート番号が１～９６の範囲外です。")},
    {-52, USER_TEXT_NOOP("CCommBasis", "指定ポートは既にオープンされています。")},
    {-53, USER_TEXT_NOOP("CCommBasis", "タイムアウト時間(msec) の設定値が正しくありません。")},
    {-54, USER_TEXT_NOOP("CCommBasis", "指定ポートはオープンされていません。")},
    {-55, USER_TEXT_NOOP("CCommBasis", "１文字指定読み込みで文字長が０でした。")},
    {-56, USER_TEXT_NOOP("CCommBasis", "読み込み領域が足りなくなりました。")},
    {-57, USER_TEXT_NOOP("CCommBasis", "ダミー０")},
    {-58, USER_TEXT_NOOP("CCommBasis", "イベントハンドルを生成できませんでした。")},
    {-59, USER_TEXT_NOOP("CCommBasis", "タイムアウトが発生しました。")},
    {-60, USER_TEXT_NOOP("CCommBasis", "ダミー１")},
    {-61, USER_TEXT_NOOP("CCommBasis", "ダミー２")},
    {-62, USER_TEXT_NOOP("CCommBasis", "ダミー３")},
    {-63, USER_TEXT_NOOP("CCommBasis", "ダミー４")},
    {-64, USER_TEXT_NOOP("CCommBasis", "入力上でブレークを検出しました。[EV_BREAK]")},
    {-65, USER_TEXT_NOOP("CCommBasis", "CTS（ 送信可）信号の状態が変わりました。[EV_CTS]")},
    {-66,
     USER_TEXT_NOOP("CCommBasis", "DSR（ データセットレディ）信号の状態が変わりました。[EV_DSR]")},
    {-67, USER_TEXT_NOOP("CCommBasis",
                         "回線状態エラーが発生したとき。回線状態エラーには、CE_FRAME、CE_OVERRUN、"
                         "CE_RXPARITY があります。[EV_ERR]")},
    {-68, USER_TEXT_NOOP("CCommBasis", "呼び出し信号を検出しました。[EV_RING]")},
    {-69, USER_TEXT_NOOP("CCommBasis",
                         "RLSD(=CD)（ 受信線信号検出）信号の状態が変わりました。[EV_RLSD]")},
    {-70, USER_TEXT_NOOP("CCommBasis", "1 文字受信し、入力バッファに入れました。[EV_RXCHAR]")},
    {-71,
     USER_TEXT_NOOP("CCommBasis", "イベント文字を受信し、入力バッファに入れました。[EV_RXFLAG]")},
    {-72, USER_TEXT_NOOP("CCommBasis", "出力バッファの最後の文字を送信しました。[EV_TXEMPTY]")},
}};

// Linear search returning the translated text of the first entry with the code, or nothing when no
// entry has it.
template <std::size_t N>
std::optional<std::string> FindText(const std::array<ErrorEntry, N>& table, int code) {
    for (const ErrorEntry& entry : table) {
        if (entry.code == code) {
            return UserText("CCommBasis", entry.text);
        }
    }
    return std::nullopt;
}

// The settings table is searched before the second table; the two share no code, so the order
// never changes the result.
std::optional<std::string> TableText(int code) {
    if (std::optional<std::string> text = FindText(kCommBasisErrors, code)) {
        return text;
    }
    return FindText(kCommQmErrors, code);
}

// Formats one integer into a fixed 128-byte buffer; snprintf truncates longer results.
std::string FormatCode(const char* format, int code) {
    char text[128];
    std::snprintf(text, sizeof(text), format, code);
    return text;
}

// Inclusive range check: both first and last themselves pass.
template <typename T>
bool IsIn(T value, T first, T last) {
    return value >= first && value <= last;
}

}  // namespace

// The default constructor uses the process-wide PosixTty.
CCommBasis::CCommBasis() : CCommBasis(PosixTty::Instance()) {}

CCommBasis::CCommBasis(ITtyDevice& tty) : m_tty(tty) {}

// A positive code is taken as a system error number, labelled "GetLastError", and always yields a
// text. A zero or negative code yields one only if a table lists it, so an unlisted negative code
// returns false and leaves text unchanged.
bool CCommBasis::GetCommErrorText(int code, std::string& text) {
    if (code > 0) {
        text = ErrorNumberText::WithText(code, "GetLastError");
        return true;
    }
    const std::optional<std::string> entry = TableText(code);
    if (!entry) {
        return false;
    }
    text = FormatErrorText(code);
    return true;
}

// Only positive codes are errno values here; zero and negative codes return false and leave text
// unchanged.
bool CCommBasis::GetSystemErrorText(int code, std::string& text) {
    if (code <= 0) {
        return false;
    }
    text = ErrorNumberText::WithText(code, PosixTty::DescribeError(code));
    return true;
}

// An unlisted code still gets a text carrying its number, with an empty description.
std::string CCommBasis::FormatErrorText(int code) {
    const std::optional<std::string> entry = TableText(code);
    return ErrorNumberText::WithText(code, entry.value_or(""));
}

bool CCommBasis::WriteLog(const std::string& className, const std::string& operation,
                          const std::string& text) {
    if (m_logSink == nullptr) {
        return false;
    }
    // The operation name is enclosed in brackets, and a full-width colon separates it from the
    // text.
    m_logSink->WriteString(className + "[" + operation + "]：" + text + "\n");
    return true;
}

// Returns code unchanged, so callers can trace and return in one expression. Any nonzero code,
// including kIoPending, is logged through failureFormat.
int CCommBasis::TraceSystemResult(const char* operation, int code, const char* failureFormat) {
    WriteLog(kClassName, operation, code == 0 ? kSuccessText : FormatCode(failureFormat, code));
    return code;
}

// Only a null handle is caught; a non-null pointer is trusted as an open port.
int CCommBasis::CheckHandle(CommHandle handle, const char* operation) {
    if (handle != nullptr) {
        return 0;
    }
    WriteLog(kClassName, operation, FormatErrorText(kErrHandle));
    return kErrHandle;
}

// The checks run in this order and only the first failing one is reported. For example, a bad
// parity together with a bad byte size returns kErrParity. On any failure m_dcb keeps all its
// previous values.
int CCommBasis::SetDcbBase(std::uint32_t baudRate, std::uint32_t parity, std::uint32_t byteSize,
                           std::uint32_t stopBits) {
    int code = 0;
    if (std::find(kBaudRates.begin(), kBaudRates.end(), baudRate) == kBaudRates.end()) {
        code = kErrBaudRate;
    } else if (parity > 4) {
        code = kErrParity;
    } else if (!IsIn<std::uint32_t>(byteSize, 4, 8)) {
        code = kErrByteSize;
    } else if (stopBits > 2) {
        code = kErrStopBits;
    }
    if (code == 0) {
        m_dcb.BaudRate = baudRate;
        m_dcb.Parity = static_cast<std::uint8_t>(parity);
        m_dcb.ByteSize = static_cast<std::uint8_t>(byteSize);
        m_dcb.StopBits = static_cast<std::uint8_t>(stopBits);
        // Parity checking is switched on with every accepted setting, even parity 0. ApplySettings
        // relies on it before it replaces erroneous bytes.
        m_dcb.fParity = 1;
    }
    WriteLog(kClassName, "SetDcbBase", code == 0 ? kSuccessText : FormatErrorText(code));
    return code;
}

// Only the RTS and DTR modes are range-checked; the three CTS/DSR values are stored exactly as
// passed.
int CCommBasis::SetDcbFlow(std::uint32_t rtsControl, std::uint32_t dtrControl,
                           std::uint32_t outxCtsFlow, std::uint32_t outxDsrFlow,
                           std::uint32_t dsrSensitivity) {
    int code = 0;
    if (rtsControl > 3) {
        code = kErrRtsControl;
    } else if (dtrControl > 2) {
        code = kErrDtrControl;
    }
    if (code == 0) {
        m_dcb.fRtsControl = rtsControl;
        m_dcb.fDtrControl = dtrControl;
        m_dcb.fOutxCtsFlow = outxCtsFlow;
        m_dcb.fOutxDsrFlow = outxDsrFlow;
        m_dcb.fDsrSensitivity = dsrSensitivity;
    }
    WriteLog(kClassName, "SetDcbFlow", code == 0 ? kSuccessText : FormatErrorText(code));
    return code;
}

// Linux has no DSR handshake and no RTS toggling; DSR flow and sensitivity are ignored and RTS
// "toggle" leaves RTS low while idle, as it is on Windows between transfers.
int CCommBasis::ApplyLineSettings(int fd) {
    // The current settings are read first, so every field not assigned below keeps the port's
    // existing value.
    TtyLineSettings settings;
    if (const int error = m_tty.GetLineSettings(fd, settings)) {
        return TraceSystemResult("Open", error, "GetCommState error(%d)");
    }
    settings.baudRate = m_dcb.BaudRate;
    settings.dataBits = m_dcb.ByteSize;
    settings.parity = m_dcb.Parity;
    settings.stopBits = m_dcb.StopBits;
    // RTS/CTS hardware flow is used when CTS output flow is set or the RTS mode is 2.
    settings.rtsCtsFlow = m_dcb.fOutxCtsFlow != 0 || m_dcb.fRtsControl == 2;
    settings.xonXoffOutput = m_dcb.fOutX != 0;
    settings.xonXoffInput = m_dcb.fInX != 0;
    settings.xonChar = static_cast<std::uint8_t>(m_dcb.XonChar);
    settings.xoffChar = static_cast<std::uint8_t>(m_dcb.XoffChar);
    int error = m_tty.SetLineSettings(fd, settings);
    if (error == 0) {
        // RTS is raised for modes 1 and 2 and stays low for 0 and 3; DTR is raised for any nonzero
        // mode. This runs only after the line settings were accepted.
        error = m_tty.SetModemLines(fd, m_dcb.fRtsControl == 1 || m_dcb.fRtsControl == 2,
                                    m_dcb.fDtrControl != 0);
    }
    // A failure of either call is traced with the SetCommState format and returns that system
    // error code.
    return error == 0 ? 0 : TraceSystemResult("Open", error, "SetCommState error(%d)");
}

int CCommBasis::ApplySettings(CommHandle handle) {
    if (const int error = ApplyLineSettings(handle->Fd())) {
        return error;
    }
    TtyInputDecoder::Options input;
    // Error bytes are replaced only when an error character is enabled and parity checking is on.
    // SetDcbBase sets parity checking, so before the first successful SetDcbBase no replacement
    // happens.
    input.dropNulls = m_dcb.fNull != 0;
    input.replaceErrors = m_dcb.fErrorChar != 0 && m_dcb.fParity != 0;
    input.errorChar = static_cast<std::uint8_t>(m_dcb.ErrorChar);
    handle->SetInputOptions(input);
    return 0;
}

int CCommBasis::Open(int port, CommHandle& handle) {
    // handle is nulled first, so every failure path below leaves the caller with null.
    handle = nullptr;
    if (!IsIn(port, SerialPortPaths::kFirstPort, SerialPortPaths::kLastPort)) {
        WriteLog(kClassName, "Open", FormatErrorText(kErrPortNumber));
        return kErrPortNumber;
    }
    const std::optional<std::string> path = SerialPortPaths::DevicePathForPort(port);
    int fd = -1;
    // A port number in range but without a device path is reported as ENOENT under the CreateFile
    // format.
    const int openError = path ? m_tty.Open(*path, fd) : ENOENT;
    if (openError != 0) {
        return TraceSystemResult("Open", openError, "CreateFile error(%d)");
    }
    handle = new CommPort(m_tty, fd);
    if (const int error = ApplySettings(handle)) {
        // If the settings cannot be applied, the port object is freed, the descriptor closed and
        // handle reset to null. The settings error is returned, and it was already traced in
        // ApplyLineSettings.
        delete handle;
        handle = nullptr;
        m_tty.Close(fd);
        return error;
    }
    return TraceSystemResult("Open", 0, "");
}

int CCommBasis::Close(CommHandle handle) {
    if (const int code = CheckHandle(handle, "Close")) {
        return code;
    }
    const int fd = handle->Fd();
    // The port object is deleted before the descriptor is closed, so the caller's handle must not
    // be used after Close, whatever the close result.
    delete handle;
    return TraceSystemResult("Close", m_tty.Close(fd), "CloseHandle error(%d)");
}

// Linux fixes the tty queue sizes in the kernel (larger than the 8192/2048 asked for), so there
// is nothing to set; the call only checks the handle.
int CCommBasis::SetupBuffer(CommHandle handle) {
    if (const int code = CheckHandle(handle, "SetupBuffer")) {
        return code;
    }
    return TraceSystemResult("SetupBuffer", 0, "SetupComm error(%d)");
}

int CCommBasis::PurgeBuffer(CommHandle handle) {
    if (const int code = CheckHandle(handle, "PurgeBuffer")) {
        return code;
    }
    // Returns the result of discarding the port's queued data, traced under the PurgeComm format.
    return TraceSystemResult("PurgeBuffer", handle->Flush(), "PurgeComm error(%d)");
}

int CCommBasis::SetTimeout(CommHandle handle) {
    if (const int code = CheckHandle(handle, "SetTimeout")) {
        return code;
    }
    // Every later read waits at most kReadTotalTimeoutConstantMs (1 ms) in total.
    handle->SetReadTimeoutMs(kReadTotalTimeoutConstantMs);
    return TraceSystemResult("SetTimeout", 0, "SetCommTimeouts error(%d)");
}

int CCommBasis::SetEventMask(CommHandle handle) {
    if (const int code = CheckHandle(handle, "SetEventMask")) {
        return code;
    }
    // Only break events are watched.
    handle->SetWatchedEvents(CommPort::kEventBreak);
    return TraceSystemResult("SetEventMask", 0, "SetCommMask error(%d)");
}

int CCommBasis::WaitEvent(CommHandle handle, std::uint32_t& eventMask, CommOverlapped& overlapped) {
    // eventMask is zeroed before the handle check, so a null handle also leaves the caller with no
    // events.
    eventMask = 0;
    if (const int code = CheckHandle(handle, "WaitEvent")) {
        return code;
    }
    return TraceSystemResult("WaitEvent", handle->StartWatch(eventMask, overlapped),
                             "WaitCommEvent error(%d)");
}

// Reads run every millisecond or so; they are not traced.
int CCommBasis::Read(CommHandle handle, std::uint8_t* buffer, std::uint32_t& count,
                     CommOverlapped& overlapped) {
    // count is zeroed first. At most kReadBlockSize bytes are read, and errors are returned
    // without a trace line.
    count = 0;
    if (const int code = CheckHandle(handle, "Read")) {
        return code;
    }
    const int error = handle->ReadAvailable(buffer, kReadBlockSize, count);
    if (error == 0) {
        // On success the overlapped record is marked complete with the byte count at once, so the
        // caller's completion check sees the read as already finished.
        overlapped.Complete(count, 0);
    }
    return error;
}

int CCommBasis::Write(CommHandle handle, std::uint32_t length, const std::uint8_t* buffer,
                      std::uint32_t& count, CommOverlapped& overlapped) {
    // count starts at 0. StartWrite may report fewer bytes, or kIoPending while the write drains;
    // either result is traced.
    count = 0;
    if (const int code = CheckHandle(handle, "Write")) {
        return code;
    }
    return TraceSystemResult("Write", handle->StartWrite(buffer, length, count, overlapped),
                             "WriteFile error(%d)");
}

void CCommBasis::PollLineEvents(CommHandle handle) {
    // Unlike the traced operations, a null handle is ignored here without a log line.
    if (handle != nullptr) {
        handle->PollLineEvents();
    }
}

void CCommBasis::CancelIo(CommHandle handle) {
    // A null handle is ignored without a log line. Only a pending write is cancelled, not reads or
    // event watches.
    if (handle != nullptr) {
        handle->CancelWrite();
    }
}
