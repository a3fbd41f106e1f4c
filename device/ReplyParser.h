#pragma once

#include <cstdint>

#include "device/MervaldoReply.h"

// Turns one reply line (CR LF included) into a ReplyRecord. Pure; no state.
class ReplyParser {
public:
    static constexpr int32_t kSuccess = 0;
    static constexpr int32_t kWrongFormat = 200001;

    static int32_t Parse(int32_t length, const uint8_t* bytes, ReplyRecord& record);
};
