/*
 * Tests TtyInputDecoder, which undoes the kernel's PARMRK marking. 0xFF 0xFF becomes one 0xFF,
 * 0xFF 0 0 signals a break, and 0xFF 0 x delivers x flagged as an error. Options can drop zero
 * bytes or replace errored bytes. The decoder carries a partial marker from one Decode call to the
 * next, so input split anywhere decodes the same; Reset discards it. Output is never longer than
 * input, which is why each output buffer is sized to its chunk.
 */
#include "platform/TtyInputDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One scenario: the chunks are decoded in order with one decoder. The output must match exactly,
// and the flags are ORed over all calls.
struct DecodeCase {
    const char* name;
    std::vector<std::string> chunks;  // fed one after another
    TtyInputDecoder::Options options;
    std::string expected;
    bool breakSeen;
    bool errorSeen;
};

// Builds a byte string from integers, so 0 and 0xFF can be written without escape sequences in a
// literal.
std::string Bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        text += static_cast<char>(value);
    }
    return text;
}

TEST(TtyInputDecoder, UndoesTheErrorMarking) {
    const TtyInputDecoder::Options keep{};
    // By the variable names, the first field drops zero bytes, the second replaces errored bytes,
    // and the third is the replacement character.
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
            // The decoder must never produce more bytes than it was given, or out would overflow.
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
    // A lone 0xFF is held back as the start of a possible marker.
    decoder.Decode(&mark, 1, out);
    decoder.Reset();
    const std::uint8_t zeros[2] = {0, 0};
    // After Reset, the two zeros are plain data rather than the end of a break, so both come out.
    const auto result = decoder.Decode(zeros, 2, out);
    EXPECT_FALSE(result.breakSeen);
    EXPECT_EQ(result.length, 2u);
}

// Marks data the way the kernel does (0xFF doubled, breaks inserted), then decodes it cut at
// every position: the data must come back unchanged with every break counted.
TEST(TtyInputDecoder, MarkedStreamCutAnywhereDecodesToTheOriginal) {
    // A fixed seed makes the random stream, and any failure, repeatable.
    std::mt19937 random(12345);
    std::string data, marked;
    int breaks = 0;
    for (int i = 0; i < 300; ++i) {
        // A roll of 0 (1 in 40) inserts a break marker, rolls 1–7 give an 0xFF data byte, and the
        // rest give a random byte.
        const int roll = static_cast<int>(random() % 40);
        if (roll == 0) {
            marked += Bytes({0xFF, 0, 0});
            ++breaks;
            continue;
        }
        const char byte = roll < 8 ? static_cast<char>(0xFF) : static_cast<char>(random() % 256);
        if (byte == 0) {
            continue;  // a zero after a mark would read as a break; plain zeros are tested above
        }
        data += byte;
        marked += byte;
        // A data 0xFF is doubled in the marked stream, as the kernel does.
        if (byte == static_cast<char>(0xFF)) {
            marked += byte;
        }
    }
    // Every cut from 0 to the full length splits the stream into two chunks, covering splits
    // inside every marker.
    for (std::size_t cut = 0; cut <= marked.size(); ++cut) {
        TtyInputDecoder decoder;
        std::string output;
        int breaksSeen = 0;
        for (const std::string& chunk : {marked.substr(0, cut), marked.substr(cut)}) {
            std::vector<std::uint8_t> out(chunk.size());
            const auto result = decoder.Decode(reinterpret_cast<const std::uint8_t*>(chunk.data()),
                                               chunk.size(), out.data());
            output.append(reinterpret_cast<const char*>(out.data()), result.length);
            breaksSeen += result.breakSeen ? 1 : 0;
        }
        ASSERT_EQ(output, data) << "cut at " << cut;
        // breakSeen is one flag per call, so two chunks can report at most two breaks. The check
        // only requires that at least one break is seen when any were inserted.
        ASSERT_GE(breaksSeen, breaks > 0 ? 1 : 0) << "cut at " << cut;
    }
}

}  // namespace
