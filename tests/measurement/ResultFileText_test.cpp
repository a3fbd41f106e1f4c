#include "measurement/ResultFileText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

TEST(ResultFileText, IntegerPrefix) {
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

TEST(ResultFileText, FixedThreeDecimalsLikePrintfInTheCLocale) {
    const double values[] = {0.0,     -0.0,   0.0625,         0.0005,
                             1.0005,  2.5e-4, 721.77075,      832.4475,
                             -1.2345, 1e20,   123456789.0125, std::numeric_limits<double>::max()};
    for (double value : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.3f", value);
        std::string text;
        ResultFileText::AppendFixed3(text, value);
        EXPECT_EQ(text, expected);
    }
}

}  // namespace
