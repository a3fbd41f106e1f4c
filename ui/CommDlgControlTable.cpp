/*
 * Builds the conditions dialog's control template once and serves it as spans, as lookups by id
 * and as shown text. The template is made from fixed tables for the parts above and below the
 * graph rows, plus one generated graph row per metric. Template puts the controls together in
 * creation order and builds the radio groups alongside them. TheTemplate holds the single
 * instance, so every span and pointer handed out refers into it. Graph rows beyond the six laid
 * out repeat the last row lower down, and the controls after them move down by the same height.
 */
#include "ui/CommDlgControlTable.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/UserText.h"

namespace {

using Kind = CommDlgControl::Kind;
using Ids = CommDlgControlTable;

// The separators "/", "～", "(" and ")" carry only a position; this is their size.
constexpr int kMarkWidth = 8;
constexpr int kMarkHeight = 8;

// The builders fill CommDlgControl in field order, with id -1 for static text and a fixed height
// per kind: 14 for edits, 10 for radio buttons and check boxes; isDefault stays false.
constexpr CommDlgControl Label(const char* text, int x, int y, int w, int h, bool hidden = false) {
    return {-1, Kind::kLabel, text, x, y, w, h, hidden};
}
constexpr CommDlgControl Mark(const char* text, int x, int y, bool hidden = false) {
    return {-1, Kind::kLabel, text, x, y, kMarkWidth, kMarkHeight, hidden};
}
constexpr CommDlgControl Edit(int id, int x, int y, int w, bool hidden = false) {
    return {id, Kind::kEdit, "", x, y, w, 14, hidden};
}
constexpr CommDlgControl Radio(int id, const char* text, int x, int y, int w, bool hidden = false) {
    return {id, Kind::kRadio, text, x, y, w, 10, hidden};
}
constexpr CommDlgControl Check(int id, const char* text, int x, int y, int w, bool hidden = false) {
    return {id, Kind::kCheckBox, text, x, y, w, 10, hidden};
}

// The control is taken by value, so shifting a copy leaves the constexpr tables unchanged.
constexpr CommDlgControl Shifted(CommDlgControl control, int dy) {
    control.y += dy;
    return control;
}

// Where the controls of one graph row sit. The laid-out rows differ in their y positions by a
// pixel here and there; they are kept as given.
struct GraphRowLayout {
    int checkWidth;
    int yCheck;
    int yAuto;
    int yManual;
    int ySlash;
    int yEdit;
    int yTilde;
};

// One entry per laid-out graph row, in dialog units; the fields follow GraphRowLayout's order, so
// the first number of each entry is the check box width.
constexpr GraphRowLayout kLaidOutRows[] = {
    {94, 121, 120, 120, 121, 118, 121},  {94, 136, 134, 135, 136, 133, 136},
    {102, 151, 150, 150, 151, 148, 151}, {86, 166, 165, 165, 165, 163, 166},
    {89, 181, 180, 180, 181, 178, 182},  {81, 196, 195, 195, 196, 193, 197},
};
// Ties the table to the header's count, so that RowLayout starts repeating exactly where
// kAddedGraphRowsHeight starts counting added height.
static_assert(std::size(kLaidOutRows) == CommDlgControlTable::kLaidOutGraphRows);

// Rows beyond the laid-out ones repeat the last row kGraphRowPitch lower each, with room for the
// widest check box text.
constexpr GraphRowLayout RowLayout(std::size_t g) {
    constexpr std::size_t kLast = std::size(kLaidOutRows) - 1;
    if (g <= kLast) {
        return kLaidOutRows[g];
    }
    GraphRowLayout row = kLaidOutRows[kLast];
    // For g = 7, kLast is 5 and dy is 15 × 2 = 30, so the check box sits at 196 + 30 = 226.
    const int dy = CommDlgControlTable::kGraphRowPitch * static_cast<int>(g - kLast);
    for (int* y : {&row.yCheck, &row.yAuto, &row.yManual, &row.ySlash, &row.yEdit, &row.yTilde}) {
        *y += dy;
    }
    // An added row's check box gets the largest laid-out width, 102, whatever the width of the
    // last laid-out row.
    for (const GraphRowLayout& laidOut : kLaidOutRows) {
        row.checkWidth = std::max(row.checkWidth, laidOut.checkWidth);
    }
    return row;
}

// Zero while there are no more metrics than laid-out rows, so kBelow and kButtons then keep their
// given positions exactly.
constexpr int kBelowRows = CommDlgControlTable::kAddedGraphRowsHeight;

// The controls above the graph rows.
constexpr CommDlgControl kHead[] = {
    Label(USER_TEXT_NOOP("CommDlgControlTable", "Commポート："), 201, 7, 43, 8, true),
    {Ids::kPortList, Kind::kDropDownList, "", 147, 16, 185, 53, true},
    Label(USER_TEXT_NOOP("CommDlgControlTable", "被験者番号："), 19, 11, 45, 8),
    Edit(Ids::kSubjectNumber, 83, 7, 49),
    Label(USER_TEXT_NOOP("CommDlgControlTable", "被験者名："), 19, 25, 37, 8),
    Edit(Ids::kSubjectName, 83, 21, 114),
    Label(USER_TEXT_NOOP("CommDlgControlTable", "被験者体重(kg)："), 19, 39, 58, 8),
    Edit(Ids::kWeight, 83, 35, 49),
    Label(USER_TEXT_NOOP("CommDlgControlTable", "試技番号："), 19, 53, 37, 8),
    Edit(Ids::kTrialNumber, 83, 49, 49),
    {-1, Kind::kGroupBox, USER_TEXT_NOOP("CommDlgControlTable", "測定タイプ"), 20, 71, 160, 44},
    Radio(Ids::kByCount, USER_TEXT_NOOP("CommDlgControlTable", "測定回数："), 33, 84, 52),
    Edit(Ids::kMeasureCount, 112, 81, 53),
    Radio(Ids::kByTime, USER_TEXT_NOOP("CommDlgControlTable", "測定時間(sec)："), 33, 98, 68),
    Edit(Ids::kMeasureTime, 112, 96, 53),
};

// The controls below the graph rows, moved down by the rows beyond the laid-out ones.
constexpr CommDlgControl kBelow[] = {
    Check(Ids::kCurrentValues, USER_TEXT_NOOP("CommDlgControlTable", "現在値の表示："), 11, 211,
          67),
    Label(USER_TEXT_NOOP("CommDlgControlTable", "フォントサイズ："), 115, 213, 46, 8),
    Edit(Ids::kCurrentValueFont, 163, 211, 40),
    Check(Ids::kStatistics, USER_TEXT_NOOP("CommDlgControlTable", "一覧情報の表示："), 11, 228, 75),
    Radio(Ids::kStatisticsType, USER_TEXT_NOOP("CommDlgControlTable", "統計情報"), 113, 228, 48),
    Mark("/", 164, 229),
    Radio(Ids::kMeasuredType, USER_TEXT_NOOP("CommDlgControlTable", "計測値情報"), 172, 228, 56),
    Label(USER_TEXT_NOOP("CommDlgControlTable", "フォントサイズ："), 236, 228, 46, 8),
    Edit(Ids::kStatisticsFont, 284, 226, 40),
    {-1, Kind::kGroupBox, "", 168, 242, 160, 60},
    Label(USER_TEXT_NOOP("CommDlgControlTable", "一覧表示数："), 176, 252, 45, 8),
    Edit(Ids::kListRowCount, 224, 250, 40),
    Radio(Ids::kAscending, USER_TEXT_NOOP("CommDlgControlTable", "昇順"), 176, 269, 32),
    Mark("/", 213, 269),
    Radio(Ids::kDescending, USER_TEXT_NOOP("CommDlgControlTable", "降順"), 225, 269, 32),
    Check(Ids::kSort, USER_TEXT_NOOP("CommDlgControlTable", "ソート："), 176, 285, 38),
    {Ids::kSortItem, Kind::kDropDownList, "", 218, 283, 97, 53},
};

// The start buzzer and metronome controls: hidden, and above the graph rows.
constexpr CommDlgControl kHidden[] = {
    Check(Ids::kStartBuzzer, USER_TEXT_NOOP("CommDlgControlTable", "スタートブザー"), 137, 36, 59,
          true),
    Check(Ids::kMetronome, USER_TEXT_NOOP("CommDlgControlTable", "メトロノーム"), 137, 50, 51,
          true),
    Label(USER_TEXT_NOOP("CommDlgControlTable", "リズム："), 117, 28, 23, 8, true),
    Edit(Ids::kRhythmValue, 153, 26, 53, true),
    Mark("(", 213, 28, true),
    Radio(Ids::kRhythmBpm, "bpm", 223, 28, 29, true),
    Mark("/", 251, 29, true),
    Radio(Ids::kRhythmHz, "Hz", 259, 28, 24, true),
    Mark(")", 287, 28, true),
    {-1, Kind::kGroupBox, USER_TEXT_NOOP("CommDlgControlTable", "音の高さ"), 115, 42, 101, 31,
     true},
    Radio(Ids::kPitchLow, USER_TEXT_NOOP("CommDlgControlTable", "低"), 123, 55, 24, true),
    Radio(Ids::kPitchMiddle, USER_TEXT_NOOP("CommDlgControlTable", "中"), 151, 55, 24, true),
    Radio(Ids::kPitchHigh, USER_TEXT_NOOP("CommDlgControlTable", "高"), 179, 55, 24, true),
    {-1, Kind::kGroupBox, USER_TEXT_NOOP("CommDlgControlTable", "継続時間"), 231, 42, 101, 31,
     true},
    Radio(Ids::kDurationShort, USER_TEXT_NOOP("CommDlgControlTable", "短"), 239, 55, 24, true),
    Radio(Ids::kDurationMiddle, USER_TEXT_NOOP("CommDlgControlTable", "中"), 267, 55, 24, true),
    Radio(Ids::kDurationLong, USER_TEXT_NOOP("CommDlgControlTable", "長"), 295, 55, 24, true),
};

// OK is the default push button; both buttons are shifted together with the controls below the
// graph rows.
constexpr CommDlgControl kButtons[] = {
    {Ids::kOk, Kind::kButton, "OK", 207, 310, 50, 14, false, true},
    {Ids::kCancel, Kind::kButton, USER_TEXT_NOOP("CommDlgControlTable", "キャンセル"), 259, 310, 50,
     14},
};

// Each group lists up to three radio ids and is padded and ended by 0, which gives RadioGroups its
// fixed element type.
constexpr std::array<int, 4> kRadioGroupsAbove[] = {{Ids::kByCount, Ids::kByTime, 0, 0}};
constexpr std::array<int, 4> kRadioGroupsBelow[] = {
    {Ids::kStatisticsType, Ids::kMeasuredType, 0, 0},
    {Ids::kAscending, Ids::kDescending, 0, 0},
    {Ids::kRhythmBpm, Ids::kRhythmHz, 0, 0},
    {Ids::kPitchLow, Ids::kPitchMiddle, Ids::kPitchHigh, 0},
    {Ids::kDurationShort, Ids::kDurationMiddle, Ids::kDurationLong, 0},
};

// The fixed ids stay below the graph rows' blocks, whatever the number of metrics.
constexpr bool FixedIdsBelowGraphRows() {
    using Part = std::span<const CommDlgControl>;
    // Only the fixed parts are checked: graph-row ids come from GraphCheck and start at
    // kGraphRowBase by construction, so a fixed id at or above it could equal one of them.
    for (Part part : {Part(kHead), Part(kBelow), Part(kHidden), Part(kButtons)}) {
        for (const CommDlgControl& control : part) {
            if (control.id >= CommDlgControlTable::kGraphRowBase) {
                return false;
            }
        }
    }
    return true;
}
static_assert(FixedIdsBelowGraphRows(), "a fixed id collides with the graph rows");

constexpr const char* kGraphRowSuffix = USER_TEXT_NOOP("CommDlgControlTable", "のグラフレンジ：");

// The whole template in creation (tab) order, with one graph row per metric.
class Template {
public:
    // Copying is deleted because each graph check box's text is a pointer into this object's own
    // m_labels.
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    // The controls point into m_labels, so the template stays where it was made.
    Template() {
        // All labels are built before any row is appended, and m_labels is not changed afterwards,
        // so the c_str pointers taken in AppendGraphRow stay valid.
        for (std::size_t g = 0; g < MetricCatalogue::kMetricCount; ++g) {
            m_labels[g] = std::string(MetricCatalogue::Info(g).title) + kGraphRowSuffix;
        }
        // The order of appending is the creation and tab order: head, graph rows, below-row
        // controls, hidden controls, then buttons.
        m_controls.assign(std::begin(kHead), std::end(kHead));
        for (std::size_t g = 0; g < MetricCatalogue::kMetricCount; ++g) {
            AppendGraphRow(static_cast<int>(g));
        }
        for (const CommDlgControl& control : kBelow) {
            m_controls.push_back(Shifted(control, kBelowRows));
        }
        // The hidden controls lie above the graph rows, so unlike kBelow and kButtons they are not
        // shifted.
        m_controls.insert(m_controls.end(), std::begin(kHidden), std::end(kHidden));
        for (const CommDlgControl& control : kButtons) {
            m_controls.push_back(Shifted(control, kBelowRows));
        }

        // Radio groups follow the same order as the controls: the measurement type pair, one
        // auto-scale/manual pair per graph row, then the groups below.
        m_radioGroups.assign(std::begin(kRadioGroupsAbove), std::end(kRadioGroupsAbove));
        for (std::size_t g = 0; g < MetricCatalogue::kMetricCount; ++g) {
            const int row = static_cast<int>(g);
            m_radioGroups.push_back({CommDlgControlTable::GraphAutoScale(row),
                                     CommDlgControlTable::GraphManual(row), 0, 0});
        }
        m_radioGroups.insert(m_radioGroups.end(), std::begin(kRadioGroupsBelow),
                             std::end(kRadioGroupsBelow));
    }

    std::span<const CommDlgControl> Controls() const { return m_controls; }
    std::span<const std::array<int, 4>> RadioGroups() const { return m_radioGroups; }

private:
    // Check box, auto-scale / manual radios, lower ～ upper edits.
    void AppendGraphRow(int g) {
        const GraphRowLayout row = RowLayout(static_cast<std::size_t>(g));
        // The untranslated label stays in the template; ShownText rebuilds the shown text from
        // translated parts.
        const char* label = m_labels[static_cast<std::size_t>(g)].c_str();
        m_controls.insert(
            m_controls.end(),
            {Check(Ids::GraphCheck(g), label, 11, row.yCheck, row.checkWidth),
             Radio(Ids::GraphAutoScale(g), USER_TEXT_NOOP("CommDlgControlTable", "オートスケール"),
                   115, row.yAuto, 59),
             Mark("/", 175, row.ySlash),
             Radio(Ids::GraphManual(g), USER_TEXT_NOOP("CommDlgControlTable", "マニュアル"), 183,
                   row.yManual, 46),
             Edit(Ids::GraphLower(g), 229, row.yEdit, 40),
             Mark(USER_TEXT_NOOP("CommDlgControlTable", "～"), 271, row.yTilde),
             Edit(Ids::GraphUpper(g), 283, row.yEdit, 40)});
    }

    MetricCatalogue::PerMetric<std::string> m_labels;
    std::vector<CommDlgControl> m_controls;
    std::vector<std::array<int, 4>> m_radioGroups;
};

// A function-local static, built on the first call with initialisation the language makes
// thread-safe and kept until exit, so the spans from Controls and RadioGroups and the pointers
// from Find stay valid.
const Template& TheTemplate() {
    static const Template kTemplate;
    return kTemplate;
}

}  // namespace

std::span<const CommDlgControl> CommDlgControlTable::Controls() {
    return TheTemplate().Controls();
}

std::span<const std::array<int, 4>> CommDlgControlTable::RadioGroups() {
    return TheTemplate().RadioGroups();
}

std::string CommDlgControlTable::ShownText(const CommDlgControl& control) {
    // For id 1121, g is 2 and GraphCheck(2) is 1120, so only the check box 1120 matches; for a
    // negative id the first test fails before g matters.
    const int g = (control.id - kGraphRowBase) / kGraphRowStride;
    if (control.id >= kGraphRowBase && g < static_cast<int>(MetricCatalogue::kMetricCount) &&
        control.id == GraphCheck(g)) {
        // The row's label is made of the metric's title; each part has its own translation.
        return UserText("MetricCatalogue",
                        MetricCatalogue::Info(static_cast<std::size_t>(g)).title) +
               UserText("CommDlgControlTable", kGraphRowSuffix);
    }
    // Every other control, marks and buttons included, has its template text looked up in this
    // table's own context.
    return UserText("CommDlgControlTable", control.text);
}

const CommDlgControl* CommDlgControlTable::Find(int id) {
    // Without this test, the -1 shared by all static controls would return the first label.
    if (id < 0) {
        return nullptr;
    }
    for (const CommDlgControl& control : Controls()) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}
