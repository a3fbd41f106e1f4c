/*
 * Fixed negative codes, one per settings key, that the settings table copies into each row's code
 * field. SettingsTable::FindByCode searches the rows linearly for a code and returns the first
 * match, so each value must stay distinct across keys.
 */
#pragma once

#include <cstdint>

// The settings store's code for each key, reported when a value is refused. Each key's row in
// SettingsTable carries its code; the store (CSaltaroIniIo) names them as its own.
struct SettingsErrorCodes {
    // The codes count down from -2011 but are not a dense range: -2038 and -2050 are not used
    // here, so a key's code can never be worked out from its position by adding an offset.
    static constexpr int32_t kErrorPortNumber = -2011;
    static constexpr int32_t kErrorBaudRate = -2012;
    static constexpr int32_t kErrorParity = -2013;
    static constexpr int32_t kErrorStopBits = -2014;
    static constexpr int32_t kErrorDataBits = -2015;
    static constexpr int32_t kErrorFlowControl = -2016;
    static constexpr int32_t kErrorSubjectNumber = -2017;
    static constexpr int32_t kErrorSubjectName = -2018;
    static constexpr int32_t kErrorSubjectWeight = -2019;
    static constexpr int32_t kErrorTrialNumber = -2020;
    static constexpr int32_t kErrorMeasureType = -2021;
    static constexpr int32_t kErrorMeasureCount = -2022;
    static constexpr int32_t kErrorMeasureTime = -2023;
    static constexpr int32_t kErrorStartBuzzerFlag = -2024;
    static constexpr int32_t kErrorMetronomeFlag = -2025;
    static constexpr int32_t kErrorRhythmType = -2026;
    static constexpr int32_t kErrorRhythmValue = -2027;
    static constexpr int32_t kErrorToneCount = -2028;
    static constexpr int32_t kErrorTone = -2029;
    static constexpr int32_t kErrorToneType = -2030;
    static constexpr int32_t kErrorDurationCount = -2031;
    static constexpr int32_t kErrorDuration = -2032;
    static constexpr int32_t kErrorDurationType = -2033;
    static constexpr int32_t kErrorGraphCount = -2034;
    static constexpr int32_t kErrorGraphRangeType = -2035;
    static constexpr int32_t kErrorGraphRangeUpper = -2036;
    static constexpr int32_t kErrorGraphRangeLower = -2037;
    // Declaration order here does not follow the numbers, and nothing depends on it: the table
    // names each constant directly, so moving a declaration changes no row.
    static constexpr int32_t kErrorFontName = -2039;
    static constexpr int32_t kErrorGraphFlag = -2040;
    static constexpr int32_t kErrorShowCurrentValues = -2041;
    static constexpr int32_t kErrorCurrentValueFontPoint = -2042;
    static constexpr int32_t kErrorShowStatistics = -2043;
    static constexpr int32_t kErrorStatisticsFontPoint = -2044;
    static constexpr int32_t kErrorStatisticsType = -2045;
    static constexpr int32_t kErrorListRowCount = -2046;
    static constexpr int32_t kErrorListOrderType = -2047;
    static constexpr int32_t kErrorListSortFlag = -2048;
    static constexpr int32_t kErrorListSortItem = -2049;
    // Subject count through edge mode sit at the end of the numbering although their keys come
    // earlier in the table; a row's code comes from its constant, not from where the key is
    // listed.
    static constexpr int32_t kErrorSubjectCount = -2051;
    static constexpr int32_t kErrorSubject2Number = -2052;
    static constexpr int32_t kErrorSubject2Name = -2053;
    static constexpr int32_t kErrorSubject2Weight = -2054;
    static constexpr int32_t kErrorSubject2TrialNumber = -2055;
    static constexpr int32_t kErrorPulseCount = -2056;
    static constexpr int32_t kErrorEdgeMode = -2057;
};
