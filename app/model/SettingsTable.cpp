/*
 * Builds the settings table as a constexpr array of rows and supplies the operations shared by
 * every reader and writer of the settings file. The Held, Indexed and FileOnly builders bind each
 * key to a SaltaroSettings member through a pointer to member. They generate get and assign
 * functions that move the member's value in and out of the Value variant, and they check at
 * compile time that the row's kind matches the member's type. Parse, Format and StoredText convert
 * between Value and text by kind. Walk visits the rows in table order, repeating each adjacent
 * group of indexed rows once per index up to the count the settings hold.
 */
#include "app/model/SettingsTable.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "app/model/SaltaroSettings.h"
#include "app/model/SettingsErrorCodes.h"
#include "app/model/SettingsKeys.h"
#include "app/model/SettingsValueText.h"
#include "measurement/MetricCatalogue.h"

namespace {

using Kind = SettingsTable::Kind;
using Row = SettingsTable::Row;
using Value = SettingsTable::Value;
using S = SaltaroSettings;
using K = SettingsKeys;
using Io = SettingsErrorCodes;
using Limit = SettingsTable::Limit;

// The value type a member's element travels as.
template <typename Held>
using ValueOf =
    std::conditional_t<std::is_same_v<Held, uint8_t> || std::is_same_v<Held, uint32_t>, uint32_t,
                       std::conditional_t<std::is_same_v<Held, int32_t>, int32_t, Held>>;

// The primary template covers a scalar member: kCount 0 marks it as not indexed, and Element is
// the member's own type.
template <typename Held>
struct Slots {
    using Element = Held;
    static constexpr std::size_t kCount = 0;
};

// A std::array member counts as indexed; its size becomes the row's slotCount and its element type
// is what get and assign move.
template <typename Element_, std::size_t N>
struct Slots<std::array<Element_, N>> {
    using Element = Element_;
    static constexpr std::size_t kCount = N;
};

// The member's type with const and references removed; for an Indexed row this must be a
// std::array, as that builder's static_assert demands.
template <auto Member>
using MemberType = std::remove_cvref_t<decltype(std::declval<S&>().*Member)>;

template <auto Member>
using ElementOf = typename Slots<MemberType<Member>>::Element;

// The alternative each Kind travels as. The builders compare it with the member's ValueOf, so
// pairing, say, kSigned with a uint8_t member fails to build.
template <Kind kKind>
using KindValue = std::conditional_t<
    kKind == Kind::kByte || kKind == Kind::kUnsigned, uint32_t,
    std::conditional_t<
        kKind == Kind::kNumber || kKind == Kind::kSigned, int32_t,
        std::conditional_t<kKind == Kind::kFloat, float,
                           std::conditional_t<kKind == Kind::kBool, bool, std::string>>>>;

// Settings is deduced, so one template serves both const reads in Get and writes in Assign. For a
// scalar member the slot is ignored; for an array there is no bounds check, so callers must keep
// the slot below slotCount.
template <auto Member, typename Settings>
auto& Element(Settings& settings, std::size_t slot) {
    if constexpr (Slots<MemberType<Member>>::kCount > 0) {
        return (settings.*Member)[slot];
    } else {
        return settings.*Member;
    }
}

// Widens the held element to its travel type, e.g. a uint8_t member holding 200 comes out as
// uint32_t 200.
template <auto Member>
Value Get(const S& settings, std::size_t slot) {
    using Travel = ValueOf<ElementOf<Member>>;
    return Value(std::in_place_type<Travel>, static_cast<Travel>(Element<Member>(settings, slot)));
}

// std::get throws std::bad_variant_access if the value holds a different alternative than the
// member's travel type. The cast then narrows: a uint32_t 300 assigned to a uint8_t member stores
// 44, since the conversion is taken modulo 256.
template <auto Member>
void Assign(S& settings, std::size_t slot, const Value& value) {
    using Held = ElementOf<Member>;
    Element<Member>(settings, slot) = static_cast<Held>(std::get<ValueOf<Held>>(value));
}

// A setting the document holds in Member.
template <Kind kKind, auto Member>
constexpr Row Held(std::string_view key, int32_t code, std::string_view absent) {
    static_assert(std::is_same_v<KindValue<kKind>, ValueOf<ElementOf<Member>>>,
                  "the kind travels as the member's value type");
    static_assert(Slots<MemberType<Member>>::kCount == 0, "an indexed member needs its count");
    Row row;
    row.key = key;
    row.kind = kKind;
    row.code = code;
    row.absent = absent;
    row.get = Get<Member>;
    row.assign = Assign<Member>;
    return row;
}

// One entry per index 1..count, held in the array Member.
template <Kind kKind, auto Member>
constexpr Row Indexed(std::string_view key, std::string_view countKey, int32_t code,
                      std::string_view absent) {
    static_assert(std::is_same_v<KindValue<kKind>, ValueOf<ElementOf<Member>>>,
                  "the kind travels as the member's value type");
    static_assert(Slots<MemberType<Member>>::kCount > 0, "an indexed member is an array");
    Row row;
    row.key = key;
    row.kind = kKind;
    row.code = code;
    row.countKey = countKey;
    row.slotCount = Slots<MemberType<Member>>::kCount;
    row.absent = absent;
    row.get = Get<Member>;
    row.assign = Assign<Member>;
    return row;
}

// A key the file keeps but the document does not hold: only a new file writes it.
template <Kind kKind>
constexpr Row FileOnly(std::string_view key, int32_t code, const char* newFileText) {
    Row row;
    row.key = key;
    row.kind = kKind;
    row.code = code;
    row.newFileText = newFileText;
    return row;
}

using enum SettingsTable::Kind;

// OneOf compares the value as a double against each entry, so 9600 is accepted and 9601 is
// refused.
constexpr uint32_t kBaudRates[] = {110,   300,   600,   1200,   2400,   4800,   9600,   14400,
                                   19200, 38400, 57600, 115200, 128000, 256000, 500000, 1000000};

// The order here is the order Walk visits and a new file lists the keys. Indexed rows sharing a
// count key must stay adjacent, or Walk treats each run as a separate group and repeats the
// indexes for it. Where absent is "255" or "4294967295", a missing key reads as the largest value
// a byte or an unsigned 32-bit number holds.
constexpr Row kRows[] = {
    // Communication
    Held<kByte, &S::portNumber>(K::kPortNumber, Io::kErrorPortNumber, "255")
        .Accepting(Limit::NotZero()),
    Held<kUnsigned, &S::baudRate>(K::kBaudRate, Io::kErrorBaudRate, "4294967295")
        .Accepting(Limit::OneOf(kBaudRates)),
    Held<kByte, &S::parity>(K::kParity, Io::kErrorParity, "255").Accepting(Limit::AtMost(4)),
    Held<kByte, &S::stopBits>(K::kStopBits, Io::kErrorStopBits, "255").Accepting(Limit::AtMost(2)),
    Held<kByte, &S::dataBits>(K::kDataBits, Io::kErrorDataBits, "255")
        .Accepting(Limit::AtMost(8))
        .WriteBackAtLeast(5),
    // Flow control is not offered: whatever is asked, the file says none.
    FileOnly<kUnsigned>(K::kFlowControl, Io::kErrorFlowControl, "0")
        .Accepting(Limit::AtMost(1))
        .AlwaysStored("0"),

    // Subject
    FileOnly<kUnsigned>(K::kSubjectCount, Io::kErrorSubjectCount, "1").Accepting(Limit::AtMost(2)),
    Held<kNumber, &S::subjectNumber>(K::kSubjectNumber, Io::kErrorSubjectNumber, "-1")
        .WriteBackNotZero(),
    Held<kText, &S::subjectName>(K::kSubjectName, Io::kErrorSubjectName, ""),
    Held<kFloat, &S::subjectWeight>(K::kSubjectWeight, Io::kErrorSubjectWeight, "-1")
        .WriteBackAbove(0.0),
    Held<kNumber, &S::trialNumber>(K::kTrialNumber, Io::kErrorTrialNumber, "-1").WriteBackNotZero(),
    FileOnly<kNumber>(K::kSubject2Number, Io::kErrorSubject2Number, "2"),
    FileOnly<kText>(K::kSubject2Name, Io::kErrorSubject2Name, ""),
    FileOnly<kFloat>(K::kSubject2Weight, Io::kErrorSubject2Weight, "51")
        .Accepting(Limit::Above(0.0)),
    FileOnly<kNumber>(K::kSubject2TrialNumber, Io::kErrorSubject2TrialNumber, "2"),

    // Measurement pulses: the count is held as read, even above the 12 modes held.
    Held<kByte, &S::pulseCount>(K::kPulseCount, Io::kErrorPulseCount, "255")
        .Accepting(Limit::AtMost(12))
        .WriteBackAtLeast(2),
    Indexed<kByte, &S::edgeModes>(K::kEdgeMode, K::kPulseCount, Io::kErrorEdgeMode, "1")
        .Accepting(Limit::Between(1, 3)),

    // Measurement; the start buzzer and the metronome are off after every start.
    Held<kByte, &S::measureType>(K::kMeasureType, Io::kErrorMeasureType, "255")
        .Accepting(Limit::AtMost(2))
        .WriteBackNotZero(),
    Held<kUnsigned, &S::measureCount>(K::kMeasureCount, Io::kErrorMeasureCount, "4294967295"),
    Held<kUnsigned, &S::measureTime>(K::kMeasureTime, Io::kErrorMeasureTime, "4294967295"),
    Held<kBool, &S::startBuzzerFlag>(K::kStartBuzzerFlag, Io::kErrorStartBuzzerFlag, "")
        .NotRestored()
        .NewFile("true"),
    Held<kBool, &S::metronomeFlag>(K::kMetronomeFlag, Io::kErrorMetronomeFlag, "")
        .NotRestored()
        .NewFile("true"),
    Held<kByte, &S::rhythmType>(K::kRhythmType, Io::kErrorRhythmType, "255")
        .Accepting(Limit::AtMost(2))
        .WriteBackNotZero(),
    Held<kUnsigned, &S::rhythmValue>(K::kRhythmValue, Io::kErrorRhythmValue, "4294967295")
        .WriteBackNotZero(),
    Held<kByte, &S::toneCount>(K::kToneCount, Io::kErrorToneCount, "255").HeldAtMost(S::kMaxTones),
    Indexed<kUnsigned, &S::tones>(K::kTone, K::kToneCount, Io::kErrorTone, "0")
        .Accepting(Limit::NotZero()),
    Held<kByte, &S::toneType>(K::kToneType, Io::kErrorToneType, "255")
        .Accepting(Limit::AtMost(3))
        .WriteBackNotZero(),
    Held<kByte, &S::durationCount>(K::kDurationCount, Io::kErrorDurationCount, "255")
        .HeldAtMost(S::kMaxDurations),
    Indexed<kUnsigned, &S::durations>(K::kDuration, K::kDurationCount, Io::kErrorDuration, "0")
        .Accepting(Limit::NotZero()),
    Held<kByte, &S::durationType>(K::kDurationType, Io::kErrorDurationType, "255")
        .Accepting(Limit::AtMost(3))
        .WriteBackNotZero(),

    // Graphs: a graph's entries beyond the count read as flag off, range type 0 and the
    // auto-scale start 1 to -1. Every file holds the count of graphs of the program that wrote
    // it, six at first: a metric added since gets its graph, as a new file has it.
    Held<kByte, &S::graphCount>(K::kGraphCount, Io::kErrorGraphCount, "255")
        .WriteBackNotZero()
        .HeldAtMost(S::kMaxGraphs)
        .RaisedFrom(S::kFirstGraphCount),
    Indexed<kBool, &S::graphFlags>(K::kGraphFlag, K::kGraphCount, Io::kErrorGraphFlag, "false"),
    Indexed<kByte, &S::graphRangeTypes>(K::kGraphRangeType, K::kGraphCount,
                                        Io::kErrorGraphRangeType, "0")
        .Accepting(Limit::Between(1, 3)),
    Indexed<kFloat, &S::graphRangeUppers>(K::kGraphRangeUpper, K::kGraphCount,
                                          Io::kErrorGraphRangeUpper, "1"),
    Indexed<kFloat, &S::graphRangeLowers>(K::kGraphRangeLower, K::kGraphCount,
                                          Io::kErrorGraphRangeLower, "-1"),

    // Display: a file without the panel and list settings shows what a new file shows.
    Held<kBool, &S::showCurrentValues>(K::kShowCurrentValues, Io::kErrorShowCurrentValues, "true"),
    Held<kSigned, &S::currentValueFontPoint>(K::kCurrentValueFontPoint,
                                             Io::kErrorCurrentValueFontPoint, "-1")
        .WriteBackAtLeast(4),
    Held<kBool, &S::showStatistics>(K::kShowStatistics, Io::kErrorShowStatistics, "true"),
    Held<kByte, &S::statisticsType>(K::kStatisticsType, Io::kErrorStatisticsType, "1")
        .Accepting(Limit::AtMost(2))
        .WriteBackNotZero(),
    Held<kByte, &S::listRowCount>(K::kListRowCount, Io::kErrorListRowCount, "8").WriteBackNotZero(),
    Held<kByte, &S::listOrderType>(K::kListOrderType, Io::kErrorListOrderType, "1")
        .Accepting(Limit::AtMost(2))
        .WriteBackNotZero(),
    Held<kBool, &S::listSortFlag>(K::kListSortFlag, Io::kErrorListSortFlag, "false"),
    Held<kByte, &S::listSortItem>(K::kListSortItem, Io::kErrorListSortItem, "5")
        .Accepting(Limit::AtMost(MetricCatalogue::kMetricCount))
        .WriteBackNotZero(),
    Held<kSigned, &S::statisticsFontPoint>(K::kStatisticsFontPoint, Io::kErrorStatisticsFontPoint,
                                           "-1")
        .WriteBackAtLeast(4),
    Held<kText, &S::fontName>(K::kFontName, Io::kErrorFontName, "").Accepting(Limit::NotEmpty()),
};

// The count of an indexed group as the settings hold it, never more than the entries held.
std::size_t HeldCount(const Row& row, const S& settings) {
    // For example, a held count of 200 over a 12-slot array walks only indexes 1 to 12, which
    // keeps every slot that Element reaches inside the array.
    const Row* count = SettingsTable::Find(row.countKey);
    const uint32_t value = std::get<uint32_t>(count->get(settings, 0));
    return std::min<std::size_t>(value, row.slotCount);
}

// A number as the limits compare it.
double NumberOf(const Value& value) {
    // Allows handles text before it calls this, so the string branch only makes the visitor
    // compile; text never reaches a numeric rule.
    return std::visit(
        [](const auto& held) -> double {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(held)>, std::string>) {
                return 0.0;
            } else {
                return static_cast<double>(held);
            }
        },
        value);
}

// signedNumber only matters for kNumber: -1 formats as "-1" for the printout and as "4294967295"
// for the store. kText copies the string and bypasses the scratch size. On failure text is left as
// it was.
bool FormatInto(Kind kind, const Value& value, bool signedNumber, std::string& text) {
    // Zero-filled, so assigning buffer.data() copies up to the first zero the formatter leaves.
    std::array<char, SettingsTable::kScratchSize> buffer{};
    bool formatted = false;
    switch (kind) {
        case Kind::kByte:
        case Kind::kUnsigned:
            formatted = SettingsValueText::FormatUnsigned(std::get<uint32_t>(value), buffer);
            break;
        case Kind::kNumber:
            formatted = signedNumber
                            ? SettingsValueText::FormatSigned(std::get<int32_t>(value), buffer)
                            : SettingsValueText::FormatUnsigned(
                                  static_cast<uint32_t>(std::get<int32_t>(value)), buffer);
            break;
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

}  // namespace

// Text fails only kNotEmpty; every numeric rule lets text through, and kNotEmpty lets any number
// through. kBetween is inclusive (Between(1, 3) accepts 1 to 3 and refuses 0 and 4), while kAbove
// is strict (Above(0.0) refuses 0).
bool SettingsTable::Limit::Allows(const Value& value) const {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return rule != Rule::kNotEmpty || !text->empty();
    }
    const double number = NumberOf(value);
    switch (rule) {
        case Rule::kNotZero:
            return number != 0.0;
        case Rule::kAbove:
            return number > bound;
        case Rule::kAtLeast:
            return number >= bound;
        case Rule::kAtMost:
            return number <= bound;
        case Rule::kBetween:
            return number >= bound && number <= upper;
        case Rule::kOneOf:
            return std::find(allowed.begin(), allowed.end(), number) != allowed.end();
        case Rule::kNone:
        case Rule::kNotEmpty:
            break;
    }
    return true;
}

// A view of the static array, valid for the whole run.
std::span<const Row> SettingsTable::Rows() {
    return kRows;
}

// Matches the base key only: a full key such as "グラフフラグ3" finds nothing, so callers strip the
// index first.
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

// kNumber is read as an unsigned value and then reinterpreted, so "4294967295" becomes -1. kText
// falls through and keeps the text as it stands.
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

// Printout form: a kNumber keeps its sign.
bool SettingsTable::Format(Kind kind, const Value& value, std::string& text) {
    return FormatInto(kind, value, true, text);
}

// Store form: a kNumber is written as its unsigned 32-bit reading.
bool SettingsTable::StoredText(Kind kind, const Value& value, std::string& text) {
    return FormatInto(kind, value, false, text);
}

// The start settings are built once, on the first call. newFileText takes precedence; otherwise
// the value is the default member's element at the index's slot.
Value SettingsTable::NewFileValue(const Row& row, uint32_t index) {
    static const SaltaroSettings start;
    return row.newFileText != nullptr ? Parse(row.kind, row.newFileText)
                                      : row.get(start, SlotOf(index));
}

// For example, with a graph count of 2, the four graph rows are visited as flag 1, range type 1,
// upper 1, lower 1, then the same four at index 2: eight calls in all. A single row is visited
// once with index 0.
bool SettingsTable::Walk(const S& counts,
                         const std::function<bool(const Row& row, uint32_t index)>& visit) {
    const std::span<const Row> rows = Rows();
    for (std::size_t first = 0; first < rows.size();) {
        if (!rows[first].Indexed()) {
            if (!visit(rows[first], 0u)) {
                return false;
            }
            ++first;
            continue;
        }
        std::size_t end = first + 1;
        // The run ends at the first row whose count key differs. A following single row has an
        // empty count key, so it always ends the run.
        while (end < rows.size() && rows[end].countKey == rows[first].countKey) {
            ++end;
        }
        // Only the first row's slotCount caps the count, so every row in a group must hold at
        // least as many slots as the first.
        const std::size_t count = HeldCount(rows[first], counts);
        // A held count of 0 visits no row of the group.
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

// Index 0 gives the bare key, and index 3 gives the key followed by "3".
std::string SettingsTable::FullKey(const Row& row, uint32_t index) {
    return index == 0 ? std::string(row.key) : K::Indexed(row.key, index);
}

// Walk's result is ignored because this visitor always returns true. Rows the settings do not hold
// are skipped, so the printout lists fewer keys than the file.
void SettingsTable::Print(
    const SaltaroSettings& settings,
    const std::function<void(const std::string& key, const std::string& text)>& line) {
    Walk(settings, [&](const Row& row, uint32_t index) {
        if (!row.Held()) {
            return true;
        }
        std::string text;
        // SlotOf maps the 1-based index to the array slot (index 1 gives slot 0). A number whose
        // text does not fit the scratch size prints as "?".
        if (!Format(row.kind, row.get(settings, SlotOf(index)), text)) {
            text = "?";
        }
        line(FullKey(row, index), text);
        return true;
    });
}
