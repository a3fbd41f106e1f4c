#pragma once

#include <cstdint>
#include <vector>

// One parsed reply line of the timing device.
struct ReplyRecord {
    uint8_t kind = 0;     // 0 to 7, see ReplyKind; shown as "Reply[%d]"
    uint8_t ok = 0;       // 1 for "OK"
    uint8_t user = 0;     // timed edge: 1 landing, 2 take-off
    uint8_t capture = 0;  // the device's capture channel; only shown
    uint32_t time = 0;    // edge time in microseconds
};

enum ReplyKind : uint8_t {
    kReplyShort = 0,      // a body of 0, 1 or 3 bytes
    kReplyOkNg = 1,       // "OK" or "NG"
    kReplyPulse = 2,      // "PUTN,user,capture"
    kReplyTimedEdge = 3,  // "PUTD,user,capture,time"
    kReplyOverflow = 4,   // "OFLW"
    kReplyTimeout = 5,    // "TOUT"
    kReplyTimeoutAt = 6,  // "TOUT,user"
    kReplyStatus = 7,     // "STAT,user"
};

// One queued reply line, CR LF included.
struct ReplyNode {
    int32_t length = 0;
    std::vector<uint8_t> data;
};
