#pragma once

#include <cstdio>
#include <string>

// printf-style formatting of the program's own constant formats into a string.
template <typename... Args>
std::string FormatText(const char* format, Args... args) {
    // Most texts are short: formatted once, into the stack, rather than measured first.
    char shortText[128];
    const int length = std::snprintf(shortText, sizeof shortText, format, args...);
    if (length <= 0) {
        return {};
    }
    if (static_cast<std::size_t>(length) < sizeof shortText) {
        return std::string(shortText, static_cast<std::size_t>(length));
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The same from a translated format (UserText), whose placeholders the catalogue check keeps
// equal to the source's.
template <typename... Args>
std::string FormatText(const std::string& format, Args... args) {
    return FormatText(format.c_str(), args...);
}
