#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/CTextFileQm.h"

// The settings file: a version line, then one "key:value" line per entry. Holds the entries as an
// ordered key store (duplicates and unknown keys kept, in file order) with one validating setter
// per setting; the document carries its settings through it (CSaltaroQmDoc).
class CSaltaroIniIo : public CTextFileQm {
public:
    struct Entry {
        std::string key;
        std::string value;
    };

    static constexpr char kSeparator = ':';
    static constexpr std::size_t kScratchSize = 128;
    static constexpr uint8_t kCountAbsent = 255;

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
    static constexpr int32_t kErrorSubjectCount = -2051;
    static constexpr int32_t kErrorSubject2Number = -2052;
    static constexpr int32_t kErrorSubject2Name = -2053;
    static constexpr int32_t kErrorSubject2Weight = -2054;
    static constexpr int32_t kErrorSubject2TrialNumber = -2055;
    static constexpr int32_t kErrorPulseCount = -2056;
    static constexpr int32_t kErrorEdgeMode = -2057;

    CSaltaroIniIo();
    virtual ~CSaltaroIniIo();

    // Closes the file, restores the text-file defaults and empties the store.
    void Clear();

    // Appends the entries of the open file to the store (the store is not emptied first).
    bool Read(int32_t& error);
    // Writes the version line and every entry, in store order, to the open file.
    bool Write(int32_t& error);
    // The first entry whose key equals key byte for byte, or nullptr.
    const Entry* Find(std::string_view key) const;
    // Fills an empty store with the 71 entries of a new file (SettingsTable).
    bool SetDefaults(int32_t& error);

    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // Setters: validate, format, then replace the first entry of the key or append one. On
    // failure the store is unchanged and error holds the setter's code. Indices start at 1.
    bool SetPortNumber(uint32_t value, int32_t& error);
    bool SetBaudRate(uint32_t value, int32_t& error);
    bool SetParity(uint32_t value, int32_t& error);
    bool SetStopBits(uint32_t value, int32_t& error);
    bool SetDataBits(uint32_t value, int32_t& error);
    bool SetFlowControl(uint32_t value, int32_t& error);  // always stores "0"
    bool SetSubjectCount(uint32_t value, int32_t& error);
    bool SetSubjectNumber(int32_t value, int32_t& error);  // written as its unsigned reading
    bool SetSubjectName(const std::string& value, int32_t& error);
    bool SetSubjectWeight(float value, int32_t& error);
    bool SetTrialNumber(int32_t value, int32_t& error);
    bool SetSubject2Number(int32_t value, int32_t& error);
    bool SetSubject2Name(const std::string& value, int32_t& error);
    bool SetSubject2Weight(float value, int32_t& error);
    bool SetSubject2TrialNumber(int32_t value, int32_t& error);
    bool SetPulseCount(uint32_t value, int32_t& error);
    bool SetEdgeMode(uint32_t index, uint32_t value, int32_t& error);
    bool SetMeasureType(uint32_t value, int32_t& error);
    bool SetMeasureCount(uint32_t value, int32_t& error);
    bool SetMeasureTime(uint32_t value, int32_t& error);
    bool SetStartBuzzerFlag(bool value, int32_t& error);
    bool SetMetronomeFlag(bool value, int32_t& error);
    bool SetRhythmType(uint32_t value, int32_t& error);
    bool SetRhythmValue(uint32_t value, int32_t& error);
    bool SetToneCount(uint32_t value, int32_t& error);
    bool SetTone(uint32_t index, uint32_t value, int32_t& error);
    bool SetToneType(uint32_t value, int32_t& error);
    bool SetDurationCount(uint32_t value, int32_t& error);
    bool SetDuration(uint32_t index, uint32_t value, int32_t& error);
    bool SetDurationType(uint32_t value, int32_t& error);
    bool SetGraphCount(uint32_t value, int32_t& error);
    bool SetGraphFlag(uint32_t index, bool value, int32_t& error);
    bool SetGraphRangeType(uint32_t index, uint32_t value, int32_t& error);
    bool SetGraphRangeUpper(uint32_t index, float value, int32_t& error);
    bool SetGraphRangeLower(uint32_t index, float value, int32_t& error);
    bool SetShowCurrentValues(bool value, int32_t& error);
    bool SetCurrentValueFontPoint(int32_t value, int32_t& error);
    bool SetShowStatistics(bool value, int32_t& error);
    bool SetStatisticsType(uint32_t value, int32_t& error);
    bool SetListRowCount(uint32_t value, int32_t& error);
    bool SetListOrderType(uint32_t value, int32_t& error);
    bool SetListSortFlag(bool value, int32_t& error);
    bool SetListSortItem(uint32_t value, int32_t& error);
    bool SetStatisticsFontPoint(int32_t value, int32_t& error);
    bool SetFontName(const std::string& value, int32_t& error);

    // Count getters: the low 8 bits of the stored count, 255 when the key is absent.
    uint8_t GetPulseCount() const;
    uint8_t GetToneCount() const;
    uint8_t GetDurationCount() const;
    uint8_t GetGraphCount() const;

    // Per-index getters: false (value untouched) when the index is 0, above the stored count, or
    // its key is absent.
    bool GetEdgeMode(uint32_t index, uint8_t& value) const;
    bool GetTone(uint32_t index, uint32_t& value) const;
    bool GetDuration(uint32_t index, uint32_t& value) const;
    bool GetGraphFlag(uint32_t index, bool& value) const;
    bool GetGraphRangeType(uint32_t index, uint8_t& value) const;
    bool GetGraphRangeUpper(uint32_t index, float& value) const;
    bool GetGraphRangeLower(uint32_t index, float& value) const;

    // "Error No. [%d] : %s" for -2060..-2011 and the text-file codes -1012..-1001, the
    // GetLastError form for a positive code; false (text unchanged) for any other code.
    static bool GetErrorText(int32_t code, std::string& text);

private:
    bool StoreUnsigned(std::string_view key, uint32_t value, int32_t code, int32_t& error);
    bool StoreSigned(std::string_view key, int32_t value, int32_t code, int32_t& error);
    bool StoreFloat(std::string_view key, float value, int32_t code, int32_t& error);
    bool StoreBool(std::string_view key, bool value, int32_t code, int32_t& error);
    bool StoreFormatted(std::string_view key, bool formatted, int32_t code, int32_t& error);
    bool IndexAllowed(uint32_t index, uint8_t storedCount) const;
    bool Reject(int32_t code, int32_t& error) const;
    void Put(std::string_view key, std::string_view value);
    uint8_t CountOf(std::string_view key) const;
    const Entry* FindIndexed(std::string_view baseKey, uint32_t index, uint8_t storedCount) const;

    std::vector<Entry> m_entries;
    char m_separator = kSeparator;
    std::array<char, kScratchSize> m_scratch{};
};
