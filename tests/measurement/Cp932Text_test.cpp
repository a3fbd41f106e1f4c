/*
 * Checks that Cp932Text decodes CP932 bytes to UTF-8, and that encoding the result gives back the
 * same bytes, including bytes it cannot decode, which it carries as raw-byte code points. Text
 * that has no CP932 form is refused: the output is left untouched and the offset of the first
 * refused byte is reported. The file also checks byte-length counting, truncation on character
 * boundaries, and threads decoding and encoding at once on first use. Raw builds the expected text
 * for undecodable bytes, and RoundTrip runs ToUtf8 and then FromUtf8.
 */
#include "measurement/Cp932Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Cases print by name in test listings.
template <typename Case>
requires requires(Case c) {
    // Only case structs with a name member get this overload, so their parameters print by that
    // name.
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// UTF-8 of the raw-byte code point that stands for one undecodable byte.
std::string Raw(unsigned char byte) {
    // The four-byte UTF-8 form is always written, so this is only correct while kRawByteBase +
    // byte is at least 0x10000.
    const char32_t cp = Cp932Text::kRawByteBase + byte;
    std::string out;
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

std::string RoundTrip(const std::string& bytes) {
    // Seeded with a non-empty value, so a FromUtf8 that fails and leaves it alone still fails the
    // comparison against the bytes.
    std::string back = "unchanged";
    EXPECT_TRUE(Cp932Text::FromUtf8(Cp932Text::ToUtf8(bytes), back));
    return back;
}

struct DecodeCase {
    const char* name;
    std::string cp932;
    std::string utf8;
};

class Cp932Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Cp932Decode, GivesTheTextAndWritesBackTheSameBytes) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Cp932Text::ToUtf8(c.cp932), c.utf8);
    // Decoding is checked against the expected text, and encoding that text is checked to give
    // back the original bytes.
    EXPECT_EQ(RoundTrip(c.cp932), c.cp932);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Decode,
    testing::Values(DecodeCase{"AsciiKeepsBackslashAndTilde", "a\\b~,:!", "a\\b~,:!"},
                    DecodeCase{"Katakana", "\x83\x65\x83\x58\x83\x67", "テスト"},
                    DecodeCase{"TrailByteIsBackslash", "\x83\x5C", "ソ"},
                    DecodeCase{"HalfWidthKatakana", "\xB1\xDF", "ｱﾟ"},
                    DecodeCase{"WaveDashMinusCircledOne", "\x81\x60\x81\x7C\x87\x40", "～－①"},
                    DecodeCase{"UserDefinedArea", "\xF0\x40", "\xEE\x80\x80"},
                    DecodeCase{"NecDuplicateKeptAsRawBytes", "\x87\x90", Raw(0x87) + Raw(0x90)},
                    DecodeCase{"CanonicalTwinOfNecDuplicate", "\x81\xE0", "≒"},
                    DecodeCase{"NecSelectedIbmKeptAsRawBytes", "\xED\x40", Raw(0xED) + Raw(0x40)},
                    DecodeCase{"IbmExtensionNotSign", "\xFA\x54", Raw(0xFA) + Raw(0x54)},
                    DecodeCase{"IbmExtensionKanji", "\xFA\x5C", "纊"},
                    DecodeCase{"InvalidSingleBytes", "\x80\xA0\xFD\xFE\xFF",
                               Raw(0x80) + Raw(0xA0) + Raw(0xFD) + Raw(0xFE) + Raw(0xFF)},
                    DecodeCase{"LeadByteAtEnd", "ab\x82", "ab" + Raw(0x82)},
                    DecodeCase{"LeadByteBeforeComma", "\x81,x", Raw(0x81) + ",x"},
                    DecodeCase{"NulByte", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// 256 single bytes and 65,536 pairs. ASSERT stops at the first mismatch, and the failing bytes
// print in hex.
TEST(Cp932RoundTrip, EverySingleByteAndEveryPairComesBackByteForByte) {
    for (unsigned first = 0; first <= 0xFF; ++first) {
        const std::string single(1, static_cast<char>(first));
        ASSERT_EQ(RoundTrip(single), single) << std::hex << first;
        for (unsigned second = 0; second <= 0xFF; ++second) {
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(RoundTrip(pair), pair) << std::hex << first << " " << second;
        }
    }
}

TEST(Cp932RoundTrip, RandomByteStringsComeBackByteForByte) {
    // The fixed seed makes every run test the same strings. Lengths cycle from 1 to 40 through n %
    // 40.
    std::mt19937 random(932);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = 0; n < 2000; ++n) {
        std::string bytes(1 + n % 40, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(byte(random));
        }
        ASSERT_EQ(RoundTrip(bytes), bytes);
    }
}

// The tables are taken part by part at first use, from whichever thread comes first: threads
// that decode and encode at once, from the start of the process, all get the same text.
TEST(Cp932RoundTrip, ThreadsAtFirstUseGetTheSameText) {
    std::string everyPair;
    // Every lead from 0x81 to 0xFC with every trail from 0x40 to 0xFC: 124 × 189 = 23,436 pairs.
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            everyPair += {static_cast<char>(lead), static_cast<char>(trail)};
        }
    }
    std::vector<std::string> decoded(4);
    std::vector<std::string> encoded(4);
    {
        // The jthreads join when this block ends, before the checks read the results. Each thread
        // writes only its own slot t, so no lock is needed.
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < decoded.size(); ++t) {
            threads.emplace_back([&, t] {
                // Odd threads encode first and even threads decode first, so both orders meet the
                // tables on first use.
                if (t % 2 == 1) {  // encoding first wants every pair at once
                    Cp932Text::FromUtf8("テスト①", encoded[t]);
                }
                decoded[t] = Cp932Text::ToUtf8(everyPair);
                Cp932Text::FromUtf8(decoded[t], encoded[t]);
            });
        }
    }
    for (std::size_t t = 0; t < decoded.size(); ++t) {
        // Compared against a decode made on the main thread after every worker has finished.
        EXPECT_EQ(decoded[t], Cp932Text::ToUtf8(everyPair)) << t;
        EXPECT_EQ(encoded[t], everyPair) << t;
    }
}

struct RefusedCase {
    const char* name;
    std::string utf8;
    std::size_t offset;  // of the first refused character
};

class Cp932Refuse : public testing::TestWithParam<RefusedCase> {};

TEST_P(Cp932Refuse, FailsWithoutTouchingTheOutput) {
    const RefusedCase& c = GetParam();
    std::string out = "unchanged";
    EXPECT_FALSE(Cp932Text::FromUtf8(c.utf8, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(Cp932Text::CanEncode(c.utf8));
    // The offset counts UTF-8 bytes. In "テ\xE3\x82" it is 3 because テ takes three bytes.
    EXPECT_EQ(Cp932Text::FindUnencodable(c.utf8), c.offset);
}

// Each case gives the byte offset where FindUnencodable should stop, as in "caf\xC3\xA9", where é
// starts at byte 3.
INSTANTIATE_TEST_SUITE_P(Cases, Cp932Refuse,
                         testing::Values(
                             // iconv writes these as 0x5C and 0x7E, which read back as "\" and "~".
                             RefusedCase{"YenSignHasOnlyAOneWayForm", "a¥", 1},
                             RefusedCase{"OverlineHasOnlyAOneWayForm", "‾", 0},
                             RefusedCase{"AccentedLatin", "caf\xC3\xA9", 3},
                             RefusedCase{"Emoji", "ok\xF0\x9F\x98\x80", 2},
                             RefusedCase{"LoneContinuationByte", "ab\x80", 2},
                             RefusedCase{"OverlongSlash", "\xC0\xAF", 0},
                             RefusedCase{"Surrogate", "x\xED\xA0\x80", 1},
                             RefusedCase{"TruncatedSequence", "テ\xE3\x82", 3}),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             return info.param.name;
                         });

TEST(Cp932Encode, WritesTheFileBytesOfJapaneseText) {
    std::string out;
    ASSERT_TRUE(Cp932Text::FromUtf8("被験者名,テスト～①", out));
    // Each kanji, kana, wave dash and circled one takes two bytes, and the comma stays the single
    // byte 0x2C.
    EXPECT_EQ(out, "\x94\xED\x8C\xB1\x8E\xD2\x96\xBC,\x83\x65\x83\x58\x83\x67\x81\x60\x87\x40");
    EXPECT_TRUE(Cp932Text::CanEncode("被験者名,テスト～①"));
    // npos means every character has a CP932 form, here full-width letters, an ASCII space and
    // kana.
    EXPECT_EQ(Cp932Text::FindUnencodable("ＭＳ Ｐゴシック"), std::string::npos);
}

struct LengthCase {
    const char* name;
    std::string utf8;
    std::size_t bytes;
};

class Cp932Length : public testing::TestWithParam<LengthCase> {};

TEST_P(Cp932Length, CountsHalfWidthUnits) {
    // ByteLength counts CP932 bytes. "ＭＳ Ｐゴシック" is seven two-byte characters plus a one-byte
    // space, 15 in all. An unencodable character still counts as two, and a malformed UTF-8 byte
    // as one.
    EXPECT_EQ(Cp932Text::ByteLength(GetParam().utf8), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp932Length,
                         testing::Values(LengthCase{"Empty", "", 0}, LengthCase{"Ascii", "COM3", 4},
                                         LengthCase{"HalfWidthKatakana", "ｱｲ", 2},
                                         LengthCase{"FullWidth", "ＭＳ Ｐゴシック", 15},
                                         LengthCase{"RawBytes", Raw(0x87) + Raw(0x90), 2},
                                         LengthCase{"UnencodableCountsFullWidth", "é", 2},
                                         LengthCase{"MalformedByteCountsOne", "a\x80", 2}),
                         [](const testing::TestParamInfo<LengthCase>& info) {
                             return info.param.name;
                         });

TEST(Cp932Truncate, CutsBetweenCharactersWithinTheByteLimit) {
    const std::string text = "aテスト";  // 1 + 2 + 2 + 2 bytes
    EXPECT_EQ(Cp932Text::TruncateToBytes(text, 0), "");
    // A limit of 2 keeps only "a", because テ would end at byte 3. A limit of 6 gives "aテス" (5
    // bytes), because ト would end at byte 7.
    EXPECT_EQ(Cp932Text::TruncateToBytes(text, 2), "a");
    EXPECT_EQ(Cp932Text::TruncateToBytes(text, 3), "aテ");
    EXPECT_EQ(Cp932Text::TruncateToBytes(text, 6), "aテス");
    EXPECT_EQ(Cp932Text::TruncateToBytes(text, 7), text);
    EXPECT_EQ(Cp932Text::TruncateToBytes(text, 100), text);
}

}  // namespace
