/*
 * Runs ReplyParser::Parse over a table of lines, each with its expected return code and record.
 * The record starts filled with 9s, so every field Parse leaves unwritten shows up. Every failing
 * case expects an all-zero record, so Parse must clear the record even when it fails with 200001.
 */
#include "device/ReplyParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    const char* name;
    std::string line;
    int32_t error;
    ReplyRecord expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// Passes the string's length as int32_t and its raw bytes, with no terminating zero counted.
int32_t ParseText(const std::string& line, ReplyRecord& record) {
    return ReplyParser::Parse(static_cast<int32_t>(line.size()),
                              reinterpret_cast<const uint8_t*>(line.data()), record);
}

// The user and capture fields keep only their low 8 bits: 258 becomes 2 and 513 becomes 1. The
// time field is unsigned 32-bit and saturates: 99999999999 becomes 4294967295.
const ParseCase kCases[] = {
    {"Ok", "OK\r\n", 0, {1, 1, 0, 0, 0}},
    {"Ng", "NG\r\n", 0, {1, 0, 0, 0, 0}},
    {"Overflow", "OFLW\r\n", 0, {4, 0, 0, 0, 0}},
    {"Timeout", "TOUT\r\n", 0, {5, 0, 0, 0, 0}},
    {"TimeoutWithUser", "TOUT,  3\r\n", 0, {6, 0, 3, 0, 0}},
    {"Status", "STAT,  7\r\n", 0, {7, 0, 7, 0, 0}},
    {"PulseWithoutTime", "PUTN,  1,  2\r\n", 0, {2, 0, 1, 2, 0}},
    {"TimedTakeOff", "PUTD,  2,  1,123456\r\n", 0, {3, 0, 2, 1, 123456}},
    {"TimedLanding", "PUTD,  1,  1,0\r\n", 0, {3, 0, 1, 1, 0}},
    {"UserKeepsLow8Bits", "PUTD,258,513,7\r\n", 0, {3, 0, 2, 1, 7}},
    {"ThreeAnyBytes", "x,y\r\n", 0, {0, 0, 0, 0, 0}},
    {"OneByte", "?\r\n", 0, {0, 0, 0, 0, 0}},
    {"LoneCrLf", "\r\n", 0, {0, 0, 0, 0, 0}},
    {"TimeFieldMissingReadsZero", "PUTD,  2,  1,\r\n", 0, {3, 0, 2, 1, 0}},
    // The counter is unsigned 32-bit: its upper half must survive (regression: was clamped at
    // 2147483647, which broke every edge after 35 minutes of counter time).
    {"TimeAboveSignedRange", "PUTD,  2,  1,2147483648\r\n", 0, {3, 0, 2, 1, 2147483648u}},
    {"TimeAtCounterMaximum", "PUTD,  2,  1,4294967295\r\n", 0, {3, 0, 2, 1, 4294967295u}},
    {"TimeBeyondCounterSaturates", "PUTD,  2,  1,99999999999\r\n", 0, {3, 0, 2, 1, 4294967295u}},
    {"OtherTwoLetters", "OX\r\n", 200001, {}},
    {"OtherFourLetters", "PUTD\r\n", 200001, {}},
    {"OkWithoutCrLf", "OK", 200001, {}},
    {"OnlyLf", "OK\n", 200001, {}},
    {"PutdWithoutThirdComma", "PUTD,  2,  1\r\n", 200001, {}},
    {"PutdWrongSeparator", "PUTD;  2,  1,5\r\n", 200001, {}},
    {"PutnWithoutSecondComma", "PUTN,  2\r\n", 200001, {}},
    {"TimeoutWithoutComma", "TOUTX3\r\n", 200001, {}},
    {"StatusWithoutComma", "STAT 3\r\n", 200001, {}},
    {"OtherPuWord", "PUTX,  2,  1,5\r\n", 200001, {}},
    {"LeadingBlankLineJoinsNextLine", "\r\nOK\r\n", 200001, {}},
    {"Empty", "", 200001, {}},
};

class ReplyParserCases : public testing::TestWithParam<ParseCase> {};

TEST_P(ReplyParserCases, ParsesLine) {
    const ParseCase& c = GetParam();
    // Nines everywhere, so a field Parse fails to set or to clear cannot pass by matching zero.
    ReplyRecord record{9, 9, 9, 9, 9};
    EXPECT_EQ(ParseText(c.line, record), c.error);
    EXPECT_EQ(record.kind, c.expected.kind);
    EXPECT_EQ(record.ok, c.expected.ok);
    EXPECT_EQ(record.user, c.expected.user);
    EXPECT_EQ(record.capture, c.expected.capture);
    EXPECT_EQ(record.time, c.expected.time);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReplyParserCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyParser, NullBytesAreWrongFormat) {
    ReplyRecord record;
    // A null byte pointer with a non-zero length gives the same 200001 code as a malformed line.
    EXPECT_EQ(ReplyParser::Parse(4, nullptr, record), 200001);
}

}  // namespace
