/*
 * Pins down how SettingsValueText turns settings values into text and back. Floats are formatted
 * with six significant digits, alongside integers and the exact boolean words, all into a caller's
 * buffer that must have room for the terminating zero. Parsing skips leading white space, stops at
 * the first character that cannot continue the number, and clamps or wraps out-of-range values as
 * the cases list.
 */
#include "app/model/SettingsValueText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string FormattedFloat(float value) {
    std::array<char, 128> buffer{};
    EXPECT_TRUE(SettingsValueText::FormatFloat(value, buffer));
    return buffer.data();
}

TEST(SettingsValueText, FloatsUseSixSignificantDigitsWithoutTrailingZeros) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {50.0f, "50"},         {-10.0f, "-10"},
        {62.5f, "62.5"},       {1234567.0f, "1.23457e+06"},
        {1000000.0f, "1e+06"}, {999999.0f, "999999"},
        {0.0001f, "0.0001"},   {0.00001f, "1e-05"},
        {0.1f, "0.1"},         {0.0f, "0"},
        {-0.5f, "-0.5"},       {3.14159274f, "3.14159"},
    };
    // Six significant digits decide the form: 999999 fits and stays fixed, 1234567 rounds to
    // 1.23457e+06, and 0.00001 falls below 0.0001 and becomes 1e-05.
    for (const auto& c : cases) {
        EXPECT_EQ(FormattedFloat(c.value), c.text) << c.value;
    }
}

TEST(SettingsValueText, IntegersAndBooleans) {
    std::array<char, 128> buffer{};
    ASSERT_TRUE(SettingsValueText::FormatUnsigned(4294967295u, buffer));
    EXPECT_STREQ(buffer.data(), "4294967295");
    ASSERT_TRUE(SettingsValueText::FormatUnsigned(0, buffer));
    EXPECT_STREQ(buffer.data(), "0");
    // -2147483647 - 1 spells the minimum int32 without an overflowing literal.
    ASSERT_TRUE(SettingsValueText::FormatSigned(-2147483647 - 1, buffer));
    EXPECT_STREQ(buffer.data(), "-2147483648");
    ASSERT_TRUE(SettingsValueText::FormatBool(true, buffer));
    EXPECT_STREQ(buffer.data(), "true");
    ASSERT_TRUE(SettingsValueText::FormatBool(false, buffer));
    EXPECT_STREQ(buffer.data(), "false");
}

TEST(SettingsValueText, FormattingFailsWhenTheBufferIsTooSmall) {
    std::array<char, 4> small{};
    // A four-byte buffer holds three characters and the zero, so 123 fits while 1234, -123, 62.5
    // and true each need five bytes. An empty span fails for any value.
    EXPECT_TRUE(SettingsValueText::FormatUnsigned(123, small));
    EXPECT_FALSE(SettingsValueText::FormatUnsigned(1234, small));  // no room for the zero
    EXPECT_FALSE(SettingsValueText::FormatSigned(-123, small));
    EXPECT_FALSE(SettingsValueText::FormatFloat(62.5f, small));
    EXPECT_FALSE(SettingsValueText::FormatBool(true, small));
    EXPECT_FALSE(SettingsValueText::FormatUnsigned(1, std::span<char>()));
}

TEST(SettingsValueText, UnsignedParsingFollowsStreamExtraction) {
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"9600", 9600},
        {"  \t42", 42},  // leading white space skipped
        {"12abc", 12},   // ends at the first non-digit
        {"7:8", 7},
        {"", 0},  // no number at all
        {"abc", 0},
        {"-1", 4294967295u},  // wraps, as a stream does
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},  // out of range: the largest value
        {"+5", 5},
        {" 3 4", 3},
    };
    for (const auto& c : cases) {
        // As with stream extraction, -1 wraps to 4294967295 while 4294967296 saturates at it, and
        // text without a leading number yields 0.
        EXPECT_EQ(SettingsValueText::ParseUnsigned(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(SettingsValueText, BytesKeepTheLowEightBits) {
    // Only the low eight bits remain: 256 becomes 0, and 259 becomes 259 - 256 = 3.
    EXPECT_EQ(SettingsValueText::ParseByte("255"), 255);
    EXPECT_EQ(SettingsValueText::ParseByte("256"), 0);
    EXPECT_EQ(SettingsValueText::ParseByte("259"), 3);
    EXPECT_EQ(SettingsValueText::ParseByte("-1"), 255);
}

TEST(SettingsValueText, SignedAndFloatParsing) {
    EXPECT_EQ(SettingsValueText::ParseSigned("-25"), -25);
    EXPECT_EQ(SettingsValueText::ParseSigned("x"), 0);
    // Signed values clamp to the int32 range at both ends. Float parsing returns 0 for nan and for
    // text without a number, and a finite value for 1e99.
    EXPECT_EQ(SettingsValueText::ParseSigned("99999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SettingsValueText::ParseSigned("-99999999999"), std::numeric_limits<int32_t>::min());
    EXPECT_FLOAT_EQ(SettingsValueText::ParseFloat("62.5"), 62.5f);
    EXPECT_FLOAT_EQ(SettingsValueText::ParseFloat(" -1e+06kg"), -1e6f);
    EXPECT_FLOAT_EQ(SettingsValueText::ParseFloat("1.23457e+06"), 1234570.0f);
    EXPECT_EQ(SettingsValueText::ParseFloat("nan"), 0.0f);
    EXPECT_EQ(SettingsValueText::ParseFloat("abc"), 0.0f);
    EXPECT_TRUE(std::isfinite(SettingsValueText::ParseFloat("1e99")));
}

TEST(SettingsValueText, ValuesLongerThanTheScratchBufferAreParsedWhole) {
    const std::string zeros(300, '0');
    // Three hundred leading zeros make each text longer than the scratch buffer the test name
    // refers to, yet the whole value is still read. A run of 100000 nines saturates.
    EXPECT_EQ(SettingsValueText::ParseUnsigned(zeros + "17"), 17u);
    EXPECT_EQ(SettingsValueText::ParseSigned("-" + zeros + "17"), -17);
    EXPECT_FLOAT_EQ(SettingsValueText::ParseFloat(zeros + "2.5" + zeros), 2.5f);
    EXPECT_EQ(SettingsValueText::ParseUnsigned(std::string(100000, '9')), 4294967295u);
}

TEST(SettingsValueText, BooleansAreTrueOnlyForTheExactWord) {
    // Any difference in case, spacing or wording from exactly true parses as false.
    EXPECT_TRUE(SettingsValueText::ParseBool("true"));
    for (const char* text : {"True", "TRUE", " true", "true ", "1", "", "false", "yes"}) {
        EXPECT_FALSE(SettingsValueText::ParseBool(text)) << '"' << text << '"';
    }
}

}  // namespace
