/*
 * Checks CJumpMeasuredSorter, whose settings and rows are set directly before Sort reorders the
 * rows in place or fails with an error code. The tests fix the order of its checks: settings come
 * before the row count, and a failure leaves the rows untouched. Sort flag 1 gives an ascending
 * stable sort by one of six metrics; any other flag gives jump-number order, and NaN goes after
 * every number. Repeated appends or a refill must end in the order of one full stable sort.
 * Sorter(0, 0, 0, rows) serves only as a holder, so JumpOrder can read a plain vector; it is never
 * sorted.
 */
#include "measurement/CJumpMeasuredSorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <cmath>
#include <limits>
#include <vector>

namespace {

MeasuredRow Row(std::uint32_t jump, double contact, double flight = 0.5) {
    MeasuredRow row;
    row.jumpNumber = jump;
    row.contactTime = contact;
    row.flightTime = flight;
    row.ratio = contact / flight;
    row.height = flight * 1.22625 * flight;
    row.rjIndex = row.height / contact;
    row.power = 60.0 * row.rjIndex * 9.81;
    return row;
}

// Comparing jump numbers makes a failed expectation print the order as a readable list.
std::vector<std::uint32_t> JumpOrder(const CJumpMeasuredSorter& sorter) {
    std::vector<std::uint32_t> order;
    for (const MeasuredRow& row : sorter.rows) {
        order.push_back(row.jumpNumber);
    }
    return order;
}

CJumpMeasuredSorter Sorter(std::uint8_t order, std::uint8_t flag, std::uint8_t item,
                           std::vector<MeasuredRow> rows) {
    CJumpMeasuredSorter sorter;
    sorter.orderType = order;
    sorter.sortFlag = flag;
    sorter.sortItem = item;
    sorter.rows = std::move(rows);
    return sorter;
}

TEST(CJumpMeasuredSorter, NewSorterIsEmptyAndUnset) {
    CJumpMeasuredSorter sorter;
    EXPECT_EQ(sorter.orderType, 0);
    EXPECT_EQ(sorter.sortFlag, 0);
    EXPECT_EQ(sorter.sortItem, 0);
    EXPECT_TRUE(sorter.rows.empty());
}

// Valid settings are order type 1 or 2 and sort item 1 to 6, and the item is checked even when the
// flag does not sort by it. With valid settings, fewer than two rows fail with -2306.
TEST(CJumpMeasuredSorter, RejectsBadSettingsAndShortListsWithoutTouchingRows) {
    const std::vector<MeasuredRow> many = {Row(1, 0.3), Row(2, 0.1), Row(3, 0.2)};
    struct Case {
        std::uint8_t order, flag, item;
        std::vector<MeasuredRow> rows;
        std::int32_t code;
    };
    const Case cases[] = {
        {0, 1, 1, many, -2305},           // order type left at 0
        {3, 1, 1, many, -2305},           // order type out of range
        {1, 1, 0, many, -2305},           // sort item left at 0
        {2, 1, 7, many, -2305},           // sort item out of range
        {1, 0, 7, many, -2305},           // item checked even when sorting by jump number
        {1, 1, 1, {Row(1, 0.2)}, -2306},  // one row
        {1, 1, 1, {}, -2306},             // no rows
        {0, 1, 1, {}, -2305},             // settings are checked before the row count
    };
    for (const Case& c : cases) {
        CJumpMeasuredSorter sorter = Sorter(c.order, c.flag, c.item, c.rows);
        std::int32_t error = 0;
        EXPECT_FALSE(sorter.Sort(error));
        EXPECT_EQ(error, c.code) << int(c.order) << " " << int(c.flag) << " " << int(c.item);
        // A refused sort leaves the rows in their given order.
        EXPECT_EQ(JumpOrder(sorter), JumpOrder(Sorter(0, 0, 0, c.rows)));
    }
}

// Order type 2 is used here. Item k sorts by Metric(k - 1), and equal values keep their jump
// order.
TEST(CJumpMeasuredSorter, SortsAscendingByEachItemStably) {
    // contact 0.3/0.1/0.3/0.2, flight 0.5/0.6/0.5/0.4
    const std::vector<MeasuredRow> rows = {Row(1, 0.3, 0.5), Row(2, 0.1, 0.6), Row(3, 0.3, 0.5),
                                           Row(4, 0.2, 0.4)};
    struct Case {
        std::uint8_t flag, item;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {1, 1, {2, 4, 1, 3}},  // contact: ties 1 and 3 keep jump order
        {1, 2, {4, 1, 3, 2}},  // flight: ties 1 and 3 keep jump order
        {1, 3, {2, 4, 1, 3}},  // ratio 0.6/0.17/0.6/0.5
        {1, 4, {4, 1, 3, 2}},  // height follows flight
        {0, 4, {1, 2, 3, 4}},  // sort flag other than 1: by jump number
        {2, 1, {1, 2, 3, 4}},  // sort flag 2 is not 1 either
    };
    for (const Case& c : cases) {
        CJumpMeasuredSorter sorter = Sorter(2, c.flag, c.item, rows);
        std::int32_t error = 0;
        ASSERT_TRUE(sorter.Sort(error));
        EXPECT_EQ(JumpOrder(sorter), c.expected) << int(c.flag) << " " << int(c.item);
    }
}

TEST(CJumpMeasuredSorter, ResortAfterEachAppendedRowMatchesAFullStableSort) {
    // The view appends one row per jump and sorts again; values repeat so that ties occur.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(1, 40);
    for (std::uint8_t item = 1; item <= 6; ++item) {
        // The list starts with one row because Sort refuses fewer than two. Each of the 299 later
        // jumps is appended and sorted at once, so ties must keep append order across many sorts.
        CJumpMeasuredSorter sorter = Sorter(1, 1, item, {Row(1, value(random) / 100.0)});
        std::vector<MeasuredRow> appended = sorter.rows;
        for (std::uint32_t jump = 2; jump <= 300; ++jump) {
            // Draws of 1 to 40 give contact times from 0.01 to 0.40 s and flight times from 0.02
            // to 0.80 s, so equal values recur.
            const MeasuredRow row = Row(jump, value(random) / 100.0, value(random) / 50.0);
            sorter.rows.push_back(row);
            appended.push_back(row);
            std::int32_t error = 0;
            ASSERT_TRUE(sorter.Sort(error));
        }
        const std::size_t index = item - 1;
        // The reference is one stable sort of the rows, in append order, by the same metric.
        std::stable_sort(appended.begin(), appended.end(),
                         [index](const MeasuredRow& a, const MeasuredRow& b) {
                             return a.Metric(index) < b.Metric(index);
                         });
        CJumpMeasuredSorter expected = Sorter(0, 0, 0, appended);
        EXPECT_EQ(JumpOrder(sorter), JumpOrder(expected)) << int(item);
    }
}

// Rows appended one by one between sorts or several at once, with ties and NaN, and a list
// emptied and filled anew with as many rows as before: always the order of one full stable sort.
TEST(CJumpMeasuredSorter, AppendedBatchesAndRefilledListsMatchAFullStableSort) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> value(1, 6);
    std::uniform_int_distribution<int> batch(1, 20);
    const auto rowOf = [&](std::uint32_t jump) {
        // A first draw of 6 gives NaN, about one row in six; otherwise a second draw gives a
        // contact time from 0.1 to 0.6.
        return Row(jump, value(random) == 6 ? nan : value(random) / 10.0);
    };
    CJumpMeasuredSorter sorter = Sorter(2, 1, 1, {});
    std::vector<MeasuredRow> all;
    std::uint32_t jump = 0;
    const auto expectFullSortOrder = [&](const char* when) {
        std::vector<MeasuredRow> expected = all;
        std::stable_sort(expected.begin(), expected.end(), [](const MeasuredRow& a, const MeasuredRow& b) {
            // NaN goes after every number and counts as equal to any other NaN. This keeps the
            // comparison a strict weak ordering, so stable_sort leaves NaN rows in append order.
            return std::isnan(b.contactTime) ? !std::isnan(a.contactTime)
                                             : a.contactTime < b.contactTime;
        });
        EXPECT_EQ(JumpOrder(sorter), JumpOrder(Sorter(0, 0, 0, expected))) << when << " " << jump;
    };
    // Batches of 1 to 20 rows are appended before each sort, so the last batch may take the count
    // past 400.
    while (jump < 400) {
        for (int n = batch(random); n > 0; --n) {
            all.push_back(rowOf(++jump));
            sorter.rows.push_back(all.back());
        }
        std::int32_t error = 0;
        ASSERT_TRUE(sorter.Sort(error));
        expectFullSortOrder("appended");
    }
    // Emptied and filled anew with as many rows, the last sorted jump where it was before.
    const std::uint32_t last = sorter.rows.back().jumpNumber;
    all.clear();
    sorter.Clear();
    for (std::uint32_t k = 1; k <= jump; ++k) {
        all.push_back(rowOf(k));
    }
    // The refilled list has the length of the old one and ends with the jump that ended the sorted
    // list. It looks like the previous result at both ends while all its values are new.
    std::swap(*std::find_if(all.begin(), all.end(),
                            [last](const MeasuredRow& r) { return r.jumpNumber == last; }),
              all.back());
    sorter.rows = all;
    std::int32_t error = 0;
    ASSERT_TRUE(sorter.Sort(error));
    expectFullSortOrder("refilled");
}

TEST(CJumpMeasuredSorter, BackToJumpOrderAfterSortingByAnItem) {
    CJumpMeasuredSorter sorter =
        Sorter(1, 1, 1, {Row(1, 0.4), Row(2, 0.1), Row(3, 0.3), Row(4, 0.2), Row(5, 0.1)});
    std::int32_t error = 0;
    ASSERT_TRUE(sorter.Sort(error));
    EXPECT_EQ(JumpOrder(sorter), (std::vector<std::uint32_t>{2, 5, 4, 3, 1}));
    // In the item sort the tied jumps 2 and 5 kept their jump order; setting the flag to 0 and
    // sorting again restores full jump order.
    sorter.sortFlag = 0;
    ASSERT_TRUE(sorter.Sort(error));
    EXPECT_EQ(JumpOrder(sorter), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
}

TEST(CJumpMeasuredSorter, NotANumberSortsAfterEveryValue) {
    // A jump with zero contact and flight time has ratio 0 / 0; the order must stay well defined.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<MeasuredRow> rows;
    for (std::uint32_t jump = 1; jump <= 40; ++jump) {
        // Contact times cycle through 0.1 to 0.7 s. Every fifth of the 40 jumps gets a NaN ratio,
        // 8 in all, and these must end up last.
        MeasuredRow row = Row(jump, (jump % 7) / 10.0 + 0.1);
        if (jump % 5 == 0) {
            row.ratio = nan;
        }
        rows.push_back(row);
    }
    CJumpMeasuredSorter sorter = Sorter(1, 1, 3, rows);
    std::int32_t error = 0;
    ASSERT_TRUE(sorter.Sort(error));
    // From the first NaN to the end every ratio is NaN, and the rows before it are in ascending
    // ratio order.
    const auto firstNan = std::find_if(sorter.rows.begin(), sorter.rows.end(),
                                       [](const MeasuredRow& r) { return std::isnan(r.ratio); });
    EXPECT_EQ(sorter.rows.end() - firstNan, 8);
    EXPECT_TRUE(std::all_of(firstNan, sorter.rows.end(),
                            [](const MeasuredRow& r) { return std::isnan(r.ratio); }));
    EXPECT_TRUE(std::is_sorted(
        sorter.rows.begin(), firstNan,
        [](const MeasuredRow& a, const MeasuredRow& b) { return a.ratio < b.ratio; }));
}

// Codes -2301 to -2306 each have their own text. Any other code, including 0, positive codes and
// negative codes outside that range, gets the GetLastError text, and GetErrorText still returns
// true.
TEST(CJumpMeasuredSorter, ErrorTexts) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {-2301, "Error No. [-2301] : 領域が不足しています。"},
        {-2302, "Error No. [-2302] : ソート項目の書式が不正です。"},
        {-2303, "Error No. [-2303] : №の書式が不正です。"},
        {-2304, "Error No. [-2304] : Indexの書式が不正です。"},
        {-2305, "Error No. [-2305] : ソート情報の書式が不正です。"},
        {-2306, "Error No. [-2306] : 計測値データ数が１以下です。"},
        {0, "Error No. [0] : GetLastError"},
        {13, "Error No. [13] : GetLastError"},
        {-2307, "Error No. [-2307] : GetLastError"},
        {-2111, "Error No. [-2111] : GetLastError"},
    };
    for (const auto& [code, expected] : cases) {
        std::string text;
        EXPECT_TRUE(CJumpMeasuredSorter::GetErrorText(code, text));
        EXPECT_EQ(text, expected);
    }
}

}  // namespace
