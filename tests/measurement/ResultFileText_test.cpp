/*
 * Pins ResultFileText's number parsing and formatting. IntegerPrefix and FloatPrefix read the
 * number at the start of a text cell, stop at the first character that cannot continue it, and
 * give 0 when no number starts it. AppendFixed3 and WriteFixed3 must produce exactly what "%.3f"
 * gives from printf in the C locale. The random tests compare against std::from_chars and
 * std::snprintf on hundreds of thousands of inputs, to the bit for parsing and to the character
 * for formatting.
 */
#include "measurement/ResultFileText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ResultFileText, IntegerPrefix) {
    // Leading whitespace, including tabs and newlines, is skipped, a sign must touch the digits,
    // and a point ends the integer. Values beyond int32 saturate; for example,
    // "99999999999999999999" reads as 2147483647.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"12", 12},
        {"  -7x", -7},
        {"+3", 3},
        {"\t\n 42,", 42},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"0012", 12},
        {"3.9", 3},
        {"2147483647", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ResultFileText::IntegerPrefix(text), value) << text;
    }
}

TEST(ResultFileText, FloatPrefix) {
    // Only decimal text is read: "inf", "nan" and "0x10" give 0, a comma ends the number, an
    // exponent without digits is ignored, and 1e-400 underflows to 0, while ±1e400 below overflow
    // to ±infinity.
    const std::pair<const char*, double> cases[] = {
        {"60.500", 60.5}, {" 1.25x", 1.25}, {"-2.5", -2.5}, {"+.5", 0.5},
        {"5.", 5.0},      {"1e3", 1000.0},  {"1.5e", 1.5},  {"2E-1,", 0.2},
        {"", 0.0},        {".", 0.0},       {"e5", 0.0},    {"inf", 0.0},
        {"nan", 0.0},     {"0x10", 0.0},    {"1,5", 1.0},   {"1e-400", 0.0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ResultFileText::FloatPrefix(text), value) << text;
    }
    EXPECT_EQ(ResultFileText::FloatPrefix("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ResultFileText::FloatPrefix("-1e400"), -std::numeric_limits<double>::infinity());
}

// Every number is read as from_chars reads it, to the last bit: random decimals of up to 17
// digits with the point anywhere (the short ones take a way of their own), and the file's
// three-decimal values.
TEST(ResultFileText, FloatPrefixIsTheCorrectlyRoundedValue) {
    // A fixed seed keeps the 200000 random texts the same on every run.
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<int> digitCount(1, 17);
    std::uniform_int_distribution<int> digit(0, 9);
    std::vector<std::string> texts = {"0.1",   "0.3",    "1.000", "9007199254740993", "0.000",
                                      "-0.000", "123.",  "999999999999999.", ".000000000000001",
                                      "4503599627370497.5", "0.1234567890123456"};
    for (int i = 0; i < 200000; ++i) {
        const int digits = digitCount(random);
        std::string text;
        for (int d = 0; d < digits; ++d) {
            text += static_cast<char>('0' + digit(random));
        }
        // The point may land at any position from 0 to digits; for example, "123" may become
        // ".123", "1.23" or "123.".
        text.insert(std::uniform_int_distribution<int>(0, digits)(random), 1, '.');
        texts.push_back(text);
    }
    // This takes every seventh thousandth up to 1999.993, zero-padding the fraction by dropping
    // the leading 1 of 1000 + remainder; for example, 5007 becomes "5.007".
    for (int thousandths = 0; thousandths < 2000000; thousandths += 7) {
        texts.push_back(std::to_string(thousandths / 1000) + "." +
                        std::to_string(1000 + thousandths % 1000).substr(1));
    }
    for (const std::string& text : texts) {
        const bool negative = text[0] == '-';
        double expected = 0.0;
        // from_chars is given the text without its sign, and its result is negated afterwards, so
        // "-0.000" is expected as negative zero.
        std::from_chars(text.data() + (negative ? 1 : 0), text.data() + text.size(), expected);
        if (negative) {
            expected = -expected;
        }
        const double read = ResultFileText::FloatPrefix(text);
        // Comparing bit patterns catches both a last-bit rounding difference and a wrong sign on
        // zero, which == on doubles would miss.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

// The text of value from both forms: appended to a string, and written into a line buffer.
std::pair<std::string, std::string> Fixed3Texts(double value) {
    // Both forms start after an existing 'x', so AppendFixed3 is checked adding to a non-empty
    // string and WriteFixed3 at an offset, where its returned pointer marks the end of the text.
    std::string appended = "x";
    ResultFileText::AppendFixed3(appended, value);
    char line[ResultFileText::kMaxFixed3Length + 2] = {'x'};
    char* end = ResultFileText::WriteFixed3(line + 1, value);
    return {appended.substr(1), std::string(line + 1, end)};
}

TEST(ResultFileText, FixedThreeDecimalsLikePrintfInTheCLocale) {
    // -0.0 must keep its minus sign. 9.9996 gains a digit when it rounds to 10.000. DBL_MAX prints
    // as 309 integer digits plus ".000", which still fits the 400-byte buffer.
    const double values[] = {0.0, -0.0, 0.0625, 0.0005, 1.0005, 2.5e-4, 721.77075, 832.4475,
                             -1.2345, 1e20, 123456789.0125, std::numeric_limits<double>::max(),
                             // the digit count is taken after rounding
                             9.9996, -99.9999, 999999999.9996, 1e9, 100.0};
    for (double value : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.3f", value);
        EXPECT_EQ(Fixed3Texts(value), std::make_pair(std::string(expected), std::string(expected)));
    }
}

// Random values of every size the file holds, and values at and next to the half-thousandth
// ties, where a conversion through value * 1000 would round the wrong way.
TEST(ResultFileText, FixedThreeDecimalsMatchPrintfOnRandomAndNearTieValues) {
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 14);
    std::uniform_int_distribution<std::int64_t> halves(-4000000000LL, 4000000000LL);
    std::vector<double> values;
    for (int i = 0; i < 200000; ++i) {
        values.push_back(std::ldexp(mantissa(random), exponent(random) * 3));
        // (n + 0.5) / 1000 is the double nearest a half-thousandth tie, such as about 0.0025 for n
        // = 2, and its two neighbours below test both sides of that tie.
        const double tie = (static_cast<double>(halves(random)) + 0.5) / 1000.0;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
    }
    values.push_back(std::numeric_limits<double>::infinity());
    values.push_back(-std::numeric_limits<double>::infinity());
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    values.push_back(1099511627.7755);  // around the fast path's bound
    values.push_back(-1099511627.7765);
    int mismatches = 0;
    for (double value : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.3f", value);
        const auto [appended, written] = Fixed3Texts(value);
        // Every mismatch is counted, but only the first 10 are reported, to keep the failure
        // output short.
        if ((appended != expected || written != expected) && ++mismatches <= 10) {
            ADD_FAILURE() << appended << " and " << written << " for " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
