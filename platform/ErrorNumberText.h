#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How every failure code reads in a message: "Error No. [code] : text", or "Error No. [code]"
// alone for a code that has no text of its own.
namespace ErrorNumberText {

inline std::string WithText(std::int32_t code, std::string_view text) {
    std::string line = "Error No. [" + std::to_string(code) + "] : ";
    line.append(text);
    return line;
}

inline std::string Bare(std::int32_t code) {
    return "Error No. [" + std::to_string(code) + "]";
}

// The text lookup finds for code, or the code alone.
template <typename Lookup>
std::string Of(std::int32_t code, Lookup&& lookup) {
    std::string text;
    if (!lookup(code, text)) {
        text = Bare(code);
    }
    return text;
}

}  // namespace ErrorNumberText
