/*
 * Parses one reply line into a ReplyRecord. It checks the trailing CR LF, then chooses the reply
 * kind by body length: a one-word answer for 2 or 4 characters, fixed comma-separated fields for
 * longer bodies. Numbers are read at fixed positions right after each comma. Each is cut to 8
 * bits, or to 32 bits for an edge time.
 */
#include "device/ReplyParser.h"

#include <cstring>
#include <string_view>

#include "device/MervaldoProtocol.h"

namespace {

using namespace MervaldoProtocol;

// The line without its CR LF. Positions at or beyond its end read as missing.
class ReplyBody {
public:
    explicit ReplyBody(std::string_view text) : text_(text) {}

    size_t Size() const { return text_.size(); }
    bool Is(std::string_view word) const { return text_ == word; }
    bool StartsWith(std::string_view word) const { return text_.starts_with(word); }
    bool CommaAt(size_t position) const {
        return position < text_.size() && text_[position] == ',';
    }

    // Skips white space, takes an optional sign and digits up to the first non-digit; a field
    // that starts at or beyond the end reads as 0. Saturates rather than overflowing.
    int64_t NumberAt(size_t position) const {
        // Example: at " +12x" it skips the space, takes the sign, reads 12 and stops at x.
        size_t i = position;
        while (i < text_.size() && IsSpace(text_[i])) {
            ++i;
        }
        bool negative = false;
        if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) {
            negative = text_[i] == '-';
            ++i;
        }
        int64_t value = 0;
        for (; i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; ++i) {
            value = value * 10 + (text_[i] - '0');
            // Clamps to the unsigned 32-bit maximum: "99999999999" reads as 4294967295.
            if (value > kSaturation) {
                value = kSaturation;
            }
        }
        // "-5" gives -5, which Low8 then turns into 251.
        return negative ? -value : value;
    }

private:
    static constexpr int64_t kSaturation = 0xFFFFFFFFLL;
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    std::string_view text_;
};

// Keeps the low byte: 300 becomes 44.
uint8_t Low8(int64_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// The device's counter is unsigned 32-bit: every value it can send is kept as it is.
uint32_t EdgeTime(int64_t value) {
    return static_cast<uint32_t>(value & 0xFFFFFFFFLL);
}

// A 2-character body must be the ok or ng word, and a 4-character body must be the overflow or
// timeout word. Any other word is a wrong format.
int32_t ParseShortWord(const ReplyBody& body, ReplyRecord& record) {
    if (body.Size() == 2) {
        if (!body.Is(kOkWord) && !body.Is(kNgWord)) {
            return ReplyParser::kWrongFormat;
        }
        record.kind = kReplyOkNg;
        record.ok = body.Is(kOkWord) ? 1 : 0;
        return ReplyParser::kSuccess;
    }
    if (body.Is(kOverflowWord)) {
        record.kind = kReplyOverflow;
    } else if (body.Is(kTimeoutWord)) {
        record.kind = kReplyTimeout;
    } else {
        return ReplyParser::kWrongFormat;
    }
    return ReplyParser::kSuccess;
}

int32_t ParseFields(const ReplyBody& body, ReplyRecord& record) {
    if (body.StartsWith(kTimedEdgeWord)) {
        // A 4-character word, then commas at positions 4, 8 and 12. Each of the first two fields
        // is three characters wide, and the time begins at 13.
        if (!body.CommaAt(4) || !body.CommaAt(8) || !body.CommaAt(12)) {
            return ReplyParser::kWrongFormat;
        }
        record.kind = kReplyTimedEdge;
        record.user = Low8(body.NumberAt(5));
        record.capture = Low8(body.NumberAt(9));
        record.time = EdgeTime(body.NumberAt(13));
        return ReplyParser::kSuccess;
    }
    if (body.StartsWith(kPulseWord)) {
        if (!body.CommaAt(4) || !body.CommaAt(8)) {
            return ReplyParser::kWrongFormat;
        }
        record.kind = kReplyPulse;
        record.user = Low8(body.NumberAt(5));
        record.capture = Low8(body.NumberAt(9));
        return ReplyParser::kSuccess;
    }
    // The timeout word followed by a field is a timed timeout. The bare 4-character word is
    // handled by ParseShortWord.
    const bool timeout = body.StartsWith(kTimeoutWord);
    if ((!timeout && !body.StartsWith(kStatusWord)) || !body.CommaAt(4)) {
        return ReplyParser::kWrongFormat;
    }
    record.kind = timeout ? kReplyTimeoutAt : kReplyStatus;
    record.user = Low8(body.NumberAt(5));
    return ReplyParser::kSuccess;
}

}  // namespace

int32_t ReplyParser::Parse(int32_t length, const uint8_t* bytes, ReplyRecord& record) {
    record = ReplyRecord{};
    // Anything without the final CR LF is refused, including a null pointer and lengths below 2.
    if (length < 2 || bytes == nullptr || bytes[length - 2] != '\r' || bytes[length - 1] != '\n') {
        return kWrongFormat;
    }
    const ReplyBody body(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length - 2)));
    // Bodies of 0, 1 or 3 characters are accepted as short replies without looking at their
    // content.
    switch (body.Size()) {
        case 0:
        case 1:
        case 3:
            record.kind = kReplyShort;
            return kSuccess;
        case 2:
        case 4:
            return ParseShortWord(body, record);
        default:
            return ParseFields(body, record);
    }
}
