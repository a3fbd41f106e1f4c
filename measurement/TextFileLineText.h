#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A text file's lines between memory (UTF-8) and the disk (CP932, CR LF), and its version line.
class TextFileLineText {
public:
    // A line as read (CP932, line end dropped) in UTF-8.
    static void ToUtf8(std::string_view bytes, std::string& line);
    // A line's CP932 bytes with every line feed, and the line's end, as CR LF appended to out;
    // false (out unchanged) for a character without a CP932 form.
    static bool AppendFileLine(std::string_view text, std::string& out);
    // "#V<major>.<minor>.<patch>", each number read as atoi does; false without the "#V" and two
    // dots, or for a line shorter than "#V1.00.01".
    static bool ParseVersionLine(std::string_view line, uint32_t& major, uint32_t& minor,
                                 uint32_t& patch);
};
