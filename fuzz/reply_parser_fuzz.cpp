// Feeds arbitrary byte chunks through the reply reader (CMervaldoLib::WaitEvent over a scripted
// tty) and takes every queued line in as events, as the controller does. Input: a sequence of
// [chunk length][chunk bytes]. Queued lines must always be whole, framed and within the
// 64-byte reply line; nothing may overflow whatever the device sends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "device/CMervaldoLib.h"
#include "device/IReaderNotice.h"
#include "device/TimingDeviceEvent.h"
#include "platform/ITtyDevice.h"

namespace {

class ScriptedTty : public ITtyDevice {
public:
    std::deque<std::vector<uint8_t>> chunks;

    int Open(const std::string&, int& fd) override {
        fd = 42;
        return 0;
    }
    int Close(int) override { return 0; }
    int GetLineSettings(int, TtyLineSettings&) override { return 0; }
    int SetLineSettings(int, const TtyLineSettings&) override { return 0; }
    int SetModemLines(int, bool, bool) override { return 0; }
    int Flush(int) override { return 0; }
    int Poll(int, bool wantRead, bool wantWrite, int, TtyReadiness& ready) override {
        ready = TtyReadiness{};
        ready.readable = wantRead && !chunks.empty();
        ready.writable = wantWrite;
        return 0;
    }
    int WaitForInput(int, int, int, TtyReadiness& ready) override {
        ready = TtyReadiness{};
        ready.readable = !chunks.empty();
        return 0;
    }
    int Read(int, uint8_t* buffer, size_t length, size_t& got) override {
        got = 0;
        if (chunks.empty()) {
            return EAGAIN;
        }
        std::vector<uint8_t>& chunk = chunks.front();
        while (got < length && got < chunk.size()) {
            buffer[got] = chunk[got];
            ++got;
        }
        chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (chunk.empty()) {
            chunks.pop_front();
        }
        return 0;
    }
    int Write(int, const uint8_t*, size_t length, size_t& written) override {
        written = length;
        return 0;
    }
};

class QuietNotice : public IReaderNotice {
public:
    void ShowReaderMessage(const std::string&) override {}
    void ReportDroppedReply(int32_t) override {}
};

void CheckLine(const ReplyNode& node) {
    const auto n = static_cast<size_t>(node.length);
    if (n != node.data.size() || n < 3 || n > ReplyAssembler::kReplyLineSize ||
        node.data[n - 2] != '\r' || node.data[n - 1] != '\n') {
        std::abort();
    }
}

// The controller's way in: every queued line comes out as one event, an unreadable one with its
// text, and the list is empty afterwards.
void Consume(CMervaldoLib& lib) {
    int lines = 0;
    for (const ReplyNode* node = lib.LinkedListReply_First(); node != nullptr;
         node = lib.LinkedListReply_Next()) {
        CheckLine(*node);
        ReplyRecord record;
        if (lib.ParseReply(node->length, node->data.data(), record) == 0 && record.kind > 7) {
            std::abort();
        }
        ++lines;
    }
    const int events = lib.TakeReplies([](const TimingDeviceEvent& event) {
        if (event.type == TimingDeviceEvent::Type::kFailure && event.failureText.empty()) {
            std::abort();
        }
    });
    if (events != lines || lib.LinkedListReply_First() != nullptr || lib.PendingReplyCount() != 0) {
        std::abort();
    }
}

std::deque<std::vector<uint8_t>> SplitChunks(const uint8_t* data, size_t size) {
    std::deque<std::vector<uint8_t>> chunks;
    size_t i = 0;
    while (i < size) {
        const size_t length = data[i++];
        const size_t end = i + length < size ? i + length : size;
        chunks.emplace_back(data + i, data + end);
        i = end;
    }
    return chunks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReplyRecord direct;
    CMervaldoLib::ParseReply(static_cast<int32_t>(size), data, direct);

    ScriptedTty tty;
    QuietNotice notice;
    CMervaldoLib lib(tty);
    lib.SetReaderNotice(&notice);
    if (lib.SetDcbExchange(1, 256000, 0, 8, 0) != 0) {
        return 0;
    }
    tty.chunks = SplitChunks(data, size);
    // Each chunk gets at least one read; a few more calls drain what a read could not take.
    for (size_t calls = 0; calls < size + 4; ++calls) {
        const uint32_t result = lib.WaitEvent();
        if (result == 1 || result == 2) {
            Consume(lib);
        }
        if (tty.chunks.empty() && result == 260) {
            break;
        }
    }
    Consume(lib);
    lib.Close();
    return 0;
}
