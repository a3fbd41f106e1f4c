#include "measurement/Cp932Text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

constexpr char32_t kNoChar = 0xFFFFFFFF;
// A pair that iconv reads but would write back as other bytes (NEC/IBM duplicates).
constexpr char32_t kNoRoundTrip = 0xFFFFFFFE;

// Both directions, taken from glibc's CP932 converter and restricted to the byte sequences that
// read back as themselves. Asking iconv about all 23 000 pairs takes milliseconds, which a
// program's start or a short command would spend on a few kana of its settings file: the pairs
// of a lead byte are taken when text first holds that lead byte, the encoding direction when
// text is first encoded. Any thread may ask.
class Cp932Tables {
public:
    Cp932Tables();
    char32_t Single(unsigned char byte) const { return m_singleByte[byte]; }
    char32_t Double(unsigned char lead, unsigned char trail);
    // Byte or (lead << 8) | trail of a BMP code point; 0 = none.
    uint16_t Encoded(char32_t codePoint);

private:
    void BuildRow(unsigned lead);
    void BuildEncoded();

    // The two large tables are not initialised: only the parts built are ever touched.
    std::array<char32_t, 256> m_singleByte{};
    std::array<char32_t, 65536> m_doubleByte;  // index (lead << 8) | trail
    std::array<std::once_flag, 256> m_rowBuilt;
    std::array<uint16_t, 65536> m_encoded;
    std::once_flag m_encodedBuilt;
};

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_handle(iconv_open(to, from)) {
        // Without glibc's CP932 module no file of the program could be read correctly.
        if (m_handle == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
            std::abort();
        }
    }
    ~IconvHandle() { iconv_close(m_handle); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // Converts the whole input; false when iconv refuses any of it.
    bool Convert(const char* in, std::size_t inSize, char* out, std::size_t& outSize) {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        std::size_t outLeft = outSize;
        if (iconv(m_handle, &inPtr, &inSize, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inSize != 0) {
            return false;
        }
        if (iconv(m_handle, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return false;
        }
        outSize = outSize - outLeft;
        return true;
    }

private:
    iconv_t m_handle;
};

// The single code point that the bytes decode to, kNoChar when they are not exactly one
// character, kNoRoundTrip when that character encodes to other bytes.
char32_t DecodeOne(IconvHandle& decoder, IconvHandle& encoder, const unsigned char* bytes,
                   std::size_t size) {
    char32_t codePoints[4];
    std::size_t outSize = sizeof(codePoints);
    if (!decoder.Convert(reinterpret_cast<const char*>(bytes), size,
                         reinterpret_cast<char*>(codePoints), outSize) ||
        outSize != sizeof(char32_t)) {
        return kNoChar;
    }
    char back[8];
    std::size_t backSize = sizeof(back);
    if (!encoder.Convert(reinterpret_cast<const char*>(codePoints), sizeof(char32_t), back,
                         backSize) ||
        backSize != size ||
        std::string_view(back, size) !=
            std::string_view(reinterpret_cast<const char*>(bytes), size)) {
        return kNoRoundTrip;
    }
    return codePoints[0];
}

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFC;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFC;

Cp932Tables::Cp932Tables() {
    IconvHandle decoder("UTF-32LE", "CP932");
    IconvHandle encoder("CP932", "UTF-32LE");
    for (unsigned b = 0; b < 0x80; ++b) {
        m_singleByte[b] = b;
    }
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const char32_t cp = DecodeOne(decoder, encoder, &byte, 1);
        m_singleByte[b] = cp == kNoRoundTrip ? kNoChar : cp;
    }
}

char32_t Cp932Tables::Double(unsigned char lead, unsigned char trail) {
    if (lead < kFirstLead || lead > kLastLead) {
        return kNoChar;  // no pair starts with it
    }
    std::call_once(m_rowBuilt[lead], [this, lead] { BuildRow(lead); });
    return m_doubleByte[(lead << 8) | trail];
}

void Cp932Tables::BuildRow(unsigned lead) {
    std::fill_n(m_doubleByte.begin() + (lead << 8), 256, kNoChar);
    IconvHandle decoder("UTF-32LE", "CP932");
    IconvHandle encoder("CP932", "UTF-32LE");
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                       static_cast<unsigned char>(trail)};
        m_doubleByte[(lead << 8) | trail] = DecodeOne(decoder, encoder, pair, 2);
    }
}

uint16_t Cp932Tables::Encoded(char32_t codePoint) {
    std::call_once(m_encodedBuilt, [this] { BuildEncoded(); });
    return m_encoded[codePoint];
}

// A character that reads back as itself has exactly one byte sequence, so the order of the
// pairs does not matter; those that do not are not encodable.
void Cp932Tables::BuildEncoded() {
    m_encoded.fill(0);
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        const char32_t cp = m_singleByte[b];
        if (cp < 0x10000) {
            m_encoded[cp] = static_cast<uint16_t>(b);
        }
    }
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            const char32_t cp =
                Double(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (cp < 0x10000) {
                m_encoded[cp] = static_cast<uint16_t>((lead << 8) | trail);
            }
        }
    }
}

Cp932Tables& Tables() {
    static const std::unique_ptr<Cp932Tables> tables = std::make_unique<Cp932Tables>();
    return *tables;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendRawByte(std::string& out, unsigned char byte) {
    AppendUtf8(out, Cp932Text::kRawByteBase + byte);
}

// Reads the code point at pos and advances pos past it. Malformed UTF-8 (bad sequences,
// overlong forms, surrogates, beyond U+10FFFF) gives false and advances by one byte.
bool NextCodePoint(std::string_view text, std::size_t& pos, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    if (pos + length > text.size()) {
        ++pos;
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += length;
    return true;
}

// CP932 bytes of one code point: 1 or 2, or 0 when it has none.
unsigned EncodeOne(char32_t cp, unsigned char bytes[2]) {
    if (cp < 0x80) {
        bytes[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (Cp932Text::IsRawByte(cp)) {
        bytes[0] = static_cast<unsigned char>(cp - Cp932Text::kRawByteBase);
        return 1;
    }
    if (cp >= 0x10000) {
        return 0;
    }
    const uint16_t code = Tables().Encoded(cp);
    if (code == 0) {
        return 0;
    }
    if (code < 0x100) {
        bytes[0] = static_cast<unsigned char>(code);
        return 1;
    }
    bytes[0] = static_cast<unsigned char>(code >> 8);
    bytes[1] = static_cast<unsigned char>(code & 0xFF);
    return 2;
}

// CP932 length of the character at pos, advancing past it: 2 for a character without a CP932
// form (it would take a full-width cell), 1 for a malformed UTF-8 byte.
std::size_t NextUnitLength(std::string_view utf8, std::size_t& pos) {
    char32_t cp = 0;
    unsigned char bytes[2];
    if (!NextCodePoint(utf8, pos, cp)) {
        return 1;
    }
    const unsigned count = EncodeOne(cp, bytes);
    return count == 0 ? 2 : count;
}

}  // namespace

std::string Cp932Text::ToUtf8(std::string_view cp932) {
    std::string out;
    ToUtf8(cp932, out);
    return out;
}

void Cp932Text::ToUtf8(std::string_view cp932, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < cp932.size() && static_cast<unsigned char>(cp932[i]) < 0x80) {
        ++i;
    }
    out.append(cp932.substr(0, i));  // most lines are plain ASCII
    if (i == cp932.size()) {
        return;
    }
    Cp932Tables& tables = Tables();
    out.reserve(cp932.size() + cp932.size() / 2);
    while (i < cp932.size()) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (i + 1 < cp932.size()) {
            const auto trail = static_cast<unsigned char>(cp932[i + 1]);
            const char32_t cp = tables.Double(byte, trail);
            if (cp != kNoChar) {
                if (cp == kNoRoundTrip) {
                    AppendRawByte(out, byte);
                    AppendRawByte(out, trail);
                } else {
                    AppendUtf8(out, cp);
                }
                i += 2;
                continue;
            }
        }
        const char32_t cp = tables.Single(byte);
        if (cp != kNoChar) {
            AppendUtf8(out, cp);
        } else {
            AppendRawByte(out, byte);
        }
        ++i;
    }
}

bool Cp932Text::FromUtf8(std::string_view utf8, std::string& cp932) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = 0;
        unsigned char bytes[2];
        if (!NextCodePoint(utf8, pos, cp)) {
            return false;
        }
        const unsigned count = EncodeOne(cp, bytes);
        if (count == 0) {
            return false;
        }
        out.append(reinterpret_cast<const char*>(bytes), count);
    }
    cp932 = std::move(out);
    return true;
}

bool Cp932Text::CanEncode(std::string_view utf8) {
    return FindUnencodable(utf8) == std::string_view::npos;
}

std::size_t Cp932Text::FindUnencodable(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        char32_t cp = 0;
        unsigned char bytes[2];
        if (!NextCodePoint(utf8, pos, cp) || EncodeOne(cp, bytes) == 0) {
            return start;
        }
    }
    return std::string_view::npos;
}

std::size_t Cp932Text::ByteLength(std::string_view utf8) {
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        length += NextUnitLength(utf8, pos);
    }
    return length;
}

std::string Cp932Text::TruncateToBytes(std::string_view utf8, std::size_t maxBytes) {
    std::size_t length = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        length += NextUnitLength(utf8, next);
        if (length > maxBytes) {
            break;
        }
        pos = next;
    }
    return std::string(utf8.substr(0, pos));
}
