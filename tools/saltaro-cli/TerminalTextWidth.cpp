/*
 * Counts the terminal columns of UTF-8 text. It walks the text one lead byte at a time, decodes
 * each complete multi-byte sequence to a code point and asks IsWide whether that code point takes
 * two columns.
 */
#include "tools/saltaro-cli/TerminalTextWidth.h"

std::size_t TerminalTextWidth::Of(std::string_view utf8) {
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // 110xxxxx, 1110xxxx and 11110xxx leads start sequences of two, three and four bytes; any
        // other byte above 0x7F, such as a stray continuation byte, stands alone.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 1;
        // A sequence cut off by the end of the text counts only its lead byte, as one column, and
        // the walk goes on with the next byte.
        if (length == 1 || i + length > utf8.size()) {
            ++width;
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: for lead 0xE3 and length 3 it is 0x7F >> 3 =
        // 0x0F, so c starts at 0x3 and each following byte adds six bits.
        char32_t c = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        width += IsWide(c) ? 2 : 1;
        i += length;
    }
    return width;
}

bool TerminalTextWidth::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}
