#pragma once

#include <cstddef>
#include <cstdint>

// Undoes the PARMRK marking of a tty input stream: 0xFF 0xFF is a data byte 0xFF, 0xFF 0x00 0x00
// a line break, 0xFF 0x00 x a byte x received with a framing or parity error. A marker cut
// between two reads is completed by the next one.
class TtyInputDecoder {
public:
    struct Options {
        bool dropNulls = false;      // received zero bytes are discarded
        bool replaceErrors = false;  // a byte with an error becomes errorChar
        std::uint8_t errorChar = 0x3F;
    };

    struct Result {
        std::size_t length = 0;  // decoded bytes written to the output
        bool breakSeen = false;
        bool errorSeen = false;
    };

    TtyInputDecoder() = default;
    explicit TtyInputDecoder(const Options& options) : m_options(options) {}

    // output must hold at least length + 1 bytes when HasPendingMark(), else length bytes: only a
    // mark carried over from the previous input, followed by a stray byte, grows the data.
    Result Decode(const std::uint8_t* input, std::size_t length, std::uint8_t* output);
    void Reset() { m_state = State::Data; }
    bool HasPendingMark() const { return m_state == State::AfterMark; }

private:
    enum class State { Data, AfterMark, AfterMarkZero };

    void Emit(std::uint8_t byte, bool withError, std::uint8_t* output, Result& result) const;

    Options m_options;
    State m_state = State::Data;
};
