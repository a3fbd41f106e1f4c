#include "tools/saltaro-cli/TerminalSafeText.h"

#include <unistd.h>

namespace {

// Length of the well-formed UTF-8 sequence at text[at], 0 when the bytes there are not one.
std::size_t SequenceLength(std::string_view text, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // Lead bytes 0xC0, 0xC1 and anything above 0xF4 fall through to the refusal below, since UTF-8
    // never uses them.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u) {
            return 0;
        }
        c = (c << 6) | (byte(k) & 0x3Fu);
    }
    // For example, E0 80 80 decodes to 0, below 0x800, and is refused as overlong; two-byte
    // overlongs are already excluded by the 0xC2 lower bound on the lead.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    // Surrogates and values beyond U+10FFFF are not characters, so they are refused.
    const bool invalid = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
    return overlong || invalid ? 0 : length;
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    // Writes the hex digits from the most significant down; for example, 0x1B with 2 digits gives
    // "1b".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kDigits[(value >> shift) & 0xFu];
    }
}

}  // namespace

std::string TerminalSafeText::Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                AppendHex(out, "\\x", byte, 2);
            } else {
                out += static_cast<char>(byte);
            }
            ++at;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = SequenceLength(text, at, c);
        // Only the lead byte is escaped and scanning resumes at the next byte, so valid text after
        // a bad byte is kept.
        if (length == 0) {
            AppendHex(out, "\\x", byte, 2);
            ++at;
        } else if (c >= 0x80 && c <= 0x9F) {
            AppendHex(out, "\\u", static_cast<unsigned>(c), 4);
            at += length;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

TerminalSafeText::TerminalSafeText(std::FILE* stream)
    : m_toTerminal(::isatty(::fileno(stream)) == 1) {}

std::string TerminalSafeText::Shown(std::string_view text) const {
    return m_toTerminal ? Escaped(text) : std::string(text);
}

std::string TerminalSafeText::For(std::FILE* stream, std::string_view text) {
    return TerminalSafeText(stream).Shown(text);
}
