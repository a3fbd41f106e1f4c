#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measurement/MeasuredRow.h"

// The jump list: one row per completed jump, ordered by a chosen metric or by jump number. The
// order is always ascending; the order type only tells the display which end to read from.
class CJumpMeasuredSorter {
public:
    static constexpr std::uint8_t kOrderAscending = 1;   // "昇順"
    static constexpr std::uint8_t kOrderDescending = 2;  // "降順"
    static constexpr std::uint8_t kSortByItem = 1;       // any other sort flag: by jump number

    static constexpr std::int32_t kErrorNoSpace = -2301;
    static constexpr std::int32_t kErrorSortItemFormat = -2302;
    static constexpr std::int32_t kErrorJumpNumberFormat = -2303;
    static constexpr std::int32_t kErrorIndexFormat = -2304;
    static constexpr std::int32_t kErrorSortSettings = -2305;
    static constexpr std::int32_t kErrorTooFewRows = -2306;

    CJumpMeasuredSorter() = default;
    virtual ~CJumpMeasuredSorter() = default;

    // Stable ascending sort of the rows by the sort item (sort flag 1) or by jump number.
    // -2305: order type not 1-2 or sort item not 1..kMetricCount; -2306: fewer than two rows. On
    // failure the rows are untouched.
    bool Sort(std::int32_t& error);

    // "Error No. [code] : text" for -2306..-2301, "Error No. [code] : GetLastError" for every other
    // code. Always true.
    static bool GetErrorText(std::int32_t code, std::string& text);

    std::uint8_t orderType = 0;
    std::uint8_t sortFlag = 0;
    std::uint8_t sortItem = 0;  // metric index + 1 (1 contact time, ...)
    // Empties the list and forgets its order.
    void Clear();

    // Between sorts rows are only appended, or the list is emptied through Clear: rows appended to
    // a sorted list find their places by binary search, without a look at the sorted ones.
    std::vector<MeasuredRow> rows;

private:
    // How many leading rows the last sort left in order, by which setting, and the jump of the
    // last of them (a list filled anew shows there).
    std::size_t m_sortedRows = 0;
    std::uint8_t m_sortedFlag = 0;
    std::uint8_t m_sortedItem = 0;
    std::uint32_t m_lastSortedJump = 0;
};
