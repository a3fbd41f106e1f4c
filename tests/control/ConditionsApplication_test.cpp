/*
 * Tests the two static steps of ConditionsApplication that copy settings into the jump record and
 * into the list sorter, passing each rejected value as a text to a callback. PrepareRecord empties
 * the record, stores the subject values and returns the planned series length, or nullopt when the
 * series cannot be reserved. PrepareSorter empties the rows and keeps or zeroes the order and the
 * sort column. Each case builds fresh settings and targets, so no case depends on another.
 */
#include "control/ConditionsApplication.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/model/SaltaroSettings.h"
#include "measurement/CJumpMeasuredSorter.h"
#include "measurement/CJumpResultIo.h"

namespace {

// Expected message text for a record error code, taken from the record's own error table.
std::string RecordText(int32_t code) {
    std::string text;
    CJumpResultIo::GetErrorText(code, text);
    return text;
}

// Expected message text for a sorter error code.
std::string SorterText(int32_t code) {
    std::string text;
    CJumpMeasuredSorter::GetErrorText(code, text);
    return text;
}

// The record as the view's initial update and every start command leave it.
TEST(ConditionsApplication, RecordTakesTheValidSubjectValuesAndReservesTheSeries) {
    struct Case {
        const char* name;
        int32_t subject;
        float weight;
        int32_t trial;
        uint8_t measureType;
        std::vector<std::string> messages;
        std::optional<uint32_t> planned;
    };
    // By count plans measureCount (20); by time plans 30, the measureTime set below; measure type
    // 9 is neither, so nothing is planned and the messages come in the order subject, weight,
    // trial, reserve.
    const Case cases[] = {
        {"valid by count", 7, 62.5f, 3, CJumpResultIo::kMeasureByCount, {}, 20u},
        {"valid by time", 7, 62.5f, 3, CJumpResultIo::kMeasureByTime, {}, 30u},
        {"no subject",
         0,
         62.5f,
         3,
         CJumpResultIo::kMeasureByCount,
         {RecordText(CJumpResultIo::kErrorSubjectNumber)},
         20u},
        {"everything wrong",
         0,
         -1.0f,
         0,
         9,
         {RecordText(CJumpResultIo::kErrorSubjectNumber),
          RecordText(CJumpResultIo::kErrorBodyWeight), RecordText(CJumpResultIo::kErrorTrialNumber),
          RecordText(CJumpResultIo::kErrorReserveTimes)},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SaltaroSettings settings;
        settings.subjectNumber = c.subject;
        settings.subjectWeight = c.weight;
        settings.trialNumber = c.trial;
        // The name is stored even when every other value is rejected.
        settings.subjectName = "跳 太郎";
        settings.measureType = c.measureType;
        settings.measureCount = 20;
        settings.measureTime = 30;
        settings.metronomeFlag = false;
        CJumpResultIo record;
        // A time already in the record proves that PrepareRecord empties it.
        record.AddTime(5);
        std::vector<std::string> messages;
        const std::optional<uint32_t> planned = ConditionsApplication::PrepareRecord(
            settings, record, [&](const std::string& text) { messages.push_back(text); });
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(planned, c.planned) << c.name;
        EXPECT_TRUE(record.GetTimes().empty()) << c.name << ": the record starts empty";
        EXPECT_EQ(record.GetSubjectName(), "跳 太郎") << c.name;
        EXPECT_EQ(record.subjectNumber, c.subject) << c.name << ": 0 is never stored";
        EXPECT_EQ(record.trialNumber, c.trial) << c.name;
    }
}

TEST(ConditionsApplication, ListTakesOrderSwitchAndColumnOrReportsThem) {
    struct Case {
        uint8_t orderType, sortItem;
        bool sortFlag;
        std::vector<std::string> messages;
        uint8_t heldOrder, heldItem;
    };
    // Order 3 is out of range and is held as 0 while the column 5 is kept; column 7 is rejected
    // and held as 0 while order 1 is kept; with both wrong, both messages come, order first.
    const Case cases[] = {
        {CJumpMeasuredSorter::kOrderDescending, 6, true, {}, 2, 6},
        {CJumpMeasuredSorter::kOrderAscending, 1, false, {}, 1, 1},
        {3, 5, true, {SorterText(CJumpMeasuredSorter::kErrorSortSettings)}, 0, 5},
        {1, 7, true, {SorterText(CJumpMeasuredSorter::kErrorSortItemFormat)}, 1, 0},
        {0,
         0,
         false,
         {SorterText(CJumpMeasuredSorter::kErrorSortSettings),
          SorterText(CJumpMeasuredSorter::kErrorSortItemFormat)},
         0,
         0},
    };
    for (const Case& c : cases) {
        SaltaroSettings settings;
        settings.listOrderType = c.orderType;
        settings.listSortItem = c.sortItem;
        settings.listSortFlag = c.sortFlag;
        CJumpMeasuredSorter sorter;
        // Three rows and the order and column preset to 2 and 4 show that the rows are emptied and
        // both values overwritten, not left.
        sorter.rows.resize(3);
        sorter.orderType = 2;
        sorter.sortItem = 4;
        std::vector<std::string> messages;
        ConditionsApplication::PrepareSorter(
            settings, sorter, [&](const std::string& text) { messages.push_back(text); });
        const int order = c.orderType;
        EXPECT_EQ(messages, c.messages) << order << "/" << int{c.sortItem};
        EXPECT_EQ(sorter.orderType, c.heldOrder) << order;
        EXPECT_EQ(sorter.sortItem, c.heldItem) << order;
        // The bool switch is stored as 1 or 0.
        EXPECT_EQ(sorter.sortFlag, c.sortFlag ? 1 : 0) << order;
        EXPECT_TRUE(sorter.rows.empty()) << order;
    }
}

}  // namespace
