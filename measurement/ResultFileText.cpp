#include "measurement/ResultFileText.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view SkipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    return text.substr(i);
}

std::size_t CountDigits(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return i - from;
}

// Length of "digits[.digits][e[sign]digits]" at the start of text (after the sign), or 0.
std::size_t DecimalNumberLength(std::string_view text) {
    std::size_t length = CountDigits(text, 0);
    std::size_t mantissaDigits = length;
    if (length < text.size() && text[length] == '.') {
        const std::size_t fraction = CountDigits(text, length + 1);
        mantissaDigits += fraction;
        length += 1 + fraction;
    }
    if (mantissaDigits == 0) {
        return 0;
    }
    if (length < text.size() && (text[length] == 'e' || text[length] == 'E')) {
        std::size_t exponent = length + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentDigits = CountDigits(text, exponent);
        if (exponentDigits > 0) {
            length = exponent + exponentDigits;
        }
    }
    return length;
}

// digits[.digits] of at most 15 digits is a whole number below 2^53 over a power of ten up to
// 10^15, both exact doubles, so their quotient is the correctly rounded value, the one
// from_chars gives, at a fraction of its cost; the file's three-decimal numbers all take this
// way. False for anything else (an exponent, more digits).
bool ParseShortDecimal(std::string_view number, double& value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMaxDigits = 15;
    std::uint64_t whole = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (const char c : number) {
        if (c == '.') {
            inFraction = true;
            continue;
        }
        if (!IsDigit(c) || ++digits > kMaxDigits) {
            return false;
        }
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        fractionDigits += inFraction ? 1 : 0;
    }
    value = static_cast<double>(whole) / kPowersOfTen[fractionDigits];
    return true;
}

// Rare path for values beyond the double range: strtod in the "C" locale saturates the way the
// reader expects (infinity on overflow, 0 on underflow).
double ParseOutOfRange(std::string_view number) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string copy(number);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

}  // namespace

std::int32_t ResultFileText::IntegerPrefix(std::string_view text) {
    text = SkipSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) {
        return static_cast<std::int32_t>(-magnitude);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(magnitude, kLimit - 1));
}

double ResultFileText::FloatPrefix(std::string_view text) {
    text = SkipSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::string_view number = text.substr(0, DecimalNumberLength(text));
    if (number.empty()) {
        return negative ? -0.0 : 0.0;
    }
    double value = 0.0;
    if (!ParseShortDecimal(number, value)) {
        const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range) {
            value = ParseOutOfRange(number);
        }
    }
    return negative ? -value : value;
}

namespace {

// "%.3f" rounds the exact binary value half to even. value * 1000 in double is within 2^-13 of
// the exact product below 2^40, so whenever its fraction is clearly away from one half, the
// rounding goes the same way and the digits come from an integer; ties, near-ties, large values,
// infinities and NaN take the general conversion (nullptr). The digits go forward into out,
// which needs room for 16 bytes, so that a data line's values need no copy.
char* FormatFixed3Fast(char* out, double value) {
    constexpr double kFastLimit = 1099511627776.0;  // 2^40
    constexpr double kTieMargin = 1.0 / 1024.0;
    const double magnitude = std::fabs(value) * 1000.0;
    if (!(magnitude < kFastLimit)) {
        return nullptr;
    }
    const auto whole = static_cast<std::uint64_t>(magnitude);  // the floor: not negative
    const double fraction = magnitude - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) <= kTieMargin) {
        return nullptr;
    }
    const std::uint64_t thousandths = whole + (fraction > 0.5 ? 1 : 0);
    // Below 2^40 thousandths the integer part fits 32 bits, whose divisions are cheaper.
    auto integer = static_cast<std::uint32_t>(thousandths / 1000);
    auto decimals = static_cast<std::uint32_t>(thousandths % 1000);
    if (std::signbit(value)) {
        *out++ = '-';
    }
    int digits = 1;
    for (std::uint32_t power = 10; digits < 10 && integer >= power; power *= 10) {
        ++digits;
    }
    char* p = out + digits + 4;
    char* const end = p;
    for (int i = 0; i < 3; ++i) {
        *--p = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    return end;
}

}  // namespace

std::string ResultFileText::Fixed3(double value) {
    std::string text;
    AppendFixed3(text, value);
    return text;
}

void ResultFileText::AppendFixed3(std::string& out, double value) {
    char buffer[400];  // the longest "%.3f" of a double is 309 digits + sign + ".000"
    if (const char* end = FormatFixed3Fast(buffer, value)) {
        out.append(buffer, static_cast<std::size_t>(end - buffer));
        return;
    }
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    out.append(buffer, result.ptr);
}

char* ResultFileText::WriteFixed3(char* out, double value) {
    if (char* end = FormatFixed3Fast(out, value)) {
        return end;
    }
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::copy(buffer, result.ptr, out);
}

void ResultFileText::AppendInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}
