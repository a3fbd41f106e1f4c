/*
 * Cuts a byte stream into CR LF lines through a fixed 64-byte buffer, one byte at a time. A line
 * that overflows the buffer switches the assembler to dropping until its CR LF passes.
 */
#include "device/ReplyAssembler.h"

namespace {
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
}  // namespace

// Needs more than two bytes, so a lone CR LF is not a line and the next bytes join it.
bool ReplyAssembler::HasCompleteLine() const {
    return length_ > 2 && line_[length_ - 2] == kCr && line_[length_ - 1] == kLf;
}

bool ReplyAssembler::Feed(std::span<const uint8_t> chunk, const LineHandler& onLine,
                          const DropHandler& onDrop, size_t* consumed) {
    if (consumed != nullptr) {
        *consumed = 0;
    }
    for (const uint8_t byte : chunk) {
        // A complete line is handed out only when another byte arrives or the chunk ends. When it
        // is refused here, the current byte is not counted as consumed.
        if (HasCompleteLine()) {
            if (!onLine(Line(), false)) {
                return false;
            }
            ClearLine();
        }
        if (Append(byte) && onDrop) {
            onDrop();
        }
        if (consumed != nullptr) {
            ++*consumed;
        }
    }
    if (HasCompleteLine()) {
        if (!onLine(Line(), true)) {
            return false;
        }
        ClearLine();
    }
    return true;
}

bool ReplyAssembler::Append(uint8_t byte) {
    if (dropping_) {
        Drop(byte);
        return false;
    }
    if (length_ < kReplyLineSize) {
        line_[length_++] = byte;
        return false;
    }
    // The line does not fit: forget it and skip the rest of it up to its CR LF.
    dropping_ = true;
    // Starts from the last stored byte, so a CR at the buffer's end followed by this LF ends the
    // drop at once.
    lastDropped_ = line_[kReplyLineSize - 1];
    length_ = 0;
    Drop(byte);
    return true;
}

void ReplyAssembler::Drop(uint8_t byte) {
    if (lastDropped_ == kCr && byte == kLf) {
        dropping_ = false;
    }
    lastDropped_ = byte;
}
