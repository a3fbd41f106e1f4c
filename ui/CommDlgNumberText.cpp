/*
 * Parses the dialog's edit texts by hand. Small scanners find where blanks, a sign, digits and a
 * decimal number end. ReadInteger builds the value from the digits itself, and ReadDecimal passes
 * only the scanned span to from_chars.
 */
#include "ui/CommDlgNumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::size_t SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    return i;
}

bool IsDigit(std::string_view text, std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (IsDigit(text, i)) {
        ++i;
    }
    return i;
}

std::size_t SkipSign(std::string_view text, std::size_t i) {
    return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

// End of the decimal number starting at begin, or begin when there is none.
std::size_t DecimalEnd(std::string_view text, std::size_t begin) {
    // For "65.5kg" from 0, the integer part ends at 2 and the fraction at 4, with no exponent
    // after it, so 4 is returned; ".5" also counts, through its fraction digits.
    std::size_t i = SkipSign(text, begin);
    const std::size_t integerEnd = SkipDigits(text, i);
    bool digits = integerEnd > i;
    i = integerEnd;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, i + 1);
        digits = digits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    // A sign or point with no digit, as in "-.", is no number at all.
    if (!digits) {
        return begin;
    }
    // The exponent is taken only when a digit follows its optional sign: "1e" ends at 1, "1e+5" at
    // 4.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t exponentDigits = SkipSign(text, i + 1);
        if (IsDigit(text, exponentDigits)) {
            i = SkipDigits(text, exponentDigits);
        }
    }
    return i;
}

}  // namespace

int32_t CommDlgNumberText::ReadInteger(std::string_view text) {
    std::size_t i = SkipBlanks(text);
    const bool negative = i < text.size() && text[i] == '-';
    i = SkipSign(text, i);
    int64_t value = 0;
    // Clamping at 2^31 keeps the 64-bit value from overflowing on long digit runs and lets
    // "-2147483648" read exactly; the positive side is cut back to the maximum below.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; IsDigit(text, i); ++i) {
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

std::optional<float> CommDlgNumberText::ReadDecimal(std::string_view text) {
    const std::size_t begin = SkipBlanks(text);
    const std::size_t end = DecimalEnd(text, begin);
    if (end == begin) {
        return 0.0f;
    }
    // from_chars alone would also take "inf" and "nan"; only the decimal part found above
    // reaches it. It ignores the locale, unlike strtod under a decimal-comma locale.
    std::size_t first = begin;
    // from_chars does not accept a leading '+', so it is skipped here; a '-' stays for from_chars
    // to read.
    if (text[first] == '+') {
        ++first;
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data() + first, text.data() + end, value);
    // "1e39" parses as a finite double above the float maximum, and "1e400" fails as out of range;
    // both give nullopt.
    if (result.ec != std::errc() || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}
