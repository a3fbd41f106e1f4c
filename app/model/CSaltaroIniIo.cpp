/*
 * Holds the settings file as an ordered list of key and value strings read from and written to a
 * text file through CTextFileQm. Every change goes through Set, which finds the key's
 * SettingsTable row, checks the index against the count stored in the list, checks the value, and
 * replaces the first matching entry or appends one. LoadSettings turns the list into a
 * SaltaroSettings in two passes, and PutSettings writes a SaltaroSettings back row by row.
 * GetErrorText turns the class's negative codes and the text-file codes into messages.
 */
#include "app/model/CSaltaroIniIo.h"

#include <algorithm>

#include "app/model/SaltaroSettings.h"
#include "app/model/SettingsKeys.h"
#include "app/model/SettingsTable.h"
#include "app/model/SettingsValueText.h"
#include "measurement/FormatText.h"
#include "platform/ErrorNumberText.h"
#include "platform/UserText.h"

namespace {

constexpr const char* kClassName = "CSaltaroIniIo";
// Text written to the log after a successful Read or Write.
constexpr const char* kSuccessText = "成功";
constexpr const char* kDummy = "dummy";

// Codes -2011 to -2060 name the key whose format is wrong; a code without a key is "dummy".
constexpr int32_t kFirstSettingsCode = 2011;
constexpr int32_t kLastSettingsCode = 2060;

// Magnitudes of the text-file codes; GetErrorText hands this range to CTextFileQm.
constexpr int32_t kFirstTextFileCode = 1001;
constexpr int32_t kLastTextFileCode = 1013;

}  // namespace

CSaltaroIniIo::CSaltaroIniIo() {
    Clear();
}

CSaltaroIniIo::~CSaltaroIniIo() = default;

void CSaltaroIniIo::Clear() {
    RestoreTextFileDefaults();
    m_entries.clear();
    // The separator goes back to ':' together with the emptied store.
    m_separator = kSeparator;
}

bool CSaltaroIniIo::Read(int32_t& error) {
    if (!ReadVersion(error)) {
        return false;
    }
    std::string line;
    int32_t lineError = 0;
    while (CTextFileQm::Read(line, lineError)) {
        // Lines are split at the first separator only, so "FontName:a:b" yields the key "FontName"
        // and the value "a:b". Lines with no separator are skipped.
        const std::size_t separator = line.find(m_separator);
        if (separator == std::string::npos) {
            continue;
        }
        // Appended as read, so a key repeated in the file keeps both entries; Find and Put see
        // only the first.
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
        // Entries are written in store order, and writing stops at the first failing line, leaving
        // error from CTextFileQm.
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
    // The first match wins, so a later duplicate of a key is never read.
    return found == m_entries.end() ? nullptr : &*found;
}

bool CSaltaroIniIo::SetDefaults(int32_t& error) {
    // Walks the rows of a default SaltaroSettings; a false from Set ends the walk, and SetDefaults
    // returns that result.
    return SettingsTable::Walk(
        SaltaroSettings(), [&](const SettingsTable::Row& row, uint32_t index) {
            return Set(row, index, SettingsTable::NewFileValue(row, index), error);
        });
}

// ---- the setter ----

bool CSaltaroIniIo::Set(std::string_view key, uint32_t index, const SettingsTable::Value& value,
                        int32_t& error) {
    const SettingsTable::Row* row = SettingsTable::Find(key);
    if (row == nullptr) {
        // An unknown key is refused without setting error.
        return false;
    }
    return Set(*row, index, value, error);
}

bool CSaltaroIniIo::Set(const SettingsTable::Row& row, uint32_t index,
                        const SettingsTable::Value& value, int32_t& error) {
    const bool indexAllowed =
        row.Indexed() ? IndexAllowed(index, CountOf(row.countKey)) : index == 0;
    // The kind's own type, as reading any text gives it.
    const bool ofKind = value.index() == SettingsTable::Parse(row.kind, {}).index();
    if (!indexAllowed || !ofKind || !row.accepts.Allows(value)) {
        return Reject(row.code, error);
    }
    std::string text;
    // A row with fixed stored text writes that text whatever valid value was given.
    if (row.storedText != nullptr) {
        text = row.storedText;
    } else if (!SettingsTable::StoredText(row.kind, value, text)) {
        return Reject(row.code, error);
    }
    // FullKey builds the indexed form of the key, so each index has its own entry.
    Put(SettingsTable::FullKey(row, index), text);
    return true;
}

// ---- the settings ----

void CSaltaroIniIo::LoadSettings(SaltaroSettings& settings) const {
    using Row = SettingsTable::Row;
    // Entries beyond an indexed setting's count read as absent; what is never read back keeps
    // its start value.
    const SaltaroSettings start;
    for (const Row& row : SettingsTable::Rows()) {
        // Rows not held are never touched. Restored indexed rows are reset here because the second
        // pass may visit only some of their slots.
        if (!row.Held() || (row.restored && !row.Indexed())) {
            continue;
        }
        const SettingsTable::Value absent = SettingsTable::Parse(row.kind, row.absent);
        // A row with a slot count of 0 still has its single slot set.
        for (std::size_t slot = 0; slot < std::max<std::size_t>(row.slotCount, 1); ++slot) {
            row.assign(settings, slot, row.restored ? absent : row.get(start, slot));
        }
    }
    SettingsTable::Walk(settings, [&](const Row& row, uint32_t index) {
        if (!row.Held() || !row.restored) {
            return true;
        }
        const std::size_t slot = SettingsTable::SlotOf(index);
        const Entry* entry = Find(SettingsTable::FullKey(row, index));
        // An index the file's own count never reached takes the default value, so slots a raised
        // count gains read as in a new file.
        if (entry == nullptr && row.Indexed() && index > ReadCount(row.countKey)) {
            row.assign(settings, slot, row.get(start, slot));
            return true;
        }
        SettingsTable::Value value = SettingsTable::Parse(
            row.kind, entry != nullptr ? std::string_view(entry->value) : row.absent);
        if (row.heldAtMost != 0) {
            // Rows with heldAtMost must parse to uint32_t, and their count is replaced by what
            // HeldCountOf returns.
            value = row.HeldCountOf(std::get<uint32_t>(value));
        }
        row.assign(settings, slot, value);
        return true;
    });
}

void CSaltaroIniIo::PutSettings(const SaltaroSettings& settings,
                                const std::function<void(int32_t code)>& report) {
    SettingsTable::Walk(settings, [&](const SettingsTable::Row& row, uint32_t index) {
        if (!row.Held()) {
            return true;
        }
        const SettingsTable::Value value = row.get(settings, SettingsTable::SlotOf(index));
        int32_t error = 0;
        // The write-back limit is checked before Set. A value outside it reports the row's code,
        // and its stored entry stays as it was.
        if (!row.limit.Allows(value)) {
            report(row.code);
        } else if (!Set(row, index, value, error)) {
            report(error);
        }
        // Returning true keeps the walk going, so every held row is tried even after a refusal.
        return true;
    });
}

// ---- getters ----

uint8_t CSaltaroIniIo::GetPulseCount() const {
    // ParseByte keeps the low 8 bits; an absent key gives kCountAbsent (255).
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
    // Edge-mode indices are bounded by the stored pulse count, not by a count of their own.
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
        // Positive codes are system error numbers, shown in the GetLastError form.
        text = ErrorNumberText::WithText(code, "GetLastError");
        return true;
    }
    // The negation is done in 64 bits so that the most negative int32_t does not overflow. A code
    // of 0 has magnitude 0 and falls through to false.
    const int64_t magnitude = -static_cast<int64_t>(code);
    if (magnitude >= kFirstSettingsCode && magnitude <= kLastSettingsCode) {
        // A code in range with no row still gives text, with "dummy" in place of the message.
        const SettingsTable::Row* row = SettingsTable::FindByCode(code);
        // The key is the file's own word for the line, the same in every language.
        text = ErrorNumberText::WithText(
            code, row == nullptr ? std::string(kDummy)
                                 : FormatText(UserText("CSaltaroIniIo", "%sの書式が不正です。"),
                                              std::string(row->key).c_str()));
        return true;
    }
    if (magnitude >= kFirstTextFileCode && magnitude <= kLastTextFileCode) {
        return CTextFileQm::GetErrorText(code, text);
    }
    return false;
}

// ---- helpers ----

bool CSaltaroIniIo::IndexAllowed(uint32_t index, uint8_t storedCount) const {
    // With a stored count of 3, indices 1, 2 and 3 are allowed; 0 and 4 are not.
    return index >= 1 && index <= storedCount;
}

bool CSaltaroIniIo::Reject(int32_t code, int32_t& error) const {
    error = code;
    return false;
}

void CSaltaroIniIo::Put(std::string_view key, std::string_view value) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [key](const Entry& entry) { return entry.key == key; });
    // Only the first matching entry is replaced, so duplicates behind it keep their old text.
    if (found != m_entries.end()) {
        found->value = value;
    } else {
        m_entries.push_back({std::string(key), std::string(value)});
    }
}

uint32_t CSaltaroIniIo::ReadCount(std::string_view countKey) const {
    const SettingsTable::Row* count = SettingsTable::Find(countKey);
    // The count key must have a row, since count is dereferenced. Unlike CountOf, the full value
    // is parsed without cutting it to 8 bits, and a missing key gives the row's absent text.
    const Entry* entry = Find(countKey);
    return std::get<uint32_t>(SettingsTable::Parse(
        count->kind, entry != nullptr ? std::string_view(entry->value) : count->absent));
}

uint8_t CSaltaroIniIo::CountOf(std::string_view key) const {
    const Entry* entry = Find(key);
    return entry == nullptr ? kCountAbsent : SettingsValueText::ParseByte(entry->value);
}

const CSaltaroIniIo::Entry* CSaltaroIniIo::FindIndexed(std::string_view baseKey, uint32_t index,
                                                       uint8_t storedCount) const {
    // A disallowed index returns nullptr before any lookup, which the getters report as false.
    if (!IndexAllowed(index, storedCount)) {
        return nullptr;
    }
    return Find(SettingsKeys::Indexed(baseKey, index));
}
