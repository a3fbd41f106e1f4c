/*
 * Decodes in a single pass with a three-state machine whose state stays in m_state across calls,
 * so a marker split between two reads resumes where it stopped. Emit applies the Options to each
 * byte as it appends it to the caller's buffer and counts it in Result.
 */
#include "platform/TtyInputDecoder.h"

namespace {
constexpr std::uint8_t kMark = 0xFF;
}

void TtyInputDecoder::Emit(std::uint8_t byte, bool withError, std::uint8_t* output,
                           Result& result) const {
    // Replacement happens before the null check, so with dropNulls set and an errorChar of 0 an
    // errored byte is discarded instead of written.
    if (withError && m_options.replaceErrors) {
        byte = m_options.errorChar;
    }
    if (byte == 0 && m_options.dropNulls) {
        return;
    }
    output[result.length++] = byte;
}

TtyInputDecoder::Result TtyInputDecoder::Decode(const std::uint8_t* input, std::size_t length,
                                                std::uint8_t* output) {
    Result result;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = input[i];
        switch (m_state) {
            case State::Data:
                if (byte == kMark) {
                    m_state = State::AfterMark;
                } else {
                    Emit(byte, false, output, result);
                }
                break;
            case State::AfterMark:
                if (byte == 0) {
                    m_state = State::AfterMarkZero;
                } else {
                    // Only 0xFF can follow the mark; anything else is taken as it stands.
                    if (byte != kMark) {
                        // The held-back mark is emitted as a data byte before the stray byte, so
                        // one input byte can produce two output bytes; this is the growth the
                        // header's output size rule allows for.
                        Emit(kMark, false, output, result);
                    }
                    Emit(byte, false, output, result);
                    m_state = State::Data;
                }
                break;
            case State::AfterMarkZero:
                if (byte == 0) {
                    result.breakSeen = true;
                } else {
                    result.errorSeen = true;
                    Emit(byte, true, output, result);
                }
                m_state = State::Data;
                break;
        }
    }
    return result;
}
