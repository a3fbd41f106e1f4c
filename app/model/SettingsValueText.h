#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Value texts of the settings file. Formatting writes into a caller's buffer (the key store's
// scratch buffer) and fails when the text does not fit; parsing follows stream extraction: leading
// white space is skipped and the number ends at the first character that cannot continue it.
// Text holding no number reads as 0; an out-of-range number reads as the stream leaves it
// (the largest or smallest value of the type). Any length of text is parsed, nothing is copied.
class SettingsValueText {
public:
    static constexpr std::string_view kTrue = "true";
    static constexpr std::string_view kFalse = "false";

    // Decimal digits, no sign.
    static bool FormatUnsigned(uint32_t value, std::span<char> buffer);
    // Decimal with "-" when negative.
    static bool FormatSigned(int32_t value, std::span<char> buffer);
    // General format, 6 significant digits, no trailing zeros: 50, -10, 62.5, 1.23457e+06.
    static bool FormatFloat(float value, std::span<char> buffer);
    // "true" or "false".
    static bool FormatBool(bool value, std::span<char> buffer);

    static uint32_t ParseUnsigned(std::string_view text);  // "-1" wraps as a stream does
    static int32_t ParseSigned(std::string_view text);
    static float ParseFloat(std::string_view text);
    static bool ParseBool(std::string_view text) { return text == kTrue; }
    // The low 8 bits of the unsigned reading, as the u8 settings keep it.
    static uint8_t ParseByte(std::string_view text) {
        return static_cast<uint8_t>(ParseUnsigned(text) & 0xFFu);
    }
};
