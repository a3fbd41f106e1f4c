#pragma once

#include <cstdint>
#include <string>

#include "device/CMervaldoLib.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/FormatText.h"

// Message texts of failure codes as the controller shows them; a code without a text of its own
// still says its number.
inline std::string DeviceErrorText(int32_t code) {
    std::string text;
    if (!CMervaldoLib::GetErrorText(code, text)) {
        text = FormatText("Error No. [%d]", code);
    }
    return text;
}

inline std::string RecordErrorText(int32_t code) {
    std::string text;
    if (!CJumpResultIo::GetErrorText(code, text)) {
        text = FormatText("Error No. [%d]", code);
    }
    return text;
}
