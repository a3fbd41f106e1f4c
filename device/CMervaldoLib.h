#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/CCommQm.h"
#include "device/ITimingDevice.h"
#include "device/MervaldoReply.h"
#include "device/ReplyAssembler.h"
#include "device/ReplyList.h"

class IReaderNotice;

// The Mervaldo timing device over the overlapped port: framing and sending commands, the reader
// that cuts replies into lines and queues them for the user-interface thread, parsing one line
// into an event, and reading the identification answer. The words themselves are
// MervaldoProtocol's.
//
// Hand-over: the reader (event thread) queues lines only while the consumer is not walking the
// list; the consumer (user-interface thread) walks with LinkedListReply_First/Next, then calls
// LinkedListReply_Clear and ExchangePendingReplyCount(0) before it lets the reader go on. The
// pending count is the one value both sides change, always atomically.
class CMervaldoLib : public CCommQm, public ITimingDevice {
public:
    static constexpr int32_t kNoError = 200000;
    static constexpr int32_t kErrWrongFormat = 200001;
    static constexpr int32_t kErrSendArea = 200002;

    static constexpr size_t kMaxCommandLength = 1024;
    static constexpr int32_t kDefaultPendingReplyLimit = 5;

    CMervaldoLib();
    // Makes its system calls through tty (a fake in tests); tty must outlive the object.
    explicit CMervaldoLib(ITtyDevice& tty);

    // One read-and-assemble step of the event thread: kRepliesQueued, kNothingYet or kFailure.
    std::uint32_t WaitEvent() override;
    // Held bytes are there to be fed without any new input.
    void WaitForActivity() override;
    ~CMervaldoLib() override;

    // Frames text with CR LF and queues it for sending.
    bool SetSendData(std::string_view text, int32_t& error) override;
    // The device commands; each returns 0 or the code of the failed send.
    int32_t SendPrep() override;
    int32_t SendEdge(int pulse, int mode) override;
    // Sets the device to report every edge with its time (the only mode this program reads).
    int32_t SendMeasure() override;
    int32_t SendStart() override;
    // PREP: the device stops reporting.
    int32_t SendStop() override;
    int32_t SetDcbExchange(int port, std::uint32_t baudRate, std::uint32_t parity,
                           std::uint32_t byteSize, std::uint32_t stopBits) override;
    int Close() override { return CCommQm::Close(); }
    // One read for the identification answer, CR and LF removed.
    bool ReadReplyLine(std::string& text, int32_t& error) override;

    const char* ModelName() const override;
    bool Identify(int port, const DeviceLineSettings& line, const Pause& pause,
                  ProbeOutcome& outcome) override;
    // The program-wide event thread (QmEventThread) drives this object's WaitEvent.
    bool StartReader(IThreadMessageSink* sink) override;
    void StopReader(const std::function<void()>& whileWaiting) override;
    int TakeReplies(const EventHandler& handle) override;
    std::string ErrorText(int32_t code) const override;

    static int32_t ParseReply(int32_t length, const uint8_t* bytes, ReplyRecord& record);
    // What a parsed reply means to the measurement.
    static TimingDeviceEvent EventOf(const ReplyRecord& record);

    bool LinkedListReply_Add();
    const ReplyNode* LinkedListReply_First() { return replies_.First(); }
    const ReplyNode* LinkedListReply_Next() { return replies_.Next(); }
    void LinkedListReply_Clear() { replies_.Clear(); }

    int32_t PendingReplyCount() const { return pendingReplyCount_.load(); }
    int32_t ExchangePendingReplyCount(int32_t value) { return pendingReplyCount_.exchange(value); }
    int32_t PendingReplyLimit() const { return pendingReplyLimit_; }
    void SetPendingReplyLimit(int32_t limit) { pendingReplyLimit_ = limit; }

    // Null: the reader's messages go to stderr, as a worker thread has nobody else to tell.
    void SetReaderNotice(IReaderNotice* notice) override { notice_ = notice; }
    int32_t SendLength() const { return sendLength_; }

    static int32_t SetError(int index);
    // Text of any device-link code: protocol, serial port or system error.
    static bool GetErrorText(int32_t code, std::string& text);

private:
    int32_t SendCommand(std::string_view text);
    // What WaitEvent answers when it read nothing: replies still queued, or nothing yet.
    std::uint32_t NothingRead();
    // Bytes read from the port but not yet taken in, because the list was full.
    std::uint32_t FeedHeldBytes();
    std::uint32_t FeedChunk(std::span<const uint8_t> chunk);
    bool QueueReplyLine(std::span<const uint8_t> line, bool endOfChunk);
    void ReportDroppedReply();
    void ShowReaderMessage(const char* text);
    void Trace(const char* operation, const std::string& text);

    std::array<char, kMaxCommandLength + 3> sendBuffer_{};
    int32_t sendLength_ = 0;

    ReplyAssembler assembler_;
    ReplyList replies_;
    std::atomic<int32_t> pendingReplyCount_{0};
    int32_t pendingReplyLimit_ = kDefaultPendingReplyLimit;
    IReaderNotice* notice_ = nullptr;
    // A full list holds the reader back instead of failing the link: a burst of more lines than
    // the limit (several OK answers while the user-interface thread pauses between set-up
    // commands, or edges during a blocking tone) waits here until the consumer has run.
    std::vector<uint8_t> heldBytes_;
    bool holding_ = false;
};
