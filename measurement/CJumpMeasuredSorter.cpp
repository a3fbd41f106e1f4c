#include "measurement/CJumpMeasuredSorter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "platform/ErrorNumberText.h"
#include "platform/UserText.h"

namespace {

struct ErrorEntry {
    std::int32_t code;
    const char* text;
};

constexpr ErrorEntry kErrorTable[] = {
    {CJumpMeasuredSorter::kErrorNoSpace,
     USER_TEXT_NOOP("CJumpMeasuredSorter", "領域が不足しています。")},
    {CJumpMeasuredSorter::kErrorSortItemFormat,
     USER_TEXT_NOOP("CJumpMeasuredSorter", "ソート項目の書式が不正です。")},
    {CJumpMeasuredSorter::kErrorJumpNumberFormat,
     USER_TEXT_NOOP("CJumpMeasuredSorter", "№の書式が不正です。")},
    {CJumpMeasuredSorter::kErrorIndexFormat,
     USER_TEXT_NOOP("CJumpMeasuredSorter", "Indexの書式が不正です。")},
    {CJumpMeasuredSorter::kErrorSortSettings,
     USER_TEXT_NOOP("CJumpMeasuredSorter", "ソート情報の書式が不正です。")},
    {CJumpMeasuredSorter::kErrorTooFewRows,
     USER_TEXT_NOOP("CJumpMeasuredSorter", "計測値データ数が１以下です。")},
};

// Rows appended since the last sort are few; beyond this many a full sort is cheaper than
// inserting them one by one into the sorted front part.
constexpr std::ptrdiff_t kMaxInsertedRows = 16;

// Strictly-less on the metric, with NaN (0/0 from a zero contact and flight time) placed after
// every number so that the ordering stays a strict weak order.
struct ByMetric {
    double MetricValues::*value;
    bool operator()(const MeasuredRow& a, const MeasuredRow& b) const {
        const double x = a.*value;
        const double y = b.*value;
        if (std::isnan(y)) {
            return !std::isnan(x);
        }
        return x < y;
    }
};

struct ByJumpNumber {
    bool operator()(const MeasuredRow& a, const MeasuredRow& b) const {
        return a.jumpNumber < b.jumpNumber;
    }
};

// Same result as std::stable_sort. After the usual single appended row only that row is moved:
// its place is found by binary search, and only when the first `known` rows are known to be in
// order is the scan for the unsorted tail skipped too.
template <typename Less>
void StableSortMostlySorted(std::vector<MeasuredRow>& rows, Less less, std::size_t known) {
    const auto from = rows.begin() + static_cast<std::ptrdiff_t>(known > 0 ? known - 1 : 0);
    auto sortedEnd = std::is_sorted_until(from, rows.end(), less);
    if (rows.end() - sortedEnd > kMaxInsertedRows) {
        std::stable_sort(rows.begin(), rows.end(), less);
        return;
    }
    for (; sortedEnd != rows.end(); ++sortedEnd) {
        // upper_bound keeps an inserted row after the equal rows that came before it.
        auto position = std::upper_bound(rows.begin(), sortedEnd, *sortedEnd, less);
        std::rotate(position, sortedEnd, std::next(sortedEnd));
    }
}

}  // namespace

void CJumpMeasuredSorter::Clear() {
    rows.clear();
    m_sortedRows = 0;
}

bool CJumpMeasuredSorter::Sort(std::int32_t& error) {
    if (orderType != kOrderAscending && orderType != kOrderDescending) {
        error = kErrorSortSettings;
        return false;
    }
    if (sortItem < 1 || sortItem > MetricCatalogue::kMetricCount) {
        error = kErrorSortSettings;
        return false;
    }
    if (rows.size() < 2) {
        error = kErrorTooFewRows;
        return false;
    }
    const bool known = m_sortedRows >= 1 && m_sortedRows <= rows.size() &&
                       m_sortedFlag == sortFlag && m_sortedItem == sortItem &&
                       rows[m_sortedRows - 1].jumpNumber == m_lastSortedJump;
    const std::size_t sorted = known ? m_sortedRows : 0;
    if (sortFlag == kSortByItem) {
        StableSortMostlySorted(rows, ByMetric{MetricCatalogue::Info(sortItem - 1u).value}, sorted);
    } else {
        StableSortMostlySorted(rows, ByJumpNumber{}, sorted);
    }
    m_sortedRows = rows.size();
    m_sortedFlag = sortFlag;
    m_sortedItem = sortItem;
    m_lastSortedJump = rows.back().jumpNumber;
    return true;
}

bool CJumpMeasuredSorter::GetErrorText(std::int32_t code, std::string& text) {
    std::string message = "GetLastError";
    for (const ErrorEntry& entry : kErrorTable) {
        if (entry.code == code) {
            message = UserText("CJumpMeasuredSorter", entry.text);
        }
    }
    text = ErrorNumberText::WithText(code, message);
    return true;
}
