#include "app/model/CSaltaroIniIo.h"

#include <algorithm>
#include <initializer_list>

#include "app/model/SettingsKeys.h"
#include "app/model/SettingsTable.h"
#include "app/model/SettingsValueText.h"
#include "measurement/MetricCatalogue.h"
#include "platform/ErrorNumberText.h"

namespace {

constexpr const char* kClassName = "CSaltaroIniIo";
constexpr const char* kSuccessText = "成功";
constexpr const char* kFormatSuffix = "の書式が不正です。";
constexpr const char* kDummy = "dummy";

// Codes -2011 to -2060 name the key whose format is wrong; a code without a key is "dummy".
constexpr int32_t kFirstSettingsCode = 2011;
constexpr int32_t kLastSettingsCode = 2060;

constexpr int32_t kFirstTextFileCode = 1001;
constexpr int32_t kLastTextFileCode = 1013;

bool IsOneOf(uint32_t value, std::initializer_list<uint32_t> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

CSaltaroIniIo::CSaltaroIniIo() {
    Clear();
}

CSaltaroIniIo::~CSaltaroIniIo() = default;

void CSaltaroIniIo::Clear() {
    RestoreTextFileDefaults();
    m_entries.clear();
    m_separator = kSeparator;
}

bool CSaltaroIniIo::Read(int32_t& error) {
    if (!ReadVersion(error)) {
        return false;
    }
    std::string line;
    int32_t lineError = 0;
    while (CTextFileQm::Read(line, lineError)) {
        const std::size_t separator = line.find(m_separator);
        if (separator == std::string::npos) {
            continue;
        }
        m_entries.push_back({line.substr(0, separator), line.substr(separator + 1)});
    }
    // The end of the file or a long run of comments ends reading; a failing disk or an
    // over-long line does not pass for the end, or a half-read file would be written back as
    // the whole.
    if (lineError > 0 || lineError == kErrorLineTooLong) {
        error = lineError;
        return false;
    }
    WriteLog(kClassName, "Read", kSuccessText);
    return true;
}

bool CSaltaroIniIo::Write(int32_t& error) {
    if (!WriteVersion(error)) {
        return false;
    }
    for (const Entry& entry : m_entries) {
        if (!CTextFileQm::Write(entry.key + m_separator + entry.value, error)) {
            return false;
        }
    }
    WriteLog(kClassName, "Write", kSuccessText);
    return true;
}

const CSaltaroIniIo::Entry* CSaltaroIniIo::Find(std::string_view key) const {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [key](const Entry& entry) { return entry.key == key; });
    return found == m_entries.end() ? nullptr : &*found;
}

bool CSaltaroIniIo::SetDefaults(int32_t& error) {
    return SettingsTable::PutNewFile(*this, error);
}

// ---- setters ----

bool CSaltaroIniIo::SetPortNumber(uint32_t value, int32_t& error) {
    if (value == 0) {
        return Reject(kErrorPortNumber, error);
    }
    return StoreUnsigned(SettingsKeys::kPortNumber, value, kErrorPortNumber, error);
}

bool CSaltaroIniIo::SetBaudRate(uint32_t value, int32_t& error) {
    const bool allowed = IsOneOf(value, {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400,
                                         57600, 115200, 128000, 256000, 500000, 1000000});
    if (!allowed) {
        return Reject(kErrorBaudRate, error);
    }
    return StoreUnsigned(SettingsKeys::kBaudRate, value, kErrorBaudRate, error);
}

bool CSaltaroIniIo::SetParity(uint32_t value, int32_t& error) {
    if (value > 4) {
        return Reject(kErrorParity, error);
    }
    return StoreUnsigned(SettingsKeys::kParity, value, kErrorParity, error);
}

bool CSaltaroIniIo::SetStopBits(uint32_t value, int32_t& error) {
    if (value > 2) {
        return Reject(kErrorStopBits, error);
    }
    return StoreUnsigned(SettingsKeys::kStopBits, value, kErrorStopBits, error);
}

bool CSaltaroIniIo::SetDataBits(uint32_t value, int32_t& error) {
    if (value > 8) {
        return Reject(kErrorDataBits, error);
    }
    return StoreUnsigned(SettingsKeys::kDataBits, value, kErrorDataBits, error);
}

bool CSaltaroIniIo::SetFlowControl(uint32_t value, int32_t& error) {
    if (value > 1) {
        return Reject(kErrorFlowControl, error);
    }
    // Flow control is not offered: whatever is asked, the file says none.
    return StoreUnsigned(SettingsKeys::kFlowControl, 0, kErrorFlowControl, error);
}

bool CSaltaroIniIo::SetSubjectCount(uint32_t value, int32_t& error) {
    if (value > 2) {
        return Reject(kErrorSubjectCount, error);
    }
    return StoreUnsigned(SettingsKeys::kSubjectCount, value, kErrorSubjectCount, error);
}

bool CSaltaroIniIo::SetSubjectNumber(int32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kSubjectNumber, static_cast<uint32_t>(value),
                         kErrorSubjectNumber, error);
}

bool CSaltaroIniIo::SetSubjectName(const std::string& value, int32_t& /*error*/) {
    Put(SettingsKeys::kSubjectName, value);
    return true;
}

bool CSaltaroIniIo::SetSubject2Name(const std::string& value, int32_t& /*error*/) {
    Put(SettingsKeys::kSubject2Name, value);
    return true;
}

bool CSaltaroIniIo::SetSubjectWeight(float value, int32_t& error) {
    return StoreFloat(SettingsKeys::kSubjectWeight, value, kErrorSubjectWeight, error);
}

bool CSaltaroIniIo::SetTrialNumber(int32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kTrialNumber, static_cast<uint32_t>(value),
                         kErrorTrialNumber, error);
}

bool CSaltaroIniIo::SetSubject2Number(int32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kSubject2Number, static_cast<uint32_t>(value),
                         kErrorSubject2Number, error);
}

bool CSaltaroIniIo::SetSubject2Weight(float value, int32_t& error) {
    if (!(value > 0.0f)) {
        return Reject(kErrorSubject2Weight, error);
    }
    return StoreFloat(SettingsKeys::kSubject2Weight, value, kErrorSubject2Weight, error);
}

bool CSaltaroIniIo::SetSubject2TrialNumber(int32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kSubject2TrialNumber, static_cast<uint32_t>(value),
                         kErrorSubject2TrialNumber, error);
}

bool CSaltaroIniIo::SetPulseCount(uint32_t value, int32_t& error) {
    if (value > 12) {
        return Reject(kErrorPulseCount, error);
    }
    return StoreUnsigned(SettingsKeys::kPulseCount, value, kErrorPulseCount, error);
}

bool CSaltaroIniIo::SetEdgeMode(uint32_t index, uint32_t value, int32_t& error) {
    if (!IndexAllowed(index, GetPulseCount()) || value < 1 || value > 3) {
        return Reject(kErrorEdgeMode, error);
    }
    return StoreUnsigned(SettingsKeys::Indexed(SettingsKeys::kEdgeMode, index), value,
                         kErrorEdgeMode, error);
}

bool CSaltaroIniIo::SetMeasureType(uint32_t value, int32_t& error) {
    if (value > 2) {
        return Reject(kErrorMeasureType, error);
    }
    return StoreUnsigned(SettingsKeys::kMeasureType, value, kErrorMeasureType, error);
}

bool CSaltaroIniIo::SetMeasureCount(uint32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kMeasureCount, value, kErrorMeasureCount, error);
}

bool CSaltaroIniIo::SetMeasureTime(uint32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kMeasureTime, value, kErrorMeasureTime, error);
}

bool CSaltaroIniIo::SetStartBuzzerFlag(bool value, int32_t& error) {
    return StoreBool(SettingsKeys::kStartBuzzerFlag, value, kErrorStartBuzzerFlag, error);
}

bool CSaltaroIniIo::SetMetronomeFlag(bool value, int32_t& error) {
    return StoreBool(SettingsKeys::kMetronomeFlag, value, kErrorMetronomeFlag, error);
}

bool CSaltaroIniIo::SetRhythmType(uint32_t value, int32_t& error) {
    if (value > 2) {
        return Reject(kErrorRhythmType, error);
    }
    return StoreUnsigned(SettingsKeys::kRhythmType, value, kErrorRhythmType, error);
}

bool CSaltaroIniIo::SetRhythmValue(uint32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kRhythmValue, value, kErrorRhythmValue, error);
}

bool CSaltaroIniIo::SetToneCount(uint32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kToneCount, value, kErrorToneCount, error);
}

bool CSaltaroIniIo::SetTone(uint32_t index, uint32_t value, int32_t& error) {
    if (!IndexAllowed(index, GetToneCount()) || value == 0) {
        return Reject(kErrorTone, error);
    }
    return StoreUnsigned(SettingsKeys::Indexed(SettingsKeys::kTone, index), value, kErrorTone,
                         error);
}

bool CSaltaroIniIo::SetToneType(uint32_t value, int32_t& error) {
    if (value > 3) {
        return Reject(kErrorToneType, error);
    }
    return StoreUnsigned(SettingsKeys::kToneType, value, kErrorToneType, error);
}

bool CSaltaroIniIo::SetDurationCount(uint32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kDurationCount, value, kErrorDurationCount, error);
}

bool CSaltaroIniIo::SetDuration(uint32_t index, uint32_t value, int32_t& error) {
    if (!IndexAllowed(index, GetDurationCount()) || value == 0) {
        return Reject(kErrorDuration, error);
    }
    return StoreUnsigned(SettingsKeys::Indexed(SettingsKeys::kDuration, index), value,
                         kErrorDuration, error);
}

bool CSaltaroIniIo::SetDurationType(uint32_t value, int32_t& error) {
    if (value > 3) {
        return Reject(kErrorDurationType, error);
    }
    return StoreUnsigned(SettingsKeys::kDurationType, value, kErrorDurationType, error);
}

bool CSaltaroIniIo::SetGraphCount(uint32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kGraphCount, value, kErrorGraphCount, error);
}

bool CSaltaroIniIo::SetGraphFlag(uint32_t index, bool value, int32_t& error) {
    if (!IndexAllowed(index, GetGraphCount())) {
        return Reject(kErrorGraphFlag, error);
    }
    return StoreBool(SettingsKeys::Indexed(SettingsKeys::kGraphFlag, index), value, kErrorGraphFlag,
                     error);
}

bool CSaltaroIniIo::SetGraphRangeType(uint32_t index, uint32_t value, int32_t& error) {
    if (!IndexAllowed(index, GetGraphCount()) || value < 1 || value > 3) {
        return Reject(kErrorGraphRangeType, error);
    }
    return StoreUnsigned(SettingsKeys::Indexed(SettingsKeys::kGraphRangeType, index), value,
                         kErrorGraphRangeType, error);
}

bool CSaltaroIniIo::SetGraphRangeUpper(uint32_t index, float value, int32_t& error) {
    if (!IndexAllowed(index, GetGraphCount())) {
        return Reject(kErrorGraphRangeUpper, error);
    }
    return StoreFloat(SettingsKeys::Indexed(SettingsKeys::kGraphRangeUpper, index), value,
                      kErrorGraphRangeUpper, error);
}

bool CSaltaroIniIo::SetGraphRangeLower(uint32_t index, float value, int32_t& error) {
    if (!IndexAllowed(index, GetGraphCount())) {
        return Reject(kErrorGraphRangeLower, error);
    }
    return StoreFloat(SettingsKeys::Indexed(SettingsKeys::kGraphRangeLower, index), value,
                      kErrorGraphRangeLower, error);
}

bool CSaltaroIniIo::SetShowCurrentValues(bool value, int32_t& error) {
    return StoreBool(SettingsKeys::kShowCurrentValues, value, kErrorShowCurrentValues, error);
}

bool CSaltaroIniIo::SetCurrentValueFontPoint(int32_t value, int32_t& error) {
    return StoreSigned(SettingsKeys::kCurrentValueFontPoint, value, kErrorCurrentValueFontPoint,
                       error);
}

bool CSaltaroIniIo::SetShowStatistics(bool value, int32_t& error) {
    return StoreBool(SettingsKeys::kShowStatistics, value, kErrorShowStatistics, error);
}

bool CSaltaroIniIo::SetStatisticsType(uint32_t value, int32_t& error) {
    if (value > 2) {
        return Reject(kErrorStatisticsType, error);
    }
    return StoreUnsigned(SettingsKeys::kStatisticsType, value, kErrorStatisticsType, error);
}

bool CSaltaroIniIo::SetListRowCount(uint32_t value, int32_t& error) {
    return StoreUnsigned(SettingsKeys::kListRowCount, value, kErrorListRowCount, error);
}

bool CSaltaroIniIo::SetListOrderType(uint32_t value, int32_t& error) {
    if (value > 2) {
        return Reject(kErrorListOrderType, error);
    }
    return StoreUnsigned(SettingsKeys::kListOrderType, value, kErrorListOrderType, error);
}

bool CSaltaroIniIo::SetListSortFlag(bool value, int32_t& error) {
    return StoreBool(SettingsKeys::kListSortFlag, value, kErrorListSortFlag, error);
}

bool CSaltaroIniIo::SetListSortItem(uint32_t value, int32_t& error) {
    if (value > MetricCatalogue::kMetricCount) {
        return Reject(kErrorListSortItem, error);
    }
    return StoreUnsigned(SettingsKeys::kListSortItem, value, kErrorListSortItem, error);
}

bool CSaltaroIniIo::SetStatisticsFontPoint(int32_t value, int32_t& error) {
    return StoreSigned(SettingsKeys::kStatisticsFontPoint, value, kErrorStatisticsFontPoint, error);
}

bool CSaltaroIniIo::SetFontName(const std::string& value, int32_t& error) {
    if (value.empty()) {
        return Reject(kErrorFontName, error);
    }
    Put(SettingsKeys::kFontName, value);
    return true;
}

// ---- getters ----

uint8_t CSaltaroIniIo::GetPulseCount() const {
    return CountOf(SettingsKeys::kPulseCount);
}
uint8_t CSaltaroIniIo::GetToneCount() const {
    return CountOf(SettingsKeys::kToneCount);
}
uint8_t CSaltaroIniIo::GetDurationCount() const {
    return CountOf(SettingsKeys::kDurationCount);
}
uint8_t CSaltaroIniIo::GetGraphCount() const {
    return CountOf(SettingsKeys::kGraphCount);
}

bool CSaltaroIniIo::GetEdgeMode(uint32_t index, uint8_t& value) const {
    const Entry* entry = FindIndexed(SettingsKeys::kEdgeMode, index, GetPulseCount());
    if (entry == nullptr) {
        return false;
    }
    value = SettingsValueText::ParseByte(entry->value);
    return true;
}

bool CSaltaroIniIo::GetTone(uint32_t index, uint32_t& value) const {
    const Entry* entry = FindIndexed(SettingsKeys::kTone, index, GetToneCount());
    if (entry == nullptr) {
        return false;
    }
    value = SettingsValueText::ParseUnsigned(entry->value);
    return true;
}

bool CSaltaroIniIo::GetDuration(uint32_t index, uint32_t& value) const {
    const Entry* entry = FindIndexed(SettingsKeys::kDuration, index, GetDurationCount());
    if (entry == nullptr) {
        return false;
    }
    value = SettingsValueText::ParseUnsigned(entry->value);
    return true;
}

bool CSaltaroIniIo::GetGraphFlag(uint32_t index, bool& value) const {
    const Entry* entry = FindIndexed(SettingsKeys::kGraphFlag, index, GetGraphCount());
    if (entry == nullptr) {
        return false;
    }
    value = SettingsValueText::ParseBool(entry->value);
    return true;
}

bool CSaltaroIniIo::GetGraphRangeType(uint32_t index, uint8_t& value) const {
    const Entry* entry = FindIndexed(SettingsKeys::kGraphRangeType, index, GetGraphCount());
    if (entry == nullptr) {
        return false;
    }
    value = SettingsValueText::ParseByte(entry->value);
    return true;
}

bool CSaltaroIniIo::GetGraphRangeUpper(uint32_t index, float& value) const {
    const Entry* entry = FindIndexed(SettingsKeys::kGraphRangeUpper, index, GetGraphCount());
    if (entry == nullptr) {
        return false;
    }
    value = SettingsValueText::ParseFloat(entry->value);
    return true;
}

bool CSaltaroIniIo::GetGraphRangeLower(uint32_t index, float& value) const {
    const Entry* entry = FindIndexed(SettingsKeys::kGraphRangeLower, index, GetGraphCount());
    if (entry == nullptr) {
        return false;
    }
    value = SettingsValueText::ParseFloat(entry->value);
    return true;
}

bool CSaltaroIniIo::GetErrorText(int32_t code, std::string& text) {
    if (code >= 1) {
        text = ErrorNumberText::WithText(code, "GetLastError");
        return true;
    }
    const int64_t magnitude = -static_cast<int64_t>(code);
    if (magnitude >= kFirstSettingsCode && magnitude <= kLastSettingsCode) {
        const SettingsTable::Row* row = SettingsTable::FindByCode(code);
        text = ErrorNumberText::WithText(
            code, row == nullptr ? std::string(kDummy) : std::string(row->key) + kFormatSuffix);
        return true;
    }
    if (magnitude >= kFirstTextFileCode && magnitude <= kLastTextFileCode) {
        return CTextFileQm::GetErrorText(code, text);
    }
    return false;
}

// ---- helpers ----

bool CSaltaroIniIo::StoreUnsigned(std::string_view key, uint32_t value, int32_t code,
                                  int32_t& error) {
    return StoreFormatted(key, SettingsValueText::FormatUnsigned(value, m_scratch), code, error);
}

bool CSaltaroIniIo::StoreSigned(std::string_view key, int32_t value, int32_t code, int32_t& error) {
    return StoreFormatted(key, SettingsValueText::FormatSigned(value, m_scratch), code, error);
}

bool CSaltaroIniIo::StoreFloat(std::string_view key, float value, int32_t code, int32_t& error) {
    return StoreFormatted(key, SettingsValueText::FormatFloat(value, m_scratch), code, error);
}

bool CSaltaroIniIo::StoreBool(std::string_view key, bool value, int32_t code, int32_t& error) {
    return StoreFormatted(key, SettingsValueText::FormatBool(value, m_scratch), code, error);
}

bool CSaltaroIniIo::StoreFormatted(std::string_view key, bool formatted, int32_t code,
                                   int32_t& error) {
    if (!formatted) {
        return Reject(code, error);
    }
    Put(key, m_scratch.data());
    return true;
}

bool CSaltaroIniIo::IndexAllowed(uint32_t index, uint8_t storedCount) const {
    return index >= 1 && index <= storedCount;
}

bool CSaltaroIniIo::Reject(int32_t code, int32_t& error) const {
    error = code;
    return false;
}

void CSaltaroIniIo::Put(std::string_view key, std::string_view value) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [key](const Entry& entry) { return entry.key == key; });
    if (found != m_entries.end()) {
        found->value = value;
    } else {
        m_entries.push_back({std::string(key), std::string(value)});
    }
}

uint8_t CSaltaroIniIo::CountOf(std::string_view key) const {
    const Entry* entry = Find(key);
    return entry == nullptr ? kCountAbsent : SettingsValueText::ParseByte(entry->value);
}

const CSaltaroIniIo::Entry* CSaltaroIniIo::FindIndexed(std::string_view baseKey, uint32_t index,
                                                       uint8_t storedCount) const {
    if (!IndexAllowed(index, storedCount)) {
        return nullptr;
    }
    return Find(SettingsKeys::Indexed(baseKey, index));
}
