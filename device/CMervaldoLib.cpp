/*
 * Puts the Mervaldo protocol on top of CCommQm. Commands are framed with CR LF and written without
 * waiting. The event thread's WaitEvent reads chunks of up to kReadBlockSize bytes and feeds them
 * to the assembler, which hands each complete line to QueueReplyLine. That function adds the line
 * to replies_ and counts it in pendingReplyCount_, up to pendingReplyLimit_. When the list is
 * full, the unread bytes are held back until TakeReplies on the consumer side has parsed every
 * node into an event, cleared the list and reset the count. GetErrorText maps codes above
 * kNoError, other positive system codes, and the remaining comm codes to text.
 */
#include "device/CMervaldoLib.h"

#include <cstdio>
#include <cstring>

#include "device/DeviceIdentification.h"
#include "device/IReaderNotice.h"
#include "device/MervaldoProtocol.h"
#include "device/QmEventThread.h"
#include "device/ReplyParser.h"
#include "platform/ErrorNumberText.h"
#include "platform/ManualResetEventHandle.h"

namespace {

constexpr const char* kClassName = "CMervaldoLib";

struct ErrorEntry {
    int32_t code;
    const char* text;
};

// Only codes above kNoError are searched here, so the kNoError entry is never looked up by
// GetErrorText.
constexpr ErrorEntry kErrorTable[] = {
    {CMervaldoLib::kNoError, "No error."},
    {CMervaldoLib::kErrWrongFormat, "Wrong reply format."},
    {CMervaldoLib::kErrSendArea, "Lack area 4 add data to send."},
};

std::string FormatCode(int32_t code, const char* text) {
    return ErrorNumberText::WithText(code, text);
}

// Callers may compare against either constant, because both must be the same code.
static_assert(ITimingDevice::kErrNotOpen == CCommQm::kErrNotOpen);

}  // namespace

CMervaldoLib::CMervaldoLib() = default;

CMervaldoLib::CMervaldoLib(ITtyDevice& tty) : CCommQm(tty) {}

CMervaldoLib::~CMervaldoLib() = default;

// Index 1 gives kErrWrongFormat (200001) and index 2 gives kErrSendArea (200002); any other index
// gives -1.
int32_t CMervaldoLib::SetError(int index) {
    return index == 1 || index == 2 ? kNoError + index : -1;
}

bool CMervaldoLib::GetErrorText(int32_t code, std::string& text) {
    // A protocol code that is missing from the table returns false and leaves text untouched.
    if (code > kNoError) {
        for (const auto& entry : kErrorTable) {
            if (entry.code == code) {
                text = FormatCode(code, entry.text);
                return true;
            }
        }
        return false;
    }
    if (code > 0) {
        // The system's own words (for example that the port needs the dialout group).
        if (!GetSystemErrorText(code, text)) {
            text = FormatCode(code, "GetLastError");
        }
        return true;
    }
    return GetCommErrorText(code, text);
}

void CMervaldoLib::Trace(const char* operation, const std::string& text) {
    // Without a log sink nothing is written.
    if (LogSink() != nullptr) {
        WriteLog(kClassName, operation, text);
    }
}

bool CMervaldoLib::SetSendData(std::string_view text, int32_t& error) {
    error = 0;
    const size_t n = text.size();
    // Text that is empty or longer than 1024 bytes fails with kErrSendArea and nothing is sent.
    if (n < 1 || n > kMaxCommandLength) {
        error = SetError(2);
        Trace("SetSendData", "なし");
        return false;
    }
    std::memcpy(sendBuffer_.data(), text.data(), n);
    // The buffer has 1027 bytes, enough for 1024 bytes of text plus CR, LF and NUL. sendLength_
    // excludes the NUL, so 4 bytes of text give a length of 6.
    sendBuffer_[n] = '\r';
    sendBuffer_[n + 1] = '\n';
    sendBuffer_[n + 2] = '\0';
    sendLength_ = static_cast<int32_t>(n + 2);
    Trace("Sending", std::string(sendBuffer_.data(), n + 2));
    std::uint32_t written = 0;
    error = Write(static_cast<std::uint32_t>(sendLength_), sendBuffer_.data(), written);
    if (error != 0) {
        // After a failed write, error holds Write's own code and sendLength_ reads 0.
        sendLength_ = 0;
        return false;
    }
    return true;
}

int32_t CMervaldoLib::SendCommand(std::string_view text) {
    int32_t error = 0;
    // The bool is dropped; the caller needs only error, which is 0 on success.
    SetSendData(text, error);
    return error;
}

int32_t CMervaldoLib::SendPrep() {
    return SendCommand(MervaldoProtocol::kPrepCommand);
}

int32_t CMervaldoLib::SendStop() {
    return SendCommand(MervaldoProtocol::kPrepCommand);
}

int32_t CMervaldoLib::SendStart() {
    return SendCommand(MervaldoProtocol::kStartCommand);
}

int32_t CMervaldoLib::SendEdge(int pulse, int mode) {
    char command[32];
    // Only the low 8 bits of each value are used, so a pulse of 300 is sent as 44.
    std::snprintf(command, sizeof command, MervaldoProtocol::kEdgeCommandFormat, pulse & 0xFF,
                  mode & 0xFF);
    return SendCommand(command);
}

int32_t CMervaldoLib::SendMeasure() {
    char command[32];
    std::snprintf(command, sizeof command, MervaldoProtocol::kMeasureCommandFormat,
                  MervaldoProtocol::kMeasureTimedEdges);
    return SendCommand(command);
}

int32_t CMervaldoLib::SetDcbExchange(int port, std::uint32_t baudRate, std::uint32_t parity,
                                     std::uint32_t byteSize, std::uint32_t stopBits) {
    int32_t result = SetDcbBase(baudRate, parity, byteSize, stopBits);
    // A negative result stops before the port is touched; Open runs only when both settings steps
    // succeed.
    if (result < 0) {
        return result;
    }
    // Flow control is set with the first argument 1, and the DTR, CTS, DSR and DSR-sensitivity
    // values already in m_dcb are kept.
    result = SetDcbFlow(1, m_dcb.fDtrControl, m_dcb.fOutxCtsFlow, m_dcb.fOutxDsrFlow,
                        m_dcb.fDsrSensitivity);
    if (result < 0) {
        return result;
    }
    m_dcb.fNull = 0;  // zero bytes from the device reach the reader
    WriteLog("CCommBasis", "SetDcbExchange", "成功");
    return Open(port);
}

bool CMervaldoLib::ReadReplyLine(std::string& text, int32_t& error) {
    error = 0;
    text.clear();
    char buffer[kReadBlockSize] = {};
    std::uint32_t count = 0;
    // A read that fails and a read that returns no bytes both give kErrWrongFormat.
    if (Read(buffer, count) != 0 || count == 0) {
        error = SetError(1);
        return false;
    }
    // Every CR and LF in the chunk is removed, including ones in the middle. The bound keeps the
    // copy inside the buffer even if count is larger.
    for (std::uint32_t i = 0; i < count && i < kReadBlockSize; ++i) {
        if (buffer[i] != '\r' && buffer[i] != '\n') {
            text.push_back(buffer[i]);
        }
    }
    return true;
}

int32_t CMervaldoLib::ParseReply(int32_t length, const uint8_t* bytes, ReplyRecord& record) {
    return ReplyParser::Parse(length, bytes, record);
}

TimingDeviceEvent CMervaldoLib::EventOf(const ReplyRecord& record) {
    using Type = TimingDeviceEvent::Type;
    TimingDeviceEvent event;
    event.replyNumber = record.kind;
    // ok is true only when the field is exactly 1. input is set only for timed edges; every other
    // kind keeps its default.
    event.ok = record.ok == 1;
    event.inputNumber = record.user;
    event.capture = record.capture;
    event.timeUs = record.time;
    switch (record.kind) {
        case kReplyOkNg:
            event.type = Type::kAnswer;
            break;
        case kReplyPulse:
            event.type = Type::kPulse;
            break;
        case kReplyTimedEdge:
            event.type = Type::kEdge;
            event.input =
                record.user == MervaldoProtocol::kUserLanding   ? TimingDeviceEvent::Input::kLanding
                : record.user == MervaldoProtocol::kUserTakeOff ? TimingDeviceEvent::Input::kTakeOff
                                                                : TimingDeviceEvent::Input::kOther;
            break;
        case kReplyOverflow:
            event.type = Type::kOverflow;
            break;
        case kReplyTimeout:
            event.type = Type::kTimeout;
            break;
        default:
            event.type = Type::kOther;
            break;
    }
    return event;
}

const char* CMervaldoLib::ModelName() const {
    return MervaldoProtocol::kIdentification;
}

bool CMervaldoLib::Identify(int port, const DeviceLineSettings& line, const Pause& pause,
                            ProbeOutcome& outcome) {
    return DeviceIdentification::Identify(*this, port, line, pause, outcome);
}

bool CMervaldoLib::StartReader(IThreadMessageSink* sink) {
    ClearQmEventThreadBlock();
    ReplyAlarm().Close();
    return StartQmEventThread(sink, this);
}

void CMervaldoLib::StopReader(const std::function<void()>& whileWaiting) {
    // Only a running thread is stopped; whileWaiting is passed on to the stop.
    if (IsQmEventThreadRunning()) {
        StopQmEventThread(whileWaiting);
    }
}

// The list is walked on the user-interface thread while the reader holds back (see the class
// comment); only then may the reader queue again.
int CMervaldoLib::TakeReplies(const EventHandler& handle) {
    int count = 0;
    // count includes every node, lines that fail to parse as well. A failure is handed on as a
    // kFailure event with its code and text.
    for (const ReplyNode* node = replies_.First(); node != nullptr; node = replies_.Next()) {
        ++count;
        ReplyRecord record;
        const int32_t code = ParseReply(node->length, node->data.data(), record);
        if (code == 0) {
            handle(EventOf(record));
            continue;
        }
        TimingDeviceEvent failure;
        failure.type = TimingDeviceEvent::Type::kFailure;
        failure.failureCode = code;
        GetErrorText(code, failure.failureText);
        handle(failure);
    }
    // The list is emptied and the count set to zero before the alarm is signalled, so the reader
    // finds room when it resumes.
    replies_.Clear();
    ExchangePendingReplyCount(0);
    SignalQmReplyAlarm();
    return count;
}

std::string CMervaldoLib::ErrorText(int32_t code) const {
    return ErrorNumberText::Of(code, &CMervaldoLib::GetErrorText);
}

bool CMervaldoLib::LinkedListReply_Add() {
    // Adds the line the assembler currently holds; QueueReplyLine calls this once per complete
    // line.
    return replies_.Add(assembler_.Line());
}

std::uint32_t CMervaldoLib::WaitEvent() {
    // Bytes held back go first, before any new read, so the order of lines on the line is kept.
    if (holding_) {
        return FeedHeldBytes();
    }
    // With nothing on the line the answer comes at once instead of after the read time-out:
    // the thread goes back to sleep on the port rather than waking again a millisecond later.
    if (ReadWouldWait()) {
        return NothingRead();
    }
    char buffer[kReadBlockSize] = {};
    std::uint32_t count = 0;
    // A failed read, including one refused because the watch has fired, ends the event thread.
    if (Read(buffer, count) != 0) {
        ShowReaderMessage("NG(1)");
        return kFailure;
    }
    if (count == 0) {
        return NothingRead();
    }
    return FeedChunk(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer),
                                              count < kReadBlockSize ? count : kReadBlockSize));
}

std::uint32_t CMervaldoLib::NothingRead() {
    // While the consumer has not yet taken the queued replies, the step keeps reporting
    // kRepliesQueued.
    const int32_t pending = pendingReplyCount_.load();
    if (pending > 0) {
        Trace("WaitEvent", "Pending->OK[" + std::to_string(pending) + "]");
        return kRepliesQueued;
    }
    return kNothingYet;
}

void CMervaldoLib::WaitForActivity() {
    // While bytes are held back, this returns without sleeping so that the next WaitEvent feeds
    // them.
    if (!holding_) {
        CCommQm::WaitForActivity();
    }
}

std::uint32_t CMervaldoLib::FeedHeldBytes() {
    // holding_ is cleared first so that QueueReplyLine can set it again if the list is still full.
    // The bytes are moved into a local because FeedChunk may refill heldBytes_, which is cleared
    // to leave it in a known state after the move.
    holding_ = false;
    const std::vector<uint8_t> held = std::move(heldBytes_);
    heldBytes_.clear();
    return FeedChunk(held);
}

std::uint32_t CMervaldoLib::FeedChunk(std::span<const uint8_t> chunk) {
    size_t consumed = 0;
    // The assembler calls QueueReplyLine for each complete line and ReportDroppedReply for each
    // line it drops, and reports in consumed how many bytes it took.
    const bool fed = assembler_.Feed(
        chunk,
        [this](std::span<const uint8_t> line, bool endOfChunk) {
            return QueueReplyLine(line, endOfChunk);
        },
        [this] { ReportDroppedReply(); }, &consumed);
    // A refused line that did not set holding_ came from a failed add or a count out of range, and
    // that ends the reader.
    if (!fed && !holding_) {
        return kFailure;
    }
    if (holding_) {
        // The complete line stays in the assembler; the unread rest waits with it.
        heldBytes_.assign(chunk.begin() + static_cast<std::ptrdiff_t>(consumed), chunk.end());
    }
    const int32_t pending = pendingReplyCount_.load();
    if (pending > 0) {
        return kRepliesQueued;
    }
    Trace("WaitEvent", "Pending2[" + std::to_string(pending) + "]");
    return kNothingYet;
}

bool CMervaldoLib::QueueReplyLine(std::span<const uint8_t> line, bool endOfChunk) {
    const int32_t queued = pendingReplyCount_.load();
    // With the default limit of 5, a sixth line is held while five are queued. Because queued must
    // be above 0, an empty list is never held, even when the limit is 0 or less.
    if (queued > 0 && queued >= pendingReplyLimit_) {
        Trace("WaitEvent", "Hold[" + std::to_string(queued) + "]");
        holding_ = true;
        return false;
    }
    if (!LinkedListReply_Add()) {
        ShowReaderMessage(endOfChunk ? "NG(3-1)" : "NG(2-1)");
        return false;
    }
    Trace(endOfChunk ? "WaitEvent[Read2]" : "WaitEvent[Read1]",
          std::string(line.begin(), line.end()));
    const int32_t pending = pendingReplyCount_.fetch_add(1) + 1;
    // The add has already happened, so an out-of-range count only undoes the increment and reports
    // the fault.
    if (pending < 1 || pending > pendingReplyLimit_) {
        pendingReplyCount_.fetch_sub(1);
        ShowReaderMessage(endOfChunk ? "NG(3-2)" : "NG(2-2)");
        return false;
    }
    return true;
}

// Dropping the line does not stop the reader; it is only logged with the kErrWrongFormat text and
// passed to the notice.
void CMervaldoLib::ReportDroppedReply() {
    std::string text;
    GetErrorText(kErrWrongFormat, text);
    Trace("WaitEvent", text);
    if (notice_ != nullptr) {
        notice_->ReportDroppedReply(kErrWrongFormat);
    }
}

void CMervaldoLib::ShowReaderMessage(const char* text) {
    if (notice_ != nullptr) {
        notice_->ShowReaderMessage(text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}
