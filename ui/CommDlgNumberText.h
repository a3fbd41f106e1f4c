#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// How the conditions dialog reads numbers from its edit controls: the leading decimal number of
// the text, after leading blanks; whatever follows it is ignored ("65.5kg" reads 65.5).
class CommDlgNumberText {
public:
    // Leading integer with an optional sign; text without one reads 0. Values beyond the 32-bit
    // range are held at its ends rather than wrapping into a different number.
    static int32_t ReadInteger(std::string_view text);
    // Leading decimal number (sign, digits, point, digits, exponent); text without one reads 0.
    // nullopt when the number does not fit a float, so that no edit becomes an infinite value.
    static std::optional<float> ReadDecimal(std::string_view text);
};
