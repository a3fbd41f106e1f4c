/*
 * Drives one serial port through CCommBasis with overlapped records: Open creates three
 * manual-reset events (watch, read, write), opens the handle, runs the set-up steps in order and
 * ends by leaving an event wait pending on the watch record. Read and Write first ask CheckError
 * whether that watch is still pending; once it has completed they fail with the code of the first
 * reported event bit, or kErrHangUp when no bit is set. Reads wait at most m_readWaitMs for
 * completion, while writes return as soon as the transfer is pending. Every outcome is written to
 * the log under kClassName.
 */
#include "device/CCommQm.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <new>
#include <utility>

#include "device/CommPort.h"
#include "platform/SerialPortPaths.h"

namespace {

constexpr const char* kClassName = "CCommQm";
constexpr const char* kSuccessText = "成功";

struct EventCode {
    std::uint32_t bit;
    int code;
};

// The first matching bit decides, in this order.
constexpr std::array<EventCode, 9> kEventCodes{{
    {CCommQm::EV_TXEMPTY, CCommQm::kErrEvTxEmpty},
    {CCommQm::EV_RXFLAG, CCommQm::kErrEvRxFlag},
    {CCommQm::EV_RXCHAR, CCommQm::kErrEvRxChar},
    {CCommQm::EV_RLSD, CCommQm::kErrEvRlsd},
    {CCommQm::EV_RING, CCommQm::kErrEvRing},
    {CCommQm::EV_ERR, CCommQm::kErrEvErr},
    {CCommQm::EV_DSR, CCommQm::kErrEvDsr},
    {CCommQm::EV_CTS, CCommQm::kErrEvCts},
    {CCommQm::EV_BREAK, CCommQm::kErrEvBreak},
}};

// The text is cut to 127 characters by snprintf, so long formats are truncated rather than
// overflowing.
std::string Format(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// For example, step "SetTimeout" with code -53 gives "CCommBasis::SetTimeout error(-53)".
std::string FormatStep(const char* step, int code) {
    return "CCommBasis::" + std::string(step) + Format(" error(%d)", code);
}

}  // namespace

CCommQm::CCommQm() = default;

CCommQm::CCommQm(ITtyDevice& tty) : CCommBasis(tty) {}

// Closes only an open port, so destroying an unopened object logs no kErrNotOpen.
CCommQm::~CCommQm() {
    if (m_handle != nullptr) {
        Close();
    }
}

// Logs the code's text and hands the code back, so a caller can fail in one return statement.
int CCommQm::TraceCode(const char* operation, int code) {
    WriteLog(kClassName, operation, FormatErrorText(code));
    return code;
}

// Each record keeps a raw pointer to the event its slot owns. If an allocation fails, the slots
// made so far are torn down again and no slot is left half built.
bool CCommQm::CreateEvents() {
    try {
        for (EventSlot* slot : {&m_watch, &m_read, &m_write}) {
            slot->event = std::make_unique<ManualResetEvent>();
            slot->record.Clear();
            slot->record.hEvent = slot->event.get();
        }
    } catch (const std::bad_alloc&) {
        DestroyEvents();
        return false;
    }
    return true;
}

void CCommQm::DestroyEvents() {
    // hEvent is cleared before the event is freed, so no record ever points at a freed event.
    for (EventSlot* slot : {&m_watch, &m_read, &m_write}) {
        slot->record.hEvent = nullptr;
        slot->record.Clear();
        slot->event.reset();
    }
}

// Used only after m_handle holds the opened handle. The close result is ignored because the step's
// own code is what Open reports.
int CCommQm::AbandonOpen(const char* failedStep, int code) {
    CCommBasis::Close(m_handle);
    m_handle = nullptr;
    DestroyEvents();
    WriteLog(kClassName, "Open", FormatStep(failedStep, code));
    return code;
}

int CCommQm::Open(int port) {
    if (port < SerialPortPaths::kFirstPort || port > SerialPortPaths::kLastPort) {
        return TraceCode("Open", kErrPortRange);
    }
    if (m_handle != nullptr) {
        return TraceCode("Open", kErrAlreadyOpen);
    }
    // Events are made before the handle, so a failed CCommBasis::Open needs only DestroyEvents and
    // has no handle to close.
    if (!CreateEvents()) {
        return TraceCode("Open", kErrEventCreate);
    }
    CommHandle handle = nullptr;
    if (const int code = CCommBasis::Open(port, handle)) {
        DestroyEvents();
        WriteLog(kClassName, "Open", FormatStep("Open", code));
        return code;
    }
    // Stored before the steps so that AbandonOpen and the steps all work on the same handle.
    m_handle = handle;
    using Step = int (CCommBasis::*)(CommHandle);
    const std::array<std::pair<const char*, Step>, 4> steps{{
        {"SetupBuffer", &CCommBasis::SetupBuffer},
        {"PurgeBuffer", &CCommBasis::PurgeBuffer},
        {"SetTimeout", &CCommBasis::SetTimeout},
        {"SetEventMask", &CCommBasis::SetEventMask},
    }};
    // The first step that returns non-zero stops the sequence, and its name ends up in the log,
    // for example "CCommBasis::PurgeBuffer error(code)".
    for (const auto& [name, step] : steps) {
        if (const int code = (this->*step)(m_handle)) {
            return AbandonOpen(name, code);
        }
    }
    return StartBreakWatch();
}

int CCommQm::StartBreakWatch() {
    // Reset first, so the event reflects only this wait and not an earlier one.
    m_watch.event->Reset();
    int code = 0;
    // A zero return means the wait finished at once, so it is started again until it stays
    // pending. Only kIoPending leaves the port open.
    do {
        code = CCommBasis::WaitEvent(m_handle, m_eventMask, m_watch.record);
    } while (code == 0);
    if (code != kIoPending) {
        return AbandonOpen("WaitEvent", code);
    }
    // m_readWaitMs stays 0 until an Open gets this far.
    m_readWaitMs = kReadWaitMs;
    WriteLog(kClassName, "Open", kSuccessText);
    return 0;
}

int CCommQm::Close() {
    if (m_handle == nullptr) {
        return TraceCode("Close", kErrNotOpen);
    }
    // A reader still asleep on the port must not sleep on a closed descriptor.
    m_wakeUp.Signal();
    // Outstanding transfers are cancelled before their events and the handle go away. m_handle is
    // cleared even when the close fails.
    CancelIo(m_handle);
    DestroyEvents();
    const int code = CCommBasis::Close(m_handle);
    m_handle = nullptr;
    WriteLog(kClassName, "Close", code == 0 ? kSuccessText : FormatStep("Close", code));
    return code;
}

bool CCommQm::CheckError(std::uint32_t& mask) {
    // Lets the port update the watch record before it is tested.
    PollLineEvents(m_handle);
    if (m_watch.record.IsPending()) {
        return true;
    }
    // Reached only when the watch has completed; the caller then turns mask into a failure code.
    mask = m_eventMask;
    WriteLog(kClassName, "CheckError", Format("Error : [dwEventMask=%d]", static_cast<int>(mask)));
    return false;
}

int CCommQm::GetEvErrorNo(std::uint32_t mask) {
    int code = 0;
    // Example: mask 0x41 (EV_RXCHAR and EV_BREAK) meets EV_RXCHAR before EV_BREAK in the table, so
    // the result is kErrEvRxChar (-70). A mask with no listed bit gives 0.
    for (const EventCode& entry : kEventCodes) {
        if ((mask & entry.bit) != 0) {
            code = entry.code;
            break;
        }
    }
    WriteLog(kClassName, "GetEvErrorNo", Format("成功 [niRtc=%d]", code));
    return code;
}

// A watch that ended without an event bit means the line hung up; that must still fail.
int CCommQm::WatchFailureCode(const char* operation, std::uint32_t mask) {
    int code = GetEvErrorNo(mask);
    if (code == 0) {
        code = kErrHangUp;
    }
    std::string text;
    GetCommErrorText(code, text);
    WriteLog(kClassName, operation, text);
    return code;
}

int CCommQm::Read(char* buffer, std::uint32_t& count) {
    // Cleared first, so every failure path reports zero bytes.
    count = 0;
    if (m_handle == nullptr) {
        return TraceCode("Read", kErrNotOpen);
    }
    std::uint32_t mask = 0;
    if (!CheckError(mask)) {
        return WatchFailureCode("Read", mask);
    }
    // Reset before starting the read, so FinishRead cannot see the completion of an earlier one.
    m_read.event->Reset();
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
    const int code = CCommBasis::Read(m_handle, bytes, count, m_read.record);
    // Zero means the read completed at once and CCommBasis::Read has already filled count.
    if (code == 0) {
        WriteLog(kClassName, "Read", "成功(1)");
        return 0;
    }
    if (code != kIoPending) {
        WriteLog(
            kClassName, "Read",
            Format("CCommBasis::Read error(%d)", code) + Format("(%d)", static_cast<int>(count)));
        return code;
    }
    return FinishRead(count);
}

int CCommQm::FinishRead(std::uint32_t& count) {
    // Waits at most m_readWaitMs, which is 100 ms after a successful Open. On a time-out count
    // stays 0.
    if (!m_read.event->WaitFor(std::chrono::milliseconds(m_readWaitMs))) {
        return TraceCode("Read", kErrTimeout);
    }
    count = m_read.record.BytesTransferred();
    std::uint32_t mask = 0;
    // The watch is tested again, so a break or hang-up during the read still fails it, although
    // count keeps the bytes that arrived.
    if (!CheckError(mask)) {
        return WatchFailureCode("Read", mask);
    }
    return 0;
}

bool CCommQm::ReadWouldWait() {
    // Each of the three conditions must hold; a closed port or a fired watch returns false, so the
    // caller goes on to a Read that reports the state.
    return m_handle != nullptr && m_watch.record.IsPending() && !m_handle->InputPending();
}

void CCommQm::WaitForActivity() {
    // Returns at once on a closed port or a fired watch, so the caller's next WaitEvent sees that
    // state immediately.
    if (m_handle == nullptr || !m_watch.record.IsPending()) {
        return;
    }
    // Without a wake-up descriptor a stop is noticed after at most one read wait.
    const int timeoutMs = m_wakeUp.IsValid() ? -1 : static_cast<int>(kReadWaitMs);
    bool woken = false;
    // The wake-up is cleared only when it is what ended the wait; input alone leaves a signal that
    // is still pending for the next wait.
    if (m_handle->WaitForInput(m_wakeUp.Fd(), timeoutMs, woken) == 0 && woken) {
        m_wakeUp.Clear();
    }
}

void CCommQm::InterruptWait() {
    // The signal stays set until a WaitForActivity clears it, so a call made before the wait
    // begins still ends that wait.
    m_wakeUp.Signal();
}

bool CCommQm::WaitForPreviousWrite() {
    // True at once when no write is pending; otherwise waits up to kPreviousWriteWaitMs (2000 ms)
    // for it to finish.
    return !m_write.record.IsPending() ||
           m_write.event->WaitFor(std::chrono::milliseconds(kPreviousWriteWaitMs));
}

int CCommQm::Write(std::uint32_t length, const char* buffer, std::uint32_t& count) {
    count = 0;
    if (m_handle == nullptr) {
        return TraceCode("Write", kErrNotOpen);
    }
    std::uint32_t mask = 0;
    if (!CheckError(mask)) {
        return WatchFailureCode("Write", mask);
    }
    if (!WaitForPreviousWrite()) {
        WriteLog(kClassName, "Write", FormatStep("Write", ETIMEDOUT));
        // This time-out is reported as the positive errno ETIMEDOUT, not as a negative class code.
        return ETIMEDOUT;
    }
    // Reset only after the previous write has finished, because the record and its event are
    // shared by every write.
    m_write.event->Reset();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
    const int code = CCommBasis::Write(m_handle, length, bytes, count, m_write.record);
    // A pending transfer counts as success. Any other code is logged through FormatStep and
    // returned as it came.
    if (code == kIoPending) {
        WriteLog(kClassName, "Write(NoWait)", kSuccessText);
        return 0;
    }
    WriteLog(kClassName, "Write", FormatStep("Write", code));
    return code;
}
