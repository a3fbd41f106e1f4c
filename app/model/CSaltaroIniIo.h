#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/SettingsErrorCodes.h"
#include "app/model/SettingsKeys.h"
#include "app/model/SettingsTable.h"
#include "measurement/CTextFileQm.h"

// The settings file: a version line, then one "key:value" line per entry. Holds the entries as an
// ordered key store (duplicates and unknown keys kept, in file order) that takes every value
// through its key's row of SettingsTable; the document carries its settings through it
// (CSaltaroQmDoc). The codes of SettingsErrorCodes are its own.
class CSaltaroIniIo : public CTextFileQm, public SettingsErrorCodes {
public:
    struct Entry {
        std::string key;
        std::string value;
    };

    static constexpr char kSeparator = ':';
    static constexpr std::size_t kScratchSize = SettingsTable::kScratchSize;
    static constexpr uint8_t kCountAbsent = 255;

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
    // Fills an empty store with the 71 entries of a new file (SettingsTable); stops at the first
    // refusal (error holds its code).
    bool SetDefaults(int32_t& error);

    // The one way a value gets into the store: the key's row checks the index against the count
    // the store holds and the value against what the row accepts, then the value's text replaces
    // the first entry of the key or is appended. On refusal the store is unchanged and error
    // holds the row's code; a key without a row, or a value of another type than its kind's,
    // is refused too. Indices start at 1; a key that is not indexed takes index 0.
    bool Set(std::string_view key, uint32_t index, const SettingsTable::Value& value,
             int32_t& error);

    // Takes every held setting from the store: an entry's text, or its absent text when the key
    // is missing; the indexed entries beyond the held count read as absent, and those a raised
    // count gains as a new file's.
    void LoadSettings(SaltaroSettings& settings) const;
    // Sets every held setting, in table order. A value outside its write-back limit, or refused,
    // goes to report with its code; the store keeps its entry.
    void PutSettings(const SaltaroSettings& settings,
                     const std::function<void(int32_t code)>& report);

    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // One front per setting, for callers that name it.
    bool SetPortNumber(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kPortNumber, 0, Of<uint32_t>(value), error);
    }
    bool SetBaudRate(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kBaudRate, 0, Of<uint32_t>(value), error);
    }
    bool SetParity(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kParity, 0, Of<uint32_t>(value), error);
    }
    bool SetStopBits(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kStopBits, 0, Of<uint32_t>(value), error);
    }
    bool SetDataBits(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kDataBits, 0, Of<uint32_t>(value), error);
    }
    bool SetFlowControl(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kFlowControl, 0, Of<uint32_t>(value), error);
    }
    bool SetSubjectCount(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kSubjectCount, 0, Of<uint32_t>(value), error);
    }
    bool SetSubjectNumber(int32_t value, int32_t& error) {
        return Set(SettingsKeys::kSubjectNumber, 0, Of<int32_t>(value), error);
    }
    bool SetSubjectName(const std::string& value, int32_t& error) {
        return Set(SettingsKeys::kSubjectName, 0, Of<std::string>(value), error);
    }
    bool SetSubjectWeight(float value, int32_t& error) {
        return Set(SettingsKeys::kSubjectWeight, 0, Of<float>(value), error);
    }
    bool SetTrialNumber(int32_t value, int32_t& error) {
        return Set(SettingsKeys::kTrialNumber, 0, Of<int32_t>(value), error);
    }
    bool SetSubject2Number(int32_t value, int32_t& error) {
        return Set(SettingsKeys::kSubject2Number, 0, Of<int32_t>(value), error);
    }
    bool SetSubject2Name(const std::string& value, int32_t& error) {
        return Set(SettingsKeys::kSubject2Name, 0, Of<std::string>(value), error);
    }
    bool SetSubject2Weight(float value, int32_t& error) {
        return Set(SettingsKeys::kSubject2Weight, 0, Of<float>(value), error);
    }
    bool SetSubject2TrialNumber(int32_t value, int32_t& error) {
        return Set(SettingsKeys::kSubject2TrialNumber, 0, Of<int32_t>(value), error);
    }
    bool SetPulseCount(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kPulseCount, 0, Of<uint32_t>(value), error);
    }
    bool SetEdgeMode(uint32_t index, uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kEdgeMode, index, Of<uint32_t>(value), error);
    }
    bool SetMeasureType(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kMeasureType, 0, Of<uint32_t>(value), error);
    }
    bool SetMeasureCount(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kMeasureCount, 0, Of<uint32_t>(value), error);
    }
    bool SetMeasureTime(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kMeasureTime, 0, Of<uint32_t>(value), error);
    }
    bool SetStartBuzzerFlag(bool value, int32_t& error) {
        return Set(SettingsKeys::kStartBuzzerFlag, 0, Of<bool>(value), error);
    }
    bool SetMetronomeFlag(bool value, int32_t& error) {
        return Set(SettingsKeys::kMetronomeFlag, 0, Of<bool>(value), error);
    }
    bool SetRhythmType(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kRhythmType, 0, Of<uint32_t>(value), error);
    }
    bool SetRhythmValue(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kRhythmValue, 0, Of<uint32_t>(value), error);
    }
    bool SetToneCount(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kToneCount, 0, Of<uint32_t>(value), error);
    }
    bool SetTone(uint32_t index, uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kTone, index, Of<uint32_t>(value), error);
    }
    bool SetToneType(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kToneType, 0, Of<uint32_t>(value), error);
    }
    bool SetDurationCount(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kDurationCount, 0, Of<uint32_t>(value), error);
    }
    bool SetDuration(uint32_t index, uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kDuration, index, Of<uint32_t>(value), error);
    }
    bool SetDurationType(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kDurationType, 0, Of<uint32_t>(value), error);
    }
    bool SetGraphCount(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kGraphCount, 0, Of<uint32_t>(value), error);
    }
    bool SetGraphFlag(uint32_t index, bool value, int32_t& error) {
        return Set(SettingsKeys::kGraphFlag, index, Of<bool>(value), error);
    }
    bool SetGraphRangeType(uint32_t index, uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kGraphRangeType, index, Of<uint32_t>(value), error);
    }
    bool SetGraphRangeUpper(uint32_t index, float value, int32_t& error) {
        return Set(SettingsKeys::kGraphRangeUpper, index, Of<float>(value), error);
    }
    bool SetGraphRangeLower(uint32_t index, float value, int32_t& error) {
        return Set(SettingsKeys::kGraphRangeLower, index, Of<float>(value), error);
    }
    bool SetShowCurrentValues(bool value, int32_t& error) {
        return Set(SettingsKeys::kShowCurrentValues, 0, Of<bool>(value), error);
    }
    bool SetCurrentValueFontPoint(int32_t value, int32_t& error) {
        return Set(SettingsKeys::kCurrentValueFontPoint, 0, Of<int32_t>(value), error);
    }
    bool SetShowStatistics(bool value, int32_t& error) {
        return Set(SettingsKeys::kShowStatistics, 0, Of<bool>(value), error);
    }
    bool SetStatisticsType(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kStatisticsType, 0, Of<uint32_t>(value), error);
    }
    bool SetListRowCount(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kListRowCount, 0, Of<uint32_t>(value), error);
    }
    bool SetListOrderType(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kListOrderType, 0, Of<uint32_t>(value), error);
    }
    bool SetListSortFlag(bool value, int32_t& error) {
        return Set(SettingsKeys::kListSortFlag, 0, Of<bool>(value), error);
    }
    bool SetListSortItem(uint32_t value, int32_t& error) {
        return Set(SettingsKeys::kListSortItem, 0, Of<uint32_t>(value), error);
    }
    bool SetStatisticsFontPoint(int32_t value, int32_t& error) {
        return Set(SettingsKeys::kStatisticsFontPoint, 0, Of<int32_t>(value), error);
    }
    bool SetFontName(const std::string& value, int32_t& error) {
        return Set(SettingsKeys::kFontName, 0, Of<std::string>(value), error);
    }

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
    template <typename Travel, typename Given>
    static SettingsTable::Value Of(const Given& value) {
        return SettingsTable::Value(std::in_place_type<Travel>, value);
    }
    bool Set(const SettingsTable::Row& row, uint32_t index, const SettingsTable::Value& value,
             int32_t& error);
    bool IndexAllowed(uint32_t index, uint8_t storedCount) const;
    bool Reject(int32_t code, int32_t& error) const;
    void Put(std::string_view key, std::string_view value);
    uint8_t CountOf(std::string_view key) const;
    // A count as the file holds it, before the document's limits.
    uint32_t ReadCount(std::string_view countKey) const;
    const Entry* FindIndexed(std::string_view baseKey, uint32_t index, uint8_t storedCount) const;

    std::vector<Entry> m_entries;
    char m_separator = kSeparator;
};
