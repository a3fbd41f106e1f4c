#pragma once

#include <cstdint>
#include <string>

// The codes of the record and its result file, and their texts. CJumpResultIo names the codes
// as its own.
struct ResultFileErrors {
    static constexpr std::int32_t kErrorNoSpace = -2101;
    static constexpr std::int32_t kErrorStartTime = -2102;
    static constexpr std::int32_t kErrorSubjectNumber = -2103;
    static constexpr std::int32_t kErrorEmptyText = -2104;
    static constexpr std::int32_t kErrorBodyWeight = -2105;
    static constexpr std::int32_t kErrorTrialNumber = -2106;
    static constexpr std::int32_t kErrorReserveTimes = -2107;
    static constexpr std::int32_t kErrorGetTimes = -2108;
    static constexpr std::int32_t kErrorCoefficients = -2109;
    static constexpr std::int32_t kErrorStatistics = -2110;
    static constexpr std::int32_t kErrorJumpNumber = -2111;
    static constexpr std::int32_t kErrorStartTimeLine = -2112;
    static constexpr std::int32_t kErrorSubjectNumberLine = -2113;
    static constexpr std::int32_t kErrorSubjectNameLine = -2114;
    static constexpr std::int32_t kErrorBodyWeightLine = -2115;
    static constexpr std::int32_t kErrorTrialNumberLine = -2116;
    static constexpr std::int32_t kErrorDataCountLine = -2117;
    static constexpr std::int32_t kErrorDataLine = -2118;

    // "Error No. [code] : text" for the record and file codes (-2118..-2101, -1013..-1001),
    // "Error No. [code] : GetLastError" for a system error number (code >= 1); false and text
    // unchanged for any other code.
    static bool GetErrorText(std::int32_t code, std::string& text);
    // GetErrorText's text, or "Error No. [code]" for a code without one.
    static std::string ErrorText(std::int32_t code);
};
