/*
 * Converts lines between file bytes (CP932, CR LF endings) and UTF-8, and parses the "#V" version
 * line. Pure-ASCII text is copied unconverted in both directions. Only lines with a byte of 0x80
 * or above go through Cp932Text.
 */
#include "measurement/TextFileLineText.h"

#include <climits>

#include "measurement/Cp932Text.h"

namespace {

// Like the C library's atoi: white space, optional sign, digits; saturates instead of overflowing.
int32_t IntegerPrefix(std::string_view text) {
    std::size_t pos = 0;
    // ' ' plus '\t' through '\r' is the C-locale white-space set: tab, line feed, vertical tab,
    // form feed and carriage return.
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // The magnitude is clamped at 2^31 so long digit runs cannot overflow. "99999999999" gives
        // INT32_MAX, and "-99999999999" gives exactly INT32_MIN.
        if (value > int64_t{INT32_MAX} + 1) {
            value = int64_t{INT32_MAX} + 1;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// Text mode: every line feed is written as CR LF.
void AppendWithCrLf(std::string& out, std::string_view bytes) {
    // Each '\n' becomes CR LF, and one more CR LF ends the line. For example, "a\nb" is appended
    // as "a\r\nb\r\n".
    for (std::size_t from = 0;;) {
        const std::size_t feed = bytes.find('\n', from);
        if (feed == std::string_view::npos) {
            out.append(bytes, from);
            break;
        }
        out.append(bytes, from, feed - from);
        out += "\r\n";
        from = feed + 1;
    }
    out += "\r\n";
}

// Without an early exit, so that the compiler can check many bytes at a time.
bool IsAscii(std::string_view text) {
    // Any byte with its high bit set makes the result 0x80 or more. An empty text counts as ASCII.
    unsigned char any = 0;
    for (char c : text) {
        any |= static_cast<unsigned char>(c);
    }
    return any < 0x80;
}

}  // namespace

void TextFileLineText::ToUtf8(std::string_view bytes, std::string& line) {
    if (IsAscii(bytes)) {
        // ASCII bytes are the same in CP932 and UTF-8, so a plain copy is the conversion.
        line.assign(bytes);  // most lines: nothing to convert
    } else {
        Cp932Text::ToUtf8(bytes, line);
    }
}

bool TextFileLineText::AppendFileLine(std::string_view text, std::string& out) {
    if (IsAscii(text)) {
        AppendWithCrLf(out, text);
        return true;
    }
    std::string bytes;
    // The converted bytes go to a local string first, so on failure out gets nothing of this line.
    if (!Cp932Text::FromUtf8(text, bytes)) {
        return false;
    }
    AppendWithCrLf(out, bytes);
    return true;
}

bool TextFileLineText::ParseVersionLine(std::string_view line, uint32_t& major, uint32_t& minor,
                                        uint32_t& patch) {
    constexpr std::size_t kShortestVersionLine = 9;  // "#V1.00.01"
    // This needs at least nine characters. "#V1.2.3" is rejected even though it has both dots.
    if (line.size() < kShortestVersionLine || line[0] != '#' || line[1] != 'V') {
        return false;
    }
    const std::string_view rest = line.substr(2);
    const std::size_t firstDot = rest.find('.');
    if (firstDot == std::string_view::npos) {
        return false;
    }
    const std::string_view afterFirst = rest.substr(firstDot + 1);
    const std::size_t secondDot = afterFirst.find('.');
    if (secondDot == std::string_view::npos) {
        return false;
    }
    // For "#V1.00.01", rest is "1.00.01", which gives major 1, minor 0 and patch 1. A part without
    // digits gives 0, and the patch ignores anything after its digits, including a third dot.
    major = static_cast<uint32_t>(IntegerPrefix(rest.substr(0, firstDot)));
    minor = static_cast<uint32_t>(IntegerPrefix(afterFirst.substr(0, secondDot)));
    patch = static_cast<uint32_t>(IntegerPrefix(afterFirst.substr(secondDot + 1)));
    return true;
}
