#include "app/model/SettingsTable.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "app/model/CSaltaroIniIo.h"
#include "app/model/SaltaroSettings.h"
#include "app/model/SettingsKeys.h"
#include "app/model/SettingsValueText.h"

namespace {

using Kind = SettingsTable::Kind;
using Row = SettingsTable::Row;
using Value = SettingsTable::Value;
using S = SaltaroSettings;
using K = SettingsKeys;
using Io = CSaltaroIniIo;

// The value type a member's element travels as.
template <typename Held>
using ValueOf =
    std::conditional_t<std::is_same_v<Held, uint8_t> || std::is_same_v<Held, uint32_t>, uint32_t,
                       std::conditional_t<std::is_same_v<Held, int32_t>, int32_t, Held>>;

template <typename Held>
struct Slots {
    using Element = Held;
    static constexpr std::size_t kCount = 0;
};

template <typename Element_, std::size_t N>
struct Slots<std::array<Element_, N>> {
    using Element = Element_;
    static constexpr std::size_t kCount = N;
};

template <auto Member>
using MemberType = std::remove_cvref_t<decltype(std::declval<S&>().*Member)>;

template <auto Member>
using ElementOf = typename Slots<MemberType<Member>>::Element;

template <Kind kKind>
using KindValue = std::conditional_t<
    kKind == Kind::kByte || kKind == Kind::kUnsigned, uint32_t,
    std::conditional_t<
        kKind == Kind::kNumber || kKind == Kind::kSigned, int32_t,
        std::conditional_t<kKind == Kind::kFloat, float,
                           std::conditional_t<kKind == Kind::kBool, bool, std::string>>>>;

template <auto Member, typename Settings>
auto& Element(Settings& settings, std::size_t slot) {
    if constexpr (Slots<MemberType<Member>>::kCount > 0) {
        return (settings.*Member)[slot];
    } else {
        return settings.*Member;
    }
}

template <auto Member>
Value Get(const S& settings, std::size_t slot) {
    using Travel = ValueOf<ElementOf<Member>>;
    return Value(std::in_place_type<Travel>, static_cast<Travel>(Element<Member>(settings, slot)));
}

template <auto Member>
void Assign(S& settings, std::size_t slot, const Value& value) {
    using Held = ElementOf<Member>;
    Element<Member>(settings, slot) = static_cast<Held>(std::get<ValueOf<Held>>(value));
}

// The value type a setter takes, and whether it takes an index first.
template <typename Setter>
struct SetterOf;

template <typename Parameter>
struct SetterOf<bool (Io::*)(Parameter, int32_t&)> {
    using Travel = std::remove_cvref_t<Parameter>;
    static constexpr bool kIndexed = false;
};

template <typename Parameter>
struct SetterOf<bool (Io::*)(uint32_t, Parameter, int32_t&)> {
    using Travel = std::remove_cvref_t<Parameter>;
    static constexpr bool kIndexed = true;
};

template <auto Setter>
bool Set(Io& store, uint32_t index, const Value& value, int32_t& error) {
    using Travel = typename SetterOf<decltype(Setter)>::Travel;
    if constexpr (SetterOf<decltype(Setter)>::kIndexed) {
        return (store.*Setter)(index, std::get<Travel>(value), error);
    } else {
        return (store.*Setter)(std::get<Travel>(value), error);
    }
}

template <Kind kKind, auto Setter>
constexpr void CheckSetter() {
    static_assert(std::is_same_v<KindValue<kKind>, typename SetterOf<decltype(Setter)>::Travel>,
                  "the setter takes the kind's value type");
}

// A setting the document holds in Member, written through Setter.
template <Kind kKind, auto Member, auto Setter>
constexpr Row Held(std::string_view key, int32_t code, std::string_view absent) {
    static_assert(std::is_same_v<KindValue<kKind>, ValueOf<ElementOf<Member>>>,
                  "the kind travels as the member's value type");
    static_assert(Slots<MemberType<Member>>::kCount == 0, "an indexed member needs its count");
    static_assert(!SetterOf<decltype(Setter)>::kIndexed);
    CheckSetter<kKind, Setter>();
    Row row;
    row.key = key;
    row.kind = kKind;
    row.code = code;
    row.absent = absent;
    row.get = Get<Member>;
    row.assign = Assign<Member>;
    row.set = Set<Setter>;
    return row;
}

// One entry per index 1..count, held in the array Member.
template <Kind kKind, auto Member, auto Setter>
constexpr Row Indexed(std::string_view key, std::string_view countKey, int32_t code,
                      std::string_view absent) {
    static_assert(std::is_same_v<KindValue<kKind>, ValueOf<ElementOf<Member>>>,
                  "the kind travels as the member's value type");
    static_assert(Slots<MemberType<Member>>::kCount > 0, "an indexed member is an array");
    static_assert(SetterOf<decltype(Setter)>::kIndexed);
    CheckSetter<kKind, Setter>();
    Row row;
    row.key = key;
    row.kind = kKind;
    row.code = code;
    row.countKey = countKey;
    row.slots = Slots<MemberType<Member>>::kCount;
    row.absent = absent;
    row.get = Get<Member>;
    row.assign = Assign<Member>;
    row.set = Set<Setter>;
    return row;
}

// A key the file keeps but the document does not hold: only a new file writes it.
template <Kind kKind, auto Setter>
constexpr Row FileOnly(std::string_view key, int32_t code, const char* newFileText) {
    static_assert(!SetterOf<decltype(Setter)>::kIndexed);
    CheckSetter<kKind, Setter>();
    Row row;
    row.key = key;
    row.kind = kKind;
    row.code = code;
    row.newFileText = newFileText;
    row.set = Set<Setter>;
    return row;
}

using enum SettingsTable::Kind;

constexpr Row kRows[] = {
    // Communication
    Held<kByte, &S::portNumber, &Io::SetPortNumber>(K::kPortNumber, Io::kErrorPortNumber, "255"),
    Held<kUnsigned, &S::baudRate, &Io::SetBaudRate>(K::kBaudRate, Io::kErrorBaudRate, "4294967295"),
    Held<kByte, &S::parity, &Io::SetParity>(K::kParity, Io::kErrorParity, "255"),
    Held<kByte, &S::stopBits, &Io::SetStopBits>(K::kStopBits, Io::kErrorStopBits, "255"),
    Held<kByte, &S::dataBits, &Io::SetDataBits>(K::kDataBits, Io::kErrorDataBits, "255")
        .WriteBackAtLeast(5),
    FileOnly<kUnsigned, &Io::SetFlowControl>(K::kFlowControl, Io::kErrorFlowControl, "0"),

    // Subject
    FileOnly<kUnsigned, &Io::SetSubjectCount>(K::kSubjectCount, Io::kErrorSubjectCount, "1"),
    Held<kNumber, &S::subjectNumber, &Io::SetSubjectNumber>(K::kSubjectNumber,
                                                            Io::kErrorSubjectNumber, "-1")
        .WriteBackNotZero(),
    Held<kText, &S::subjectName, &Io::SetSubjectName>(K::kSubjectName, Io::kErrorSubjectName, ""),
    Held<kFloat, &S::subjectWeight, &Io::SetSubjectWeight>(K::kSubjectWeight,
                                                           Io::kErrorSubjectWeight, "-1")
        .WriteBackAbove(0.0),
    Held<kNumber, &S::trialNumber, &Io::SetTrialNumber>(K::kTrialNumber, Io::kErrorTrialNumber,
                                                        "-1")
        .WriteBackNotZero(),
    FileOnly<kNumber, &Io::SetSubject2Number>(K::kSubject2Number, Io::kErrorSubject2Number, "2"),
    FileOnly<kText, &Io::SetSubject2Name>(K::kSubject2Name, Io::kErrorSubject2Name, ""),
    FileOnly<kFloat, &Io::SetSubject2Weight>(K::kSubject2Weight, Io::kErrorSubject2Weight, "51"),
    FileOnly<kNumber, &Io::SetSubject2TrialNumber>(K::kSubject2TrialNumber,
                                                   Io::kErrorSubject2TrialNumber, "2"),

    // Measurement pulses: the count is held as read, even above the 12 modes held.
    Held<kByte, &S::pulseCount, &Io::SetPulseCount>(K::kPulseCount, Io::kErrorPulseCount, "255")
        .WriteBackAtLeast(2),
    Indexed<kByte, &S::edgeModes, &Io::SetEdgeMode>(K::kEdgeMode, K::kPulseCount,
                                                    Io::kErrorEdgeMode, "1"),

    // Measurement; the start buzzer and the metronome are off after every start.
    Held<kByte, &S::measureType, &Io::SetMeasureType>(K::kMeasureType, Io::kErrorMeasureType, "255")
        .WriteBackNotZero(),
    Held<kUnsigned, &S::measureCount, &Io::SetMeasureCount>(K::kMeasureCount,
                                                            Io::kErrorMeasureCount, "4294967295"),
    Held<kUnsigned, &S::measureTime, &Io::SetMeasureTime>(K::kMeasureTime, Io::kErrorMeasureTime,
                                                          "4294967295"),
    Held<kBool, &S::startBuzzerFlag, &Io::SetStartBuzzerFlag>(K::kStartBuzzerFlag,
                                                              Io::kErrorStartBuzzerFlag, "")
        .NotRestored()
        .NewFile("true"),
    Held<kBool, &S::metronomeFlag, &Io::SetMetronomeFlag>(K::kMetronomeFlag,
                                                          Io::kErrorMetronomeFlag, "")
        .NotRestored()
        .NewFile("true"),
    Held<kByte, &S::rhythmType, &Io::SetRhythmType>(K::kRhythmType, Io::kErrorRhythmType, "255")
        .WriteBackNotZero(),
    Held<kUnsigned, &S::rhythmValue, &Io::SetRhythmValue>(K::kRhythmValue, Io::kErrorRhythmValue,
                                                          "4294967295")
        .WriteBackNotZero(),
    Held<kByte, &S::toneCount, &Io::SetToneCount>(K::kToneCount, Io::kErrorToneCount, "255")
        .HeldAtMost(S::kMaxTones),
    Indexed<kUnsigned, &S::tones, &Io::SetTone>(K::kTone, K::kToneCount, Io::kErrorTone, "0"),
    Held<kByte, &S::toneType, &Io::SetToneType>(K::kToneType, Io::kErrorToneType, "255")
        .WriteBackNotZero(),
    Held<kByte, &S::durationCount, &Io::SetDurationCount>(K::kDurationCount,
                                                          Io::kErrorDurationCount, "255")
        .HeldAtMost(S::kMaxDurations),
    Indexed<kUnsigned, &S::durations, &Io::SetDuration>(K::kDuration, K::kDurationCount,
                                                        Io::kErrorDuration, "0"),
    Held<kByte, &S::durationType, &Io::SetDurationType>(K::kDurationType, Io::kErrorDurationType,
                                                        "255")
        .WriteBackNotZero(),

    // Graphs: a graph's entries beyond the count read as flag off, range type 0 and the
    // auto-scale start 1 to -1. Every file holds the count of graphs of the program that wrote
    // it, six at first: a metric added since gets its graph, as a new file has it.
    Held<kByte, &S::graphCount, &Io::SetGraphCount>(K::kGraphCount, Io::kErrorGraphCount, "255")
        .WriteBackNotZero()
        .HeldAtMost(S::kMaxGraphs)
        .RaisedFrom(S::kFirstGraphCount),
    Indexed<kBool, &S::graphFlags, &Io::SetGraphFlag>(K::kGraphFlag, K::kGraphCount,
                                                      Io::kErrorGraphFlag, "false"),
    Indexed<kByte, &S::graphRangeTypes, &Io::SetGraphRangeType>(K::kGraphRangeType, K::kGraphCount,
                                                                Io::kErrorGraphRangeType, "0"),
    Indexed<kFloat, &S::graphRangeUppers, &Io::SetGraphRangeUpper>(
        K::kGraphRangeUpper, K::kGraphCount, Io::kErrorGraphRangeUpper, "1"),
    Indexed<kFloat, &S::graphRangeLowers, &Io::SetGraphRangeLower>(
        K::kGraphRangeLower, K::kGraphCount, Io::kErrorGraphRangeLower, "-1"),

    // Display: a file without the panel and list settings shows what a new file shows.
    Held<kBool, &S::showCurrentValues, &Io::SetShowCurrentValues>(
        K::kShowCurrentValues, Io::kErrorShowCurrentValues, "true"),
    Held<kSigned, &S::currentValueFontPoint, &Io::SetCurrentValueFontPoint>(
        K::kCurrentValueFontPoint, Io::kErrorCurrentValueFontPoint, "-1")
        .WriteBackAtLeast(4),
    Held<kBool, &S::showStatistics, &Io::SetShowStatistics>(K::kShowStatistics,
                                                            Io::kErrorShowStatistics, "true"),
    Held<kByte, &S::statisticsType, &Io::SetStatisticsType>(K::kStatisticsType,
                                                            Io::kErrorStatisticsType, "1")
        .WriteBackNotZero(),
    Held<kByte, &S::listRowCount, &Io::SetListRowCount>(K::kListRowCount, Io::kErrorListRowCount,
                                                        "8")
        .WriteBackNotZero(),
    Held<kByte, &S::listOrderType, &Io::SetListOrderType>(K::kListOrderType,
                                                          Io::kErrorListOrderType, "1")
        .WriteBackNotZero(),
    Held<kBool, &S::listSortFlag, &Io::SetListSortFlag>(K::kListSortFlag, Io::kErrorListSortFlag,
                                                        "false"),
    Held<kByte, &S::listSortItem, &Io::SetListSortItem>(K::kListSortItem, Io::kErrorListSortItem,
                                                        "5")
        .WriteBackNotZero(),
    Held<kSigned, &S::statisticsFontPoint, &Io::SetStatisticsFontPoint>(
        K::kStatisticsFontPoint, Io::kErrorStatisticsFontPoint, "-1")
        .WriteBackAtLeast(4),
    Held<kText, &S::fontName, &Io::SetFontName>(K::kFontName, Io::kErrorFontName, ""),
};

// The count of an indexed group as the settings hold it, never more than the entries held.
std::size_t HeldCount(const Row& row, const S& settings) {
    const Row* count = SettingsTable::Find(row.countKey);
    const uint32_t value = std::get<uint32_t>(count->get(settings, 0));
    return std::min<std::size_t>(value, row.slots);
}

// Calls visit(row, index) for every row in table order, indexed groups index by index up to the
// count the settings hold (index 0 for a single setting). A false from visit stops the walk.
template <typename Visit>
bool Walk(const S& counts, Visit visit) {
    const std::span<const Row> rows = SettingsTable::Rows();
    for (std::size_t first = 0; first < rows.size();) {
        if (!rows[first].Indexed()) {
            if (!visit(rows[first], 0u)) {
                return false;
            }
            ++first;
            continue;
        }
        std::size_t end = first + 1;
        while (end < rows.size() && rows[end].countKey == rows[first].countKey) {
            ++end;
        }
        const std::size_t count = HeldCount(rows[first], counts);
        for (uint32_t index = 1; index <= count; ++index) {
            for (std::size_t at = first; at < end; ++at) {
                if (!visit(rows[at], index)) {
                    return false;
                }
            }
        }
        first = end;
    }
    return true;
}

// A count as the file holds it, before the document's limits.
uint32_t ReadCount(const CSaltaroIniIo& store, std::string_view countKey) {
    const Row* count = SettingsTable::Find(countKey);
    const CSaltaroIniIo::Entry* entry = store.Find(countKey);
    return std::get<uint32_t>(SettingsTable::Parse(
        count->kind, entry != nullptr ? std::string_view(entry->value) : count->absent));
}

std::size_t SlotOf(uint32_t index) {
    return index == 0 ? 0 : index - 1;
}

std::string FullKey(const Row& row, uint32_t index) {
    return index == 0 ? std::string(row.key) : K::Indexed(row.key, index);
}

}  // namespace

bool SettingsTable::WriteBackLimit::Allows(const Value& value) const {
    if (rule == Rule::kNone || std::holds_alternative<std::string>(value)) {
        return true;
    }
    const double number = std::visit(
        [](const auto& held) -> double {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(held)>, std::string>) {
                return 0.0;
            } else {
                return static_cast<double>(held);
            }
        },
        value);
    switch (rule) {
        case Rule::kNotZero:
            return number != 0.0;
        case Rule::kAbove:
            return number > bound;
        case Rule::kAtLeast:
            return number >= bound;
        case Rule::kNone:
            break;
    }
    return true;
}

std::span<const Row> SettingsTable::Rows() {
    return kRows;
}

const Row* SettingsTable::Find(std::string_view key) {
    const auto found = std::find_if(std::begin(kRows), std::end(kRows),
                                    [key](const Row& row) { return row.key == key; });
    return found == std::end(kRows) ? nullptr : found;
}

const Row* SettingsTable::FindByCode(int32_t code) {
    const auto found = std::find_if(std::begin(kRows), std::end(kRows),
                                    [code](const Row& row) { return row.code == code; });
    return found == std::end(kRows) ? nullptr : found;
}

Value SettingsTable::Parse(Kind kind, std::string_view text) {
    switch (kind) {
        case Kind::kByte:
            return Value(std::in_place_type<uint32_t>, SettingsValueText::ParseByte(text));
        case Kind::kUnsigned:
            return Value(std::in_place_type<uint32_t>, SettingsValueText::ParseUnsigned(text));
        case Kind::kNumber:
            return Value(std::in_place_type<int32_t>,
                         static_cast<int32_t>(SettingsValueText::ParseUnsigned(text)));
        case Kind::kSigned:
            return Value(std::in_place_type<int32_t>, SettingsValueText::ParseSigned(text));
        case Kind::kFloat:
            return Value(std::in_place_type<float>, SettingsValueText::ParseFloat(text));
        case Kind::kBool:
            return Value(std::in_place_type<bool>, SettingsValueText::ParseBool(text));
        case Kind::kText:
            break;
    }
    return Value(std::in_place_type<std::string>, text);
}

bool SettingsTable::Format(Kind kind, const Value& value, std::string& text) {
    std::array<char, CSaltaroIniIo::kScratchSize> buffer{};
    bool formatted = false;
    switch (kind) {
        case Kind::kByte:
        case Kind::kUnsigned:
            formatted = SettingsValueText::FormatUnsigned(std::get<uint32_t>(value), buffer);
            break;
        case Kind::kNumber:
        case Kind::kSigned:
            formatted = SettingsValueText::FormatSigned(std::get<int32_t>(value), buffer);
            break;
        case Kind::kFloat:
            formatted = SettingsValueText::FormatFloat(std::get<float>(value), buffer);
            break;
        case Kind::kBool:
            formatted = SettingsValueText::FormatBool(std::get<bool>(value), buffer);
            break;
        case Kind::kText:
            text = std::get<std::string>(value);
            return true;
    }
    if (formatted) {
        text = buffer.data();
    }
    return formatted;
}

void SettingsTable::Load(const CSaltaroIniIo& store, SaltaroSettings& settings) {
    // Entries beyond an indexed setting's count read as absent; what is never read back keeps
    // its start value.
    const SaltaroSettings start;
    for (const Row& row : kRows) {
        if (!row.Held() || (row.restored && !row.Indexed())) {
            continue;
        }
        const Value absent = Parse(row.kind, row.absent);
        for (std::size_t slot = 0; slot < std::max<std::size_t>(row.slots, 1); ++slot) {
            row.assign(settings, slot, row.restored ? absent : row.get(start, slot));
        }
    }
    Walk(settings, [&](const Row& row, uint32_t index) {
        if (!row.Held() || !row.restored) {
            return true;
        }
        const CSaltaroIniIo::Entry* entry = store.Find(FullKey(row, index));
        if (entry == nullptr && row.Indexed() && index > ReadCount(store, row.countKey)) {
            row.assign(settings, SlotOf(index), row.get(start, SlotOf(index)));
            return true;
        }
        Value value =
            Parse(row.kind, entry != nullptr ? std::string_view(entry->value) : row.absent);
        if (row.heldAtMost != 0) {
            value = row.HeldCountOf(std::get<uint32_t>(value));
        }
        row.assign(settings, SlotOf(index), value);
        return true;
    });
}

void SettingsTable::Put(const SaltaroSettings& settings, CSaltaroIniIo& store,
                        const std::function<void(int32_t code)>& report) {
    Walk(settings, [&](const Row& row, uint32_t index) {
        if (!row.Held()) {
            return true;
        }
        const Value value = row.get(settings, SlotOf(index));
        int32_t error = 0;
        if (!row.limit.Allows(value)) {
            report(row.code);
        } else if (!row.set(store, index, value, error)) {
            report(error);
        }
        return true;
    });
}

bool SettingsTable::PutNewFile(CSaltaroIniIo& store, int32_t& error) {
    const SaltaroSettings start;
    return Walk(start, [&](const Row& row, uint32_t index) {
        const Value value = row.newFileText != nullptr ? Parse(row.kind, row.newFileText)
                                                       : row.get(start, SlotOf(index));
        return row.set(store, index, value, error);
    });
}

void SettingsTable::Print(
    const SaltaroSettings& settings,
    const std::function<void(const std::string& key, const std::string& text)>& line) {
    Walk(settings, [&](const Row& row, uint32_t index) {
        if (!row.Held()) {
            return true;
        }
        std::string text;
        if (!Format(row.kind, row.get(settings, SlotOf(index)), text)) {
            text = "?";
        }
        line(FullKey(row, index), text);
        return true;
    });
}
