#include "platform/TtyInputDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DecodeCase {
    const char* name;
    std::vector<std::string> chunks;  // fed one after another
    TtyInputDecoder::Options options;
    std::string expected;
    bool breakSeen;
    bool errorSeen;
};

std::string Bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        text += static_cast<char>(value);
    }
    return text;
}

TEST(TtyInputDecoder, UndoesTheErrorMarking) {
    const TtyInputDecoder::Options keep{};
    const TtyInputDecoder::Options dropNulls{true, false, '?'};
    const TtyInputDecoder::Options replace{false, true, '?'};
    const DecodeCase cases[] = {
        {"plain bytes", {"OK\r\n"}, keep, "OK\r\n", false, false},
        {"doubled 0xFF is one data byte",
         {Bytes({'a', 0xFF, 0xFF, 'b'})},
         keep,
         Bytes({'a', 0xFF, 'b'}),
         false,
         false},
        {"break marker", {Bytes({'a', 0xFF, 0, 0, 'b'})}, keep, "ab", true, false},
        {"byte with an error kept", {Bytes({0xFF, 0, 'x'})}, keep, "x", false, true},
        {"byte with an error replaced", {Bytes({0xFF, 0, 'x'})}, replace, "?", false, true},
        {"zero bytes kept", {Bytes({'a', 0, 'b'})}, keep, Bytes({'a', 0, 'b'}), false, false},
        {"zero bytes dropped", {Bytes({'a', 0, 'b'})}, dropNulls, "ab", false, false},
        {"break split after the mark",
         {Bytes({'a', 0xFF}), Bytes({0, 0, 'b'})},
         keep,
         "ab",
         true,
         false},
        {"break split before its last byte", {Bytes({0xFF, 0}), Bytes({0})}, keep, "", true, false},
        {"0xFF split across reads",
         {Bytes({0xFF}), Bytes({0xFF})},
         keep,
         Bytes({0xFF}),
         false,
         false},
        {"lone mark before data is kept",
         {Bytes({0xFF, 'z'})},
         keep,
         Bytes({0xFF, 'z'}),
         false,
         false},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TtyInputDecoder decoder(c.options);
        std::string output;
        bool breakSeen = false, errorSeen = false;
        for (const std::string& chunk : c.chunks) {
            std::vector<std::uint8_t> out(chunk.size());
            const auto result = decoder.Decode(reinterpret_cast<const std::uint8_t*>(chunk.data()),
                                               chunk.size(), out.data());
            ASSERT_LE(result.length, chunk.size());
            output.append(reinterpret_cast<const char*>(out.data()), result.length);
            breakSeen = breakSeen || result.breakSeen;
            errorSeen = errorSeen || result.errorSeen;
        }
        EXPECT_EQ(output, c.expected);
        EXPECT_EQ(breakSeen, c.breakSeen);
        EXPECT_EQ(errorSeen, c.errorSeen);
    }
}

TEST(TtyInputDecoder, ResetForgetsAHalfMarker) {
    TtyInputDecoder decoder;
    std::uint8_t out[4];
    const std::uint8_t mark = 0xFF;
    decoder.Decode(&mark, 1, out);
    decoder.Reset();
    const std::uint8_t zeros[2] = {0, 0};
    const auto result = decoder.Decode(zeros, 2, out);
    EXPECT_FALSE(result.breakSeen);
    EXPECT_EQ(result.length, 2u);
}

}  // namespace
