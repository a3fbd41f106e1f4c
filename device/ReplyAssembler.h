#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// Cuts the device's byte stream into reply lines ending in CR LF. Pure framing: the bytes come
// from any transport, in chunks of any size, and give the same lines however they are cut.
// A line needs at least one byte before its CR LF; a lone CR LF stays and the next bytes join it.
// A line that does not fit the 64-byte reply line is dropped up to and including its CR LF.
class ReplyAssembler {
public:
    static constexpr size_t kReplyLineSize = 64;

    // Called for each complete line, CR LF included; endOfChunk tells the line was completed by
    // the last byte of a chunk. Returning false stops the chunk: the line stays in the assembler.
    using LineHandler = std::function<bool(std::span<const uint8_t> line, bool endOfChunk)>;
    // Called once for each overlong line, when it is dropped.
    using DropHandler = std::function<void()>;

    // False when the line handler refused a line. consumed (when given) receives how many bytes
    // of the chunk were taken in; the rest is for the caller to feed again later.
    bool Feed(std::span<const uint8_t> chunk, const LineHandler& onLine, const DropHandler& onDrop,
              size_t* consumed = nullptr);

    std::span<const uint8_t> Line() const { return {line_.data(), length_}; }
    bool HasCompleteLine() const;
    void ClearLine() { length_ = 0; }
    bool IsDropping() const { return dropping_; }

private:
    // True when the byte started dropping an overlong line.
    bool Append(uint8_t byte);
    void Drop(uint8_t byte);

    std::array<uint8_t, kReplyLineSize> line_{};
    size_t length_ = 0;
    bool dropping_ = false;
    uint8_t lastDropped_ = 0;
};
