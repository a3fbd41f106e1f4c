/*
 * Describes every control of the settings dialog as a row that can show a setting in its controls
 * and take it back, with the error text to report when the input is wrong. Each row may name a
 * parent control; a row counts as on while its parent and all of that parent's ancestors are
 * checked, which drives both enabling and which rows are taken. The rows are built once into one
 * shared list, and their order is the order in which TakeAll reads and validates them, so checks
 * across several settings come after the rows they read. TakeAll stops at the first failure,
 * having already written the rows before it into the settings.
 */
#include "ui/CommDlgBinding.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>

#include "app/model/SubjectFields.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "platform/UserText.h"
#include "ui/CommDlgControlTable.h"
#include "ui/CommDlgNumberText.h"

namespace {

using S = SaltaroSettings;
using Ids = CommDlgControlTable;
using Access = CommDlgControlAccess;
using Row = CommDlgBinding;

// Appended to the failing graph's metric title to form the range error.
constexpr const char* kGraphRangeMessageSuffix =
    USER_TEXT_NOOP("CCommDlg", "のグラフレンジが正しくありません。");

// The plain type of the settings member a member pointer names, used to know its largest value.
template <auto Member>
using MemberType = std::remove_cvref_t<decltype(std::declval<S&>().*Member)>;

// A field of these controls, enabled by parent (0: always).
Row Field(std::vector<int> ids, int parent = 0) {
    // The first id also serves as the key ParentOf finds this row by, along with every other id
    // listed.
    Row row;
    row.ids = std::move(ids);
    row.parent = parent;
    return row;
}

// Settings of any whole-number width are printed through long long.
std::string FormatInt(long long value) {
    return std::to_string(value);
}

// A whole number of at least 1 in an edit. A number beyond what the setting holds is held at
// its largest: a list row count above 255 means "as many as can be shown".
template <auto Member>
Row Whole(int id, int parent, const char* message) {
    using Held = MemberType<Member>;
    Row row = Field({id}, parent);
    row.show = [id](const S& s, Access& c) { c.SetText(id, FormatInt(s.*Member)); };
    row.take = [id, message](S& s, const Access& c) -> std::string {
        const int32_t value = CommDlgNumberText::ReadInteger(c.Text(id));
        // Zero, negatives and whatever ReadInteger yields for text it cannot read all fail with
        // the row's own message.
        if (value < 1) {
            return UserText("CCommDlg", message);
        }
        // Clamped to the member's range rather than wrapped: for a one-byte field 300 is stored as
        // 255.
        s.*Member = static_cast<Held>(
            std::min<int64_t>(value, static_cast<int64_t>(std::numeric_limits<Held>::max())));
        return {};
    };
    return row;
}

// A check box that holds a flag.
template <auto Member>
Row Check(int id, int parent = 0) {
    Row row = Field({id}, parent);
    row.show = [id](const S& s, Access& c) { c.SetChecked(id, s.*Member); };
    row.take = [id](S& s, const Access& c) {
        s.*Member = c.IsChecked(id);
        return std::string();
    };
    return row;
}

// Radio buttons, each standing for a value of the setting; a value none stands for shows the
// last button checked, and with none checked the last one's value is taken.
struct Choice {
    // The control id of one button.
    int id;
    // The setting's value that button stands for.
    uint8_t value;
};

Row Choose(std::initializer_list<Choice> choices, int parent, std::function<uint8_t(const S&)> get,
           std::function<void(S&, uint8_t)> set) {
    const std::vector<Choice> list(choices);
    Row row;
    for (const Choice& choice : list) {
        row.ids.push_back(choice.id);
    }
    row.parent = parent;
    row.show = [list, get = std::move(get)](const S& s, Access& c) {
        const uint8_t held = get(s);
        // Searching only up to the last element makes the last one the fallback: when no earlier
        // value matches, found is end() - 1. Only that button is set checked; the others are not
        // touched here.
        const auto found = std::find_if(list.begin(), list.end() - 1, [held](const Choice& choice) {
            return choice.value == held;
        });
        c.SetChecked(found->id, true);
    };
    row.take = [list, set = std::move(set)](S& s, const Access& c) {
        // The same fallback: with no earlier button checked the last button's value is stored,
        // whether or not it is checked.
        const auto found = std::find_if(list.begin(), list.end() - 1, [&c](const Choice& choice) {
            return c.IsChecked(choice.id);
        });
        set(s, found->value);
        return std::string();
    };
    return row;
}

template <auto Member>
Row Choose(std::initializer_list<Choice> choices, int parent = 0) {
    // The shorthand for a radio group bound directly to one byte-sized member.
    return Choose(
        choices, parent, [](const S& s) { return s.*Member; },
        [](S& s, uint8_t value) { s.*Member = value; });
}

Row SubjectNumber() {
    constexpr int id = Ids::kSubjectNumber;
    Row row = Field({id});
    row.show = [](const S& s, Access& c) { c.SetText(id, FormatInt(s.subjectNumber)); };
    row.take = [](S& s, const Access& c) {
        const int32_t number = CommDlgNumberText::ReadInteger(c.Text(id));
        // The number is stored only when SubjectFields accepts it; the check's message, empty on
        // success, is the row's result.
        std::string failure = SubjectFields::CheckNumber(number);
        if (failure.empty()) {
            s.subjectNumber = number;
        }
        return failure;
    };
    return row;
}

Row SubjectName() {
    constexpr int id = Ids::kSubjectName;
    Row row = Field({id});
    row.show = [](const S& s, Access& c) { c.SetText(id, s.subjectName); };
    row.take = [](S& s, const Access& c) {
        const std::string name = c.Text(id);
        // The field's own rules come first, then the byte limit of the result file format.
        if (std::string failure = SubjectFields::CheckName(name); !failure.empty()) {
            return failure;
        }
        if (!CJumpResultIo::SubjectNameFits(name)) {
            return FormatText(UserText("CCommDlg", "被験者名が長すぎます（%zu バイトまで）。"),
                              CJumpResultIo::kMaxSubjectNameBytes);
        }
        s.subjectName = name;
        return std::string();
    };
    return row;
}

Row Weight() {
    constexpr int id = Ids::kWeight;
    Row row = Field({id});
    row.show = [](const S& s, Access& c) {
        c.SetText(id, CommDlgBindings::Fixed2(s.subjectWeight));
    };
    row.take = [](S& s, const Access& c) {
        const std::optional<float> weight = CommDlgNumberText::ReadDecimal(c.Text(id));
        // Text that ReadDecimal cannot read is checked as a weight of 0.
        std::string failure = SubjectFields::CheckWeight(weight.value_or(0.0f));
        if (failure.empty()) {
            s.subjectWeight = *weight;
        }
        return failure;
    };
    return row;
}

// A check across settings already taken.
Row Rule(std::function<std::string(const S& s)> check) {
    // No ids and parent 0: ParentOf never finds this row, IsOn always holds for it, so TakeAll
    // always runs the check, and ShowAll skips it since it has no show.
    Row row;
    row.take = [check = std::move(check)](S& s, const Access&) { return check(s); };
    return row;
}

std::string MetronomeRhythmFits(const S& s) {
    if (!s.metronomeFlag) {
        return {};
    }
    // The interval in milliseconds between ticks: 120 BPM gives 60000 / 120 = 500, 2 Hz gives 1000
    // / 2 = 500.
    const uint64_t perMinute = s.rhythmType == S::kRhythmBpm ? 60000 : 1000;
    const uint64_t interval = perMinute / s.rhythmValue;
    // durationType is 1-based, picking one of the durations array entries.
    const uint64_t duration = s.durations[s.durationType - 1];
    // Each tick must last less than half the interval: with a 500 ms interval a 250 ms duration is
    // accepted, a 251 ms one is not.
    if (interval < 2 * duration) {
        return UserText("CCommDlg",
                        "メトロノームのリズムが継続時間の倍以下なのでリズムを遅くするか、"
                        "継続時間を短くして下さい。");
    }
    return {};
}

std::string SomethingShown(const S& s) {
    const bool anyGraph =
        std::any_of(s.graphFlags.begin(), s.graphFlags.end(), [](bool flag) { return flag; });
    if (!anyGraph && !s.showCurrentValues) {
        return UserText("CCommDlg", "グラフも現在値も表示対象になっていません。");
    }
    return {};
}

// A graph's check box, its auto-scale / manual choice and its manual range.
void AppendGraphRow(std::vector<Row>& rows, int g) {
    // Three rows per graph, taken in this order: the check box, then the scale choice, then the
    // range. The range's parent is the manual button, whose parent is the check box, so the range
    // is read only when the graph is checked and set to manual.
    const std::size_t at = static_cast<std::size_t>(g);
    Row flag = Field({Ids::GraphCheck(g)});
    flag.show = [g, at](const S& s, Access& c) {
        c.SetChecked(Ids::GraphCheck(g), s.graphFlags[at]);
    };
    flag.take = [g, at](S& s, const Access& c) {
        s.graphFlags[at] = c.IsChecked(Ids::GraphCheck(g));
        return std::string();
    };
    rows.push_back(std::move(flag));
    rows.push_back(Choose(
        {{Ids::GraphAutoScale(g), S::kRangeAutoScale}, {Ids::GraphManual(g), S::kRangeManual}},
        Ids::GraphCheck(g), [at](const S& s) { return s.graphRangeTypes[at]; },
        [at](S& s, uint8_t type) { s.graphRangeTypes[at] = type; }));
    Row range = Field({Ids::GraphLower(g), Ids::GraphUpper(g)}, Ids::GraphManual(g));
    range.show = [g, at](const S& s, Access& c) {
        c.SetText(Ids::GraphLower(g), CommDlgBindings::Fixed2(s.graphRangeLowers[at]));
        c.SetText(Ids::GraphUpper(g), CommDlgBindings::Fixed2(s.graphRangeUppers[at]));
    };
    range.take = [g, at](S& s, const Access& c) {
        const auto lower = CommDlgNumberText::ReadDecimal(c.Text(Ids::GraphLower(g)));
        const auto upper = CommDlgNumberText::ReadDecimal(c.Text(Ids::GraphUpper(g)));
        // Either bound unreadable, or a lower bound not below the upper one, fails with the
        // metric's title in front of the suffix.
        if (!lower || !upper || *lower >= *upper) {
            return UserText("MetricCatalogue", MetricCatalogue::Info(at).title) +
                   UserText("CCommDlg", kGraphRangeMessageSuffix);
        }
        s.graphRangeLowers[at] = *lower;
        s.graphRangeUppers[at] = *upper;
        return std::string();
    };
    rows.push_back(std::move(range));
}

Row SortItem() {
    constexpr int id = Ids::kSortItem;
    Row row = Field({id}, Ids::kSort);
    row.show = [](const S& s, Access& c) {
        std::vector<std::string> entries;
        // The entries are numbered from 1, matching listSortItem, which is 1-based.
        for (std::size_t metric = 0; metric < MetricCatalogue::kMetricCount; ++metric) {
            entries.push_back(std::to_string(metric + 1) + ": " +
                              UserText("MetricCatalogue", MetricCatalogue::Info(metric).sortName));
        }
        const int item = s.listSortItem;
        const int count = static_cast<int>(entries.size());
        // A stored item outside 1 to the metric count shows with no entry selected, which take
        // then rejects until one is chosen.
        c.SetList(id, entries, item >= 1 && item <= count ? item - 1 : -1);
    };
    row.take = [](S& s, const Access& c) {
        const int entry = c.ListIndex(id);
        if (entry < 0) {
            return UserText("CCommDlg", "計測値情報時のソート項目が選ばれていません。");
        }
        // Entry index 0 is stored as item 1.
        s.listSortItem = static_cast<uint8_t>(entry + 1);
        return std::string();
    };
    return row;
}

std::vector<Row> MakeRows() {
    std::vector<Row> rows;
    // The order below is the order TakeAll validates in, so the first wrong field in this order is
    // the one reported.
    rows.push_back(SubjectNumber());
    rows.push_back(SubjectName());
    rows.push_back(Weight());
    rows.push_back(Whole<&S::trialNumber>(
        Ids::kTrialNumber, 0, USER_TEXT_NOOP("CCommDlg", "被験者試技番号が正しくありません。")));
    rows.push_back(Choose<&S::measureType>(
        {{Ids::kByCount, S::kMeasureByCount}, {Ids::kByTime, S::kMeasureByTime}}));
    rows.push_back(
        Whole<&S::measureCount>(Ids::kMeasureCount, Ids::kByCount,
                                USER_TEXT_NOOP("CCommDlg", "測定回数が正しくありません。")));
    rows.push_back(
        Whole<&S::measureTime>(Ids::kMeasureTime, Ids::kByTime,
                               USER_TEXT_NOOP("CCommDlg", "測定時間(sec)が正しくありません。")));
    rows.push_back(Check<&S::startBuzzerFlag>(Ids::kStartBuzzer));
    rows.push_back(Check<&S::metronomeFlag>(Ids::kMetronome));
    rows.push_back(
        Whole<&S::rhythmValue>(Ids::kRhythmValue, Ids::kMetronome,
                               USER_TEXT_NOOP("CCommDlg", "リズム値が正しくありません。")));
    rows.push_back(Choose<&S::rhythmType>(
        {{Ids::kRhythmBpm, S::kRhythmBpm}, {Ids::kRhythmHz, S::kRhythmHz}}, Ids::kMetronome));
    // The pitch and the duration are kept even with the metronome off.
    Row pitch = Choose<&S::toneType>(
        {{Ids::kPitchLow, 1}, {Ids::kPitchMiddle, 2}, {Ids::kPitchHigh, 3}}, Ids::kMetronome);
    // Taken even while the metronome box is unchecked, so MetronomeRhythmFits and later sessions
    // find valid values.
    pitch.takenWhileOff = true;
    rows.push_back(std::move(pitch));
    Row duration = Choose<&S::durationType>(
        {{Ids::kDurationShort, 1}, {Ids::kDurationMiddle, 2}, {Ids::kDurationLong, 3}},
        Ids::kMetronome);
    duration.takenWhileOff = true;
    rows.push_back(std::move(duration));
    // After the rhythm, pitch and duration rows so that it checks the values just taken.
    rows.push_back(Rule(MetronomeRhythmFits));
    for (std::size_t g = 0; g < MetricCatalogue::kMetricCount; ++g) {
        AppendGraphRow(rows, static_cast<int>(g));
    }
    rows.push_back(Check<&S::showCurrentValues>(Ids::kCurrentValues));
    rows.push_back(Whole<&S::currentValueFontPoint>(
        Ids::kCurrentValueFont, Ids::kCurrentValues,
        USER_TEXT_NOOP("CCommDlg", "現在値のフォントサイズが正しくありません。")));
    // After every graph row and the current-values row, whose new flags it reads.
    rows.push_back(Rule(SomethingShown));
    rows.push_back(Choose<&S::statisticsType>(
        {{Ids::kStatisticsType, S::kListStatistics}, {Ids::kMeasuredType, S::kListMeasured}},
        Ids::kStatistics));
    // Parent is the measured-list button, itself a child of the statistics check box, so the row
    // count is enabled and taken only when both are on.
    rows.push_back(Whole<&S::listRowCount>(
        Ids::kListRowCount, Ids::kMeasuredType,
        USER_TEXT_NOOP("CCommDlg", "計測値情報時の一覧表示数が正しくありません。")));
    rows.push_back(Choose<&S::listOrderType>(
        {{Ids::kAscending, S::kOrderAscending}, {Ids::kDescending, S::kOrderDescending}},
        Ids::kMeasuredType));
    rows.push_back(Check<&S::listSortFlag>(Ids::kSort, Ids::kMeasuredType));
    rows.push_back(SortItem());
    rows.push_back(Check<&S::showStatistics>(Ids::kStatistics));
    rows.push_back(Whole<&S::statisticsFontPoint>(
        Ids::kStatisticsFont, Ids::kStatistics,
        USER_TEXT_NOOP("CCommDlg", "統計情報のフォントサイズが正しくありません。")));
    return rows;
}

const std::vector<Row>& TheRows() {
    // Built on first use and shared by every caller for the life of the program.
    static const std::vector<Row> kRows = MakeRows();
    return kRows;
}

// The parent of a control, 0 for none.
int ParentOf(int id) {
    // Linear search of the first row listing the id; a control listed in no row has parent 0.
    for (const Row& row : TheRows()) {
        if (std::find(row.ids.begin(), row.ids.end(), id) != row.ids.end()) {
            return row.parent;
        }
    }
    return 0;
}

// A parent is on while it is checked and its own parent is on.
bool IsOn(int parent, const Access& controls) {
    // Walks up the chain of parents: the sort item's parent kSort needs kMeasuredType checked,
    // which in turn needs kStatistics checked. Parent 0 ends the walk, so a row with no parent is
    // always on.
    for (int id = parent; id != 0; id = ParentOf(id)) {
        if (!controls.IsChecked(id)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const CommDlgBinding> CommDlgBindings::Rows() {
    return TheRows();
}

void CommDlgBindings::ApplyEnabling(const CommDlgControlAccess& controls,
                                    const std::function<void(int id, bool on)>& enable) {
    for (const Row& row : TheRows()) {
        // Rows without a parent are left as they are; all others are enabled or disabled together,
        // every id of the row alike.
        if (row.parent == 0) {
            continue;
        }
        const bool on = IsOn(row.parent, controls);
        for (int id : row.ids) {
            enable(id, on);
        }
    }
}

std::string CommDlgBindings::TakeAll(SaltaroSettings& settings,
                                     const CommDlgControlAccess& controls) {
    for (const Row& row : TheRows()) {
        // A row that is off keeps the stored setting unchanged unless it is marked to be taken
        // while off.
        if (!row.takenWhileOff && !IsOn(row.parent, controls)) {
            continue;
        }
        if (std::string failure = row.take(settings, controls); !failure.empty()) {
            return failure;
        }
    }
    return {};
}

void CommDlgBindings::ShowAll(const SaltaroSettings& settings, CommDlgControlAccess& controls) {
    for (const Row& row : TheRows()) {
        // Rule rows have no show, so they are passed over.
        if (row.show) {
            row.show(settings, controls);
        }
    }
}

std::string CommDlgBindings::Fixed2(double value) {
    char buffer[64];
    // Always two decimals: 62.5 shows as 62.50.
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}
