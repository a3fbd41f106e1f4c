#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "measurement/MetricCatalogue.h"
#include "platform/UserText.h"

// The conditions dialog's template: every control with its id, kind, text and geometry in dialog
// units, in creation order (which is also the tab order), and the radio-button groups.
struct CommDlgControl {
    enum class Kind { kLabel, kEdit, kRadio, kCheckBox, kDropDownList, kGroupBox, kButton };

    int id = -1;  // -1: a static control nobody addresses
    Kind kind = Kind::kLabel;
    const char* text = "";
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hidden = false;
    bool isDefault = false;  // the default push button
};

class CommDlgControlTable {
public:
    // The template is laid out for six graph rows; a row for each further metric goes
    // kGraphRowPitch lower and moves everything below the rows down with it.
    static constexpr int kLaidOutGraphRows = 6;
    static constexpr int kGraphRowPitch = 15;
    static constexpr int kAddedGraphRowsHeight =
        MetricCatalogue::kMetricCount > kLaidOutGraphRows
            ? kGraphRowPitch* static_cast<int>(MetricCatalogue::kMetricCount - kLaidOutGraphRows)
            : 0;

    // Dialog frame in dialog units, caption and font.
    static constexpr int kWidth = 339;
    static constexpr int kHeight = 331 + kAddedGraphRowsHeight;
    static constexpr const char* kCaption =
        USER_TEXT_NOOP("CommDlgControlTable", "条件設定ダイアログ");
    static constexpr const char* kFontFace = "MS Shell Dlg";
    static constexpr int kFontPoints = 8;

    // Control ids the dialog code addresses.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kPortList = 1000;
    static constexpr int kSubjectNumber = 1001;
    static constexpr int kSubjectName = 1002;
    static constexpr int kWeight = 1003;
    static constexpr int kTrialNumber = 1004;
    static constexpr int kByCount = 1005;
    static constexpr int kByTime = 1006;
    static constexpr int kMeasureCount = 1007;
    static constexpr int kStartBuzzer = 1008;
    static constexpr int kMeasureTime = 1009;
    static constexpr int kMetronome = 1010;
    static constexpr int kRhythmValue = 1011;
    static constexpr int kRhythmBpm = 1012;
    static constexpr int kRhythmHz = 1013;
    static constexpr int kPitchLow = 1014;
    static constexpr int kPitchMiddle = 1015;
    static constexpr int kPitchHigh = 1016;
    static constexpr int kDurationShort = 1017;
    static constexpr int kDurationMiddle = 1018;
    static constexpr int kDurationLong = 1019;
    static constexpr int kStatisticsFont = 1020;
    static constexpr int kCurrentValues = 1051;
    static constexpr int kCurrentValueFont = 1052;
    static constexpr int kStatistics = 1053;
    static constexpr int kStatisticsType = 1054;
    static constexpr int kMeasuredType = 1055;
    static constexpr int kListRowCount = 1056;
    static constexpr int kAscending = 1057;
    static constexpr int kDescending = 1058;
    static constexpr int kSortItem = 1059;
    static constexpr int kSort = 1061;

    // The graph rows, one per metric: each row a block of ids (check box, auto-scale, manual,
    // lower, upper) kGraphRowStride apart, above every fixed id, so that rows added for more
    // metrics never reach another control's id.
    static constexpr int kGraphRowBase = 1100;
    static constexpr int kGraphRowStride = 10;
    static constexpr int GraphCheck(int g) { return kGraphRowBase + kGraphRowStride * g; }
    static constexpr int GraphAutoScale(int g) { return GraphCheck(g) + 1; }
    static constexpr int GraphManual(int g) { return GraphCheck(g) + 2; }
    static constexpr int GraphLower(int g) { return GraphCheck(g) + 3; }
    static constexpr int GraphUpper(int g) { return GraphCheck(g) + 4; }

    static std::span<const CommDlgControl> Controls();
    // Groups of mutually exclusive radio buttons, each a list of ids ended by 0.
    static std::span<const std::array<int, 4>> RadioGroups();
    // The control with the id; nullptr for -1 or an unknown id.
    static const CommDlgControl* Find(int id);
    // The control's text in the interface language.
    static std::string ShownText(const CommDlgControl& control);
};

static_assert(CommDlgControlTable::GraphUpper(0) - CommDlgControlTable::GraphCheck(0) <
                  CommDlgControlTable::kGraphRowStride,
              "the ids of one graph row reach into the next row");
