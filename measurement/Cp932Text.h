#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Conversion between the program's in-memory UTF-8 text and the code page 932 bytes of its files.
//
// Decoding never fails and loses nothing: a byte that is not valid CP932, and a double-byte
// character that CP932 would write back differently (the NEC/IBM duplicates, e.g. 0x8790 and
// 0x81E0 both read as U+2252), are each kept as one raw-byte code point per byte
// (U+10FE00 + byte, in a private-use plane CP932 never produces). Encoding turns those back into
// the very bytes, so any line a file holds is written back byte for byte.
//
// Only characters that read back as themselves are encodable: iconv's one-way fallbacks such as
// U+00A5 -> 0x5C are refused, since the file would come back as a different text.
class Cp932Text {
public:
    static constexpr char32_t kRawByteBase = 0x10FE00;

    // CP932 bytes -> UTF-8.
    static std::string ToUtf8(std::string_view cp932);
    // The same into out, reusing its storage (out must not overlap cp932).
    static void ToUtf8(std::string_view cp932, std::string& out);

    // UTF-8 -> CP932. False when the text is not valid UTF-8 or holds a character without a
    // CP932 form; cp932 is then left unchanged.
    static bool FromUtf8(std::string_view utf8, std::string& cp932);

    // True when FromUtf8 would succeed.
    static bool CanEncode(std::string_view utf8);

    // Byte offset in utf8 of the first character that FromUtf8 refuses, or npos when none.
    static std::size_t FindUnencodable(std::string_view utf8);

    // Length of the text in CP932 bytes (= half-width units). A character without a CP932 form
    // counts 2, a malformed UTF-8 byte counts 1.
    static std::size_t ByteLength(std::string_view utf8);

    // The longest prefix of utf8, cut between characters, whose ByteLength is at most maxBytes.
    static std::string TruncateToBytes(std::string_view utf8, std::size_t maxBytes);

    static bool IsRawByte(char32_t codePoint) {
        return codePoint >= kRawByteBase && codePoint <= kRawByteBase + 0xFF;
    }
};
