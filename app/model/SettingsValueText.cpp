#include "app/model/SettingsValueText.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Writes the text followed by a terminating zero, as the scratch buffer holds it.
template <typename Number, typename... Format>
bool FormatNumber(Number value, std::span<char> buffer, Format... format) {
    if (buffer.empty()) {
        return false;
    }
    char* const last = buffer.data() + buffer.size() - 1;  // room for the zero
    const std::to_chars_result result = std::to_chars(buffer.data(), last, value, format...);
    if (result.ec != std::errc()) {
        return false;
    }
    *result.ptr = '\0';
    return true;
}

// Stream extraction in the classic locale, whatever locale the window toolkit has set.
template <typename Number>
Number Extract(std::string_view text) {
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    Number value{};
    stream >> value;
    return value;
}

}  // namespace

bool SettingsValueText::FormatUnsigned(uint32_t value, std::span<char> buffer) {
    return FormatNumber(value, buffer);
}

bool SettingsValueText::FormatSigned(int32_t value, std::span<char> buffer) {
    return FormatNumber(value, buffer);
}

bool SettingsValueText::FormatFloat(float value, std::span<char> buffer) {
    // Same text as printf's "%g" in the C locale.
    return FormatNumber(static_cast<double>(value), buffer, std::chars_format::general, 6);
}

bool SettingsValueText::FormatBool(bool value, std::span<char> buffer) {
    const std::string_view text = value ? kTrue : kFalse;
    if (buffer.size() <= text.size()) {
        return false;
    }
    text.copy(buffer.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

uint32_t SettingsValueText::ParseUnsigned(std::string_view text) {
    return Extract<uint32_t>(text);
}

int32_t SettingsValueText::ParseSigned(std::string_view text) {
    return Extract<int32_t>(text);
}

float SettingsValueText::ParseFloat(std::string_view text) {
    return Extract<float>(text);
}
