/*
 * Tests how ReplyAssembler turns a byte stream into CRLF-ended lines. FeedChunks gives each chunk
 * in turn to a fresh assembler, collects every offered line and every drop callback, then reads
 * the unfinished remainder with Line(). The parameterised test feeds each stream cut at every pair
 * of positions and must get the same lines, drops and remainder each time. The later tests cover
 * the end-of-chunk flag and a refused line.
 */
#include "device/ReplyAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
    std::vector<std::string> lines;
    int dropped = 0;
    std::string rest;
};

// A view over the string's own bytes, valid only while that string lives. Each chunk outlives its
// Feed call.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

Outcome FeedChunks(const std::vector<std::string>& chunks) {
    ReplyAssembler assembler;
    Outcome outcome;
    for (const auto& chunk : chunks) {
        assembler.Feed(
            Bytes(chunk),
            [&](std::span<const uint8_t> line, bool) {
                outcome.lines.emplace_back(line.begin(), line.end());
                // Accepting every line lets Feed go on through the rest of the chunk.
                return true;
            },
            [&] { ++outcome.dropped; });
    }
    // Whatever followed the last CRLF, such as "PU" in the first case.
    const auto rest = assembler.Line();
    outcome.rest.assign(rest.begin(), rest.end());
    return outcome;
}

struct StreamCase {
    const char* name;
    std::string stream;
    std::vector<std::string> lines;
    int dropped;
    std::string rest;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// A 62-byte line plus CRLF is 64 bytes and is kept whole. 63 bytes plus CRLF makes 65 and is
// dropped, as is 70.
const std::string kLong70(70, 'A');
const std::string kFits62(62, 'B');

const StreamCase kStreams[] = {
    {"TwoLinesAndAHalf",
     "OK\r\nPUTD,  2,  1,100\r\nPU",
     {"OK\r\n", "PUTD,  2,  1,100\r\n"},
     0,
     "PU"},
    {"LoneCrLfJoinsNext", "\r\nOK\r\n", {"\r\nOK\r\n"}, 0, ""},
    {"CrWithoutLfKeepsGoing", "O\rK\r\n", {"O\rK\r\n"}, 0, ""},
    {"LineFillingTheBuffer", kFits62 + "\r\nOK\r\n", {kFits62 + "\r\n", "OK\r\n"}, 0, ""},
    // Regression: an overlong line used to run past the 64-byte reply line.
    {"OverlongLineDroppedNextKept", kLong70 + "\r\nOK\r\n", {"OK\r\n"}, 1, ""},
    {"OverlongEndsExactlyAfterBuffer", std::string(63, 'C') + "\r\nNG\r\n", {"NG\r\n"}, 1, ""},
    {"TwoOverlongLines", kLong70 + "\r\n" + kLong70 + "\r\nOK\r\n", {"OK\r\n"}, 2, ""},
    {"OverlongWithoutEndSwallowsNextLine", kLong70 + "OK\r\nNG\r\n", {"NG\r\n"}, 1, ""},
};

class ReplyAssemblerStreams : public testing::TestWithParam<StreamCase> {};

// The same bytes give the same lines whether they arrive at once or cut at any one or two places.
TEST_P(ReplyAssemblerStreams, SameLinesAtEveryCut) {
    const StreamCase& c = GetParam();
    const size_t n = c.stream.size();
    // second starts at first and both may equal n, so empty chunks are included. A 4-byte stream
    // is fed (4 + 1)(4 + 2) / 2 = 15 ways.
    for (size_t first = 0; first <= n; ++first) {
        for (size_t second = first; second <= n; ++second) {
            const Outcome outcome =
                FeedChunks({c.stream.substr(0, first), c.stream.substr(first, second - first),
                            c.stream.substr(second)});
            SCOPED_TRACE(testing::Message() << "cuts at " << first << " and " << second);
            ASSERT_EQ(outcome.lines, c.lines);
            ASSERT_EQ(outcome.dropped, c.dropped);
            ASSERT_EQ(outcome.rest, c.rest);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ReplyAssemblerStreams, testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyAssembler, ByteByByteMatchesOneChunk) {
    // The 70-byte line is dropped, "PUTD,  2,  1,1\r\n" and "OFLW\r\n" are offered, and "TO" is
    // left unfinished.
    const std::string stream = "PUTD,  2,  1,1\r\n" + kLong70 + "\r\nOFLW\r\nTO";
    std::vector<std::string> single;
    for (char c : stream) {
        single.emplace_back(1, c);
    }
    const Outcome bytes = FeedChunks(single);
    const Outcome whole = FeedChunks({stream});
    EXPECT_EQ(bytes.lines, whole.lines);
    EXPECT_EQ(bytes.lines.size(), 2u);
    EXPECT_EQ(bytes.dropped, 1);
    EXPECT_EQ(bytes.rest, "TO");
}

TEST(ReplyAssembler, ReportsWhetherTheChunkEndedTheLine) {
    ReplyAssembler assembler;
    std::vector<bool> atEnd;
    assembler.Feed(Bytes("OK\r\nNG\r\n"),
                   [&](std::span<const uint8_t>, bool endOfChunk) {
                       atEnd.push_back(endOfChunk);
                       return true;
                   },
                   {});
    // Only the second line's CRLF ends the chunk, so only it is flagged true.
    EXPECT_EQ(atEnd, (std::vector<bool>{false, true}));
}

// A refusal makes Feed return false. The refused line stays as the assembler's complete line, and
// "NG\r\n" is never offered.
TEST(ReplyAssembler, RefusedLineStaysAndRestOfChunkIsNotRead) {
    ReplyAssembler assembler;
    int offered = 0;
    const bool fed = assembler.Feed(Bytes("OK\r\nNG\r\n"),
                                    [&](std::span<const uint8_t>, bool) {
                                        ++offered;
                                        return false;
                                    },
                                    {});
    EXPECT_FALSE(fed);
    EXPECT_EQ(offered, 1);
    const auto line = assembler.Line();
    EXPECT_EQ(std::string(line.begin(), line.end()), "OK\r\n");
    EXPECT_TRUE(assembler.HasCompleteLine());
}

}  // namespace
