#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Number reading and writing of the result file, independent of the process locale (a comma
// decimal separator would break the comma-separated file).
class ResultFileText {
public:
    // Leading white space, an optional sign, decimal digits up to the first other byte; no digits
    // give 0. Saturates at the 32-bit limits.
    static std::int32_t IntegerPrefix(std::string_view text);

    // Leading white space, an optional sign, digits with an optional decimal point and fraction,
    // an optional exponent; no number gives 0. Overflow gives an infinity, underflow 0.
    static double FloatPrefix(std::string_view text);

    // Fixed notation with three decimals, rounded like "%.3f".
    static void AppendFixed3(std::string& out, double value);
    static std::string Fixed3(double value);
    // The same into out, which has room for kMaxFixed3Length bytes; returns the end.
    static char* WriteFixed3(char* out, double value);
    static constexpr std::size_t kMaxFixed3Length = 320;

    static void AppendInteger(std::string& out, std::int64_t value);
};
