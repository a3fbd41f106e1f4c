/*
 * Tests the condition-settings dialog: dialog-unit conversion, the leading-number readers, the
 * layout against the control table, the enabling rules, the order and text of OK's validation
 * messages, key handling, and the device search. The fixture builds each dialog with two injected
 * pieces. One is a search callback that counts its calls and answers as told; the other is a
 * message presenter that records texts instead of showing them. Tests reach controls by their
 * table ids through Control(id), act on them, press OK, and then read result() and Settings().
 * Open() replaces any earlier dialog, so loops can start each case afresh.
 */
#include "ui/CCommDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/model/Roster.h"
#include "device/CMervaldoLib.h"
#include "ui/CommDlgControlTable.h"
#include "ui/CommDlgNumberText.h"
#include "ui/CommDlgUnits.h"

namespace {

using Ids = CommDlgControlTable;

// A key press and release sent to the widget as the window system would deliver them.
void PressKey(QWidget* widget, Qt::Key key) {
    // sendEvent delivers synchronously, so the widget has handled both the press and the release
    // by the time PressKey returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// MulDiv multiplies and then divides with rounding half away from zero, and a zero divisor gives
// -1 rather than a division fault.
TEST(CommDlgUnitsTest, ConvertsLikeTheDialogManager) {
    EXPECT_EQ(CommDlgUnits::MulDiv(339, 6, 4), 509);  // 508.5 rounds away from zero
    EXPECT_EQ(CommDlgUnits::MulDiv(-339, 6, 4), -509);
    EXPECT_EQ(CommDlgUnits::MulDiv(7, 13, 8), 11);  // 11.375
    EXPECT_EQ(CommDlgUnits::MulDiv(1, 1, 0), -1);
    // With these units, x and widths scale by 6/4 and y and heights by 13/8. For the OK button,
    // 207 gives 310.5 → 311, 310 gives 503.75 → 504, 50 gives 75, and 14 gives 22.75 → 23.
    const CommDlgUnits units(6, 13);
    // The OK button: 207, 310, 50 x 14 units.
    EXPECT_EQ(units.ToPixels(207, 310, 50, 14), QRect(311, 504, 75, 23));
    // Edges are converted, so controls that touch in units touch in pixels.
    const QRect left = units.ToPixels(0, 0, 3, 3);
    // Both edges of each rectangle are converted. The left box runs from 0 to MulDiv(3,6,4) = 5,
    // so its right() is 4, and the right box starts at 5. Vertically, 3 × 13/8 = 4.875 → 5 on both
    // sides of the join.
    const QRect right = units.ToPixels(3, 3, 3, 3);
    EXPECT_EQ(left.right() + 1, right.left());
    EXPECT_EQ(left.bottom() + 1, right.top());
}

// ReadInteger skips leading spaces, takes one sign, and reads digits up to the first other
// character. Text with no digits gives 0, and a value beyond int32 is clamped to the nearest bound
// rather than wrapped.
TEST(CommDlgNumberTextTest, ReadsTheLeadingNumber) {
    struct IntegerCase {
        const char* text;
        int32_t value;
    };
    for (const IntegerCase& c : std::vector<IntegerCase>{{"12", 12},
                                                         {"  7x", 7},
                                                         {"-3", -3},
                                                         {"+4", 4},
                                                         {"abc", 0},
                                                         {"", 0},
                                                         {"1.9", 1},
                                                         {"99999999999", 2147483647},
                                                         {"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(CommDlgNumberText::ReadInteger(c.text), c.value) << c.text;
    }
    // ReadDecimal gives a value for any leading text, 0 when no number starts it. Only a number
    // beyond float's range, such as 1e39, gives nullopt. "3e" reads as 3 because an exponent
    // without digits is left unread, "0x10" stops after its "0", and "inf" is not taken as
    // infinity.
    struct DecimalCase {
        const char* text;
        std::optional<float> value;
    };
    for (const DecimalCase& c : std::vector<DecimalCase>{{"65.5kg", 65.5f},
                                                         {" 0.25", 0.25f},
                                                         {"+.5", 0.5f},
                                                         {"-2.", -2.0f},
                                                         {"1e2x", 100.0f},
                                                         {"3e", 3.0f},
                                                         {"abc", 0.0f},
                                                         {"inf", 0.0f},
                                                         {"0x10", 0.0f},
                                                         {"1e39", std::nullopt}}) {
        EXPECT_EQ(CommDlgNumberText::ReadDecimal(c.text), c.value) << c.text;
    }
}

// A dialog on the given settings whose device search answers as told and counts its calls.
class CommDlgFixture : public ::testing::Test {
protected:
    // The defaults of a first start hold no subject name, which the dialog refuses.
    static SaltaroSettings Valid() {
        SaltaroSettings settings;
        settings.subjectName = "テスト";
        return settings;
    }

    void Open(const SaltaroSettings& settings = Valid()) {
        // The lambda replaces the device search. It counts every call in searches; when
        // deviceAnswers is set, it writes port 201 and a rate through its out-parameters. Its
        // return value tells the dialog whether a device answered.
        dialog = std::make_unique<CCommDlg>(
            settings, [this](const SaltaroSettings&, uint8_t& port, uint32_t& baudRate) {
                ++searches;
                if (deviceAnswers) {
                    port = 201;
                    baudRate = 115200;  // the dialog itself records 256000
                }
                return deviceAnswers;
            });
        // Recording the texts lets PressOk return what the dialog would have shown, without a
        // modal box stopping the test.
        dialog->SetMessagePresenter([this](const std::string& text) { messages.push_back(text); });
        // Showing the dialog makes isVisible and the laid-out positions real for the layout and
        // key tests.
        dialog->show();
    }

    template <typename Widget>
    Widget* Get(int id) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. A missing id or a control of another type yields null here.
        auto* widget = qobject_cast<Widget*>(dialog->Control(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    void Type(int id, const char* text) { Get<QLineEdit>(id)->setText(QString::fromUtf8(text)); }
    // click() toggles checkable buttons and emits their signals as a user's click would, so the
    // dialog's enabling slots run.
    void Click(int id) { Get<QAbstractButton>(id)->click(); }
    bool Enabled(int id) { return dialog->Control(id)->isEnabled(); }
    // Presses OK and returns the message it showed, or "" when none.
    std::string PressOk() {
        // Clearing first keeps a message from an earlier press from being returned for this one.
        messages.clear();
        Click(Ids::kOk);
        return messages.empty() ? "" : messages.back();
    }
    // result() stays 0 while the dialog is neither accepted nor rejected.
    bool Accepted() const { return dialog->result() == QDialog::Accepted; }

    std::unique_ptr<CCommDlg> dialog;
    std::vector<std::string> messages;
    // Read each time the search runs, not when Open builds the dialog.
    bool deviceAnswers = true;
    int searches = 0;
};

using CCommDlgLayoutTest = CommDlgFixture;

// Checks, for every table entry that has a control, its object name, hidden flag, position and
// width in pixels. Only buttons have their text compared, and heights are left out.
TEST_F(CCommDlgLayoutTest, EveryControlOfTheTableWithTextVisibilityAndGeometry) {
    Open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "条件設定ダイアログ");
    // The units come from the dialog's own font, so the expected pixels follow whatever font the
    // platform gives.
    const CommDlgUnits units = CommDlgUnits::FromFont(dialog->font());
    EXPECT_EQ(dialog->size(), QSize(units.ToPixelsX(339), units.ToPixelsY(331)));
    for (const CommDlgControl& control : Ids::Controls()) {
        // Entries with a negative id have no control to look up.
        if (control.id < 0) {
            continue;
        }
        QWidget* widget = dialog->Control(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        EXPECT_EQ(widget->objectName().toInt(), control.id);
        EXPECT_EQ(widget->isHidden(), control.hidden) << control.id;
        const QRect rect = units.ToPixels(control.x, control.y, control.width, control.height);
        EXPECT_EQ(widget->pos(), rect.topLeft()) << control.id;
        EXPECT_EQ(widget->width(), rect.width()) << control.id;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), control.text) << control.id;
        }
    }
    EXPECT_TRUE(Get<QPushButton>(Ids::kOk)->isDefault());
    EXPECT_EQ(Get<QPushButton>(Ids::kCancel)->text().toStdString(), "キャンセル");
    // The port list starts empty.
    EXPECT_EQ(Get<QComboBox>(Ids::kPortList)->count(), 0);
    // Every hidden control is a metronome, start buzzer or port control.
    for (int id : {1000, 1008, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019}) {
        EXPECT_TRUE(dialog->Control(id)->isHidden()) << id;
    }
}

// Each graph row is a block of its own, so ids never collide (a seventh row once took the
// current-values check box's id), and the rows and sort items follow the metrics.
TEST_F(CCommDlgLayoutTest, ControlIdsAreUniqueAndTheGraphRowsFollowTheMetrics) {
    // insert().second is false for an id already present, which names each duplicate.
    std::set<int> ids;
    for (const CommDlgControl& control : Ids::Controls()) {
        if (control.id >= 0) {
            EXPECT_TRUE(ids.insert(control.id).second) << "id used twice: " << control.id;
        }
    }
    for (const auto& group : Ids::RadioGroups()) {
        for (int id : group) {
            // A radio group may hold 0; every other member must be a control of the table.
            EXPECT_TRUE(id == 0 || ids.count(id) == 1) << id;
        }
    }
    // Rows for more metrics than there are would take ids no control has.
    for (int g = 6; g < 50; ++g) {
        for (int id : {Ids::GraphCheck(g), Ids::GraphAutoScale(g), Ids::GraphManual(g),
                       Ids::GraphLower(g), Ids::GraphUpper(g)}) {
            EXPECT_EQ(Ids::Find(id), nullptr) << "row " << g << " reaches id " << id;
        }
    }

    // The id checks above need only the static table; the dialog is opened for the texts.
    Open();
    const char* rows[] = {"接地時間のグラフレンジ：",   "滞空時間のグラフレンジ：",
                          "接地滞空比のグラフレンジ：", "跳躍高のグラフレンジ：",
                          "ＲＪ指数のグラフレンジ：",   "パワーのグラフレンジ："};
    const char* sortItems[] = {"1: 接地時間", "2: 滞空時間", "3: 接地滞空比",
                               "4: 跳躍高",   "5: RJ指数",   "6: パワー"};
    auto* combo = Get<QComboBox>(Ids::kSortItem);
    // ASSERT, so that itemText is never read past the end when the count is wrong.
    ASSERT_EQ(combo->count(), 6);
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(Get<QCheckBox>(Ids::GraphCheck(g))->text().toStdString(), rows[g]);
        EXPECT_EQ(combo->itemText(g).toStdString(), sortItems[g]);
    }
    EXPECT_EQ(dialog->Control(Ids::GraphCheck(6)), nullptr);
}

TEST_F(CCommDlgLayoutTest, InitialisationFillsTheControlsFromTheSettings) {
    SaltaroSettings settings;
    settings.subjectName = "山田";
    settings.subjectWeight = 65.456f;
    settings.measureType = SaltaroSettings::kMeasureByTime;
    settings.graphRangeTypes[1] = SaltaroSettings::kRangeManual;
    settings.graphRangeLowers[1] = 0.1f;
    settings.graphRangeUppers[1] = 0.75f;
    settings.graphFlags[4] = false;
    settings.statisticsType = SaltaroSettings::kListMeasured;
    settings.listSortFlag = true;
    settings.listSortItem = 3;
    settings.listOrderType = SaltaroSettings::kOrderDescending;
    // Only the fields set above differ from the defaults; count, time, pitch and rhythm show what
    // a default SaltaroSettings holds.
    Open(settings);

    EXPECT_EQ(Get<QLineEdit>(Ids::kSubjectName)->text().toStdString(), "山田");
    // The weight is shown to two decimals: 65.456 becomes "65.46".
    EXPECT_EQ(Get<QLineEdit>(Ids::kWeight)->text(), "65.46");
    EXPECT_EQ(Get<QLineEdit>(Ids::kMeasureCount)->text(), "20");
    EXPECT_EQ(Get<QLineEdit>(Ids::kMeasureTime)->text(), "10");
    EXPECT_TRUE(Get<QRadioButton>(Ids::kByTime)->isChecked());
    EXPECT_EQ(Get<QLineEdit>(Ids::GraphLower(1))->text(), "0.10");
    EXPECT_EQ(Get<QLineEdit>(Ids::GraphUpper(1))->text(), "0.75");
    EXPECT_TRUE(Get<QRadioButton>(Ids::GraphManual(1))->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(Ids::GraphAutoScale(0))->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(Ids::GraphCheck(4))->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(Ids::kMeasuredType)->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(Ids::kDescending)->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(Ids::kPitchMiddle)->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(Ids::kRhythmHz)->isChecked());
    auto* combo = Get<QComboBox>(Ids::kSortItem);
    ASSERT_EQ(combo->count(), 6);
    EXPECT_EQ(combo->itemText(0).toStdString(), "1: 接地時間");
    EXPECT_EQ(combo->itemText(4).toStdString(), "5: RJ指数");
    // listSortItem is one-based: item 3 selects index 2.
    EXPECT_EQ(combo->currentIndex(), 2);

    // An item beyond the six leaves the combo with no selection.
    settings.listSortItem = 7;
    Open(settings);
    EXPECT_EQ(Get<QComboBox>(Ids::kSortItem)->currentIndex(), -1);
}

using CCommDlgEnablingTest = CommDlgFixture;

TEST_F(CCommDlgEnablingTest, RulesAtInitialisationAndOnClicks) {
    Open();  // defaults: by count, all graphs on and auto-scaled, statistics table shown
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    // The cases run in order on one dialog, and each act builds on the state the earlier ones
    // left. For example, "graph on again keeps manual" relies on the manual range chosen two cases
    // before. Each case lists only the ids it checks; the rest are not checked.
    const std::vector<Case> cases{
        {"initial state",
         [] {},
         {Ids::kMeasureCount, Ids::GraphAutoScale(0), Ids::GraphManual(0), Ids::kCurrentValueFont,
          Ids::kStatisticsType, Ids::kMeasuredType, Ids::kStatisticsFont},
         {Ids::kMeasureTime, Ids::GraphLower(0), Ids::GraphUpper(0), Ids::kListRowCount,
          Ids::kAscending, Ids::kDescending, Ids::kSort, Ids::kSortItem, Ids::kRhythmValue,
          Ids::kDurationLong}},
        {"by time", [&] { Click(Ids::kByTime); }, {Ids::kMeasureTime}, {Ids::kMeasureCount}},
        {"manual range",
         [&] { Click(Ids::GraphManual(2)); },
         {Ids::GraphLower(2), Ids::GraphUpper(2)},
         {Ids::GraphLower(1)}},
        {"graph off",
         [&] { Click(Ids::GraphCheck(2)); },
         {},
         {Ids::GraphAutoScale(2), Ids::GraphManual(2), Ids::GraphLower(2), Ids::GraphUpper(2)}},
        {"graph on again keeps manual",
         [&] { Click(Ids::GraphCheck(2)); },
         {Ids::GraphManual(2), Ids::GraphLower(2), Ids::GraphUpper(2)},
         {}},
        {"auto-scale",
         [&] { Click(Ids::GraphAutoScale(2)); },
         {Ids::GraphAutoScale(2)},
         {Ids::GraphLower(2), Ids::GraphUpper(2)}},
        {"current values off", [&] { Click(Ids::kCurrentValues); }, {}, {Ids::kCurrentValueFont}},
        {"list mode",
         [&] { Click(Ids::kMeasuredType); },
         {Ids::kListRowCount, Ids::kAscending, Ids::kDescending, Ids::kSort},
         {Ids::kSortItem}},
        {"sort on", [&] { Click(Ids::kSort); }, {Ids::kSortItem}, {}},
        {"statistics off",
         [&] { Click(Ids::kStatistics); },
         {},
         {Ids::kStatisticsType, Ids::kMeasuredType, Ids::kStatisticsFont, Ids::kListRowCount,
          Ids::kAscending, Ids::kDescending, Ids::kSort, Ids::kSortItem}},
        {"statistics on in list mode",
         [&] { Click(Ids::kStatistics); },
         {Ids::kStatisticsFont, Ids::kListRowCount, Ids::kSort, Ids::kSortItem},
         {}},
        {"statistics table",
         [&] { Click(Ids::kStatisticsType); },
         {},
         {Ids::kListRowCount, Ids::kAscending, Ids::kSort, Ids::kSortItem}},
        {"metronome on",
         [&] { Get<QCheckBox>(Ids::kMetronome)->click(); },
         {Ids::kRhythmValue, Ids::kRhythmBpm, Ids::kPitchHigh, Ids::kDurationShort},
         {}},
    };
    // act runs before the checks, so the initial-state case, whose act does nothing, tests the
    // state Open produced.
    for (const Case& c : cases) {
        c.act();
        for (int id : c.enabled) {
            EXPECT_TRUE(Enabled(id)) << c.what << ": " << id;
        }
        for (int id : c.disabled) {
            EXPECT_FALSE(Enabled(id)) << c.what << ": " << id;
        }
    }
}

using CCommDlgValidationTest = CommDlgFixture;

// Every step broken at once: each OK shows the first remaining failure; mending it reveals the
// next, so the messages come in the order of the steps.
TEST_F(CCommDlgValidationTest, StepsFailInOrderWithTheirMessages) {
    // Starting from bare defaults, not Valid(): the empty name is typed anyway. The metronome
    // settings can only come in through the settings.
    SaltaroSettings settings;
    settings.metronomeFlag = true;  // hidden controls the user cannot change
    settings.rhythmType = SaltaroSettings::kRhythmHz;
    settings.durationType = 1;
    Open(settings);
    // Every check is broken at once, so each OK can only report the first failure still left.
    Type(Ids::kSubjectNumber, "0");
    Type(Ids::kSubjectName, "");
    Type(Ids::kWeight, "abc");
    Type(Ids::kTrialNumber, "-1");
    Type(Ids::kMeasureCount, "0");
    Type(Ids::kRhythmValue, "x");
    Click(Ids::GraphManual(0));
    Type(Ids::GraphLower(0), "10");
    Type(Ids::GraphUpper(0), "10");
    Click(Ids::GraphManual(2));
    Type(Ids::GraphLower(2), "5");
    Type(Ids::GraphUpper(2), "1");
    Type(Ids::kCurrentValueFont, "0");
    Click(Ids::kMeasuredType);
    Type(Ids::kListRowCount, "0");
    Click(Ids::kSort);
    Get<QComboBox>(Ids::kSortItem)->setCurrentIndex(-1);
    Type(Ids::kStatisticsFont, "0");

    struct Step {
        const char* message;
        std::function<void()> mend;
    };
    // Each step pairs the message OK must show with the edit that mends it. The metronome step
    // stays broken until its mend: 60 Hz lasts about 16 ms, less than twice the 250 ms of duration
    // type 1, while 1 BPM lasts 60000 ms. The current-values mend turns every graph off on
    // purpose, so the next OK reports that nothing is shown.
    const std::vector<Step> steps{
        {"被験者番号が正しくありません。", [&] { Type(Ids::kSubjectNumber, "7"); }},
        {"被験者名が正しくありません。", [&] { Type(Ids::kSubjectName, "テスト"); }},
        {"被験者体重(kg)が正しくありません。", [&] { Type(Ids::kWeight, "65.5kg"); }},
        {"被験者試技番号が正しくありません。", [&] { Type(Ids::kTrialNumber, "2"); }},
        {"測定回数が正しくありません。", [&] { Type(Ids::kMeasureCount, "5"); }},
        {"リズム値が正しくありません。", [&] { Type(Ids::kRhythmValue, "60"); }},
        {"メトロノームのリズムが継続時間の倍以下なのでリズムを遅くするか、継続時間を短くして下さい"
         "。",
         [&] {
             Get<QRadioButton>(Ids::kRhythmBpm)->click();
             Type(Ids::kRhythmValue, "1");
         }},
        {"接地時間のグラフレンジが正しくありません。", [&] { Type(Ids::GraphLower(0), "0"); }},
        {"接地滞空比のグラフレンジが正しくありません。", [&] { Click(Ids::GraphAutoScale(2)); }},
        {"現在値のフォントサイズが正しくありません。",
         [&] {
             Type(Ids::kCurrentValueFont, "30");
             Click(Ids::kCurrentValues);
             // Toggles all six rows, including row 0, which is turned back on by the next step's
             // mend.
             for (int g = 0; g < 6; ++g) {
                 Click(Ids::GraphCheck(g));
             }
         }},
        {"グラフも現在値も表示対象になっていません。", [&] { Click(Ids::GraphCheck(0)); }},
        {"計測値情報時の一覧表示数が正しくありません。", [&] { Type(Ids::kListRowCount, "300"); }},
        {"計測値情報時のソート項目が選ばれていません。",
         [&] { Get<QComboBox>(Ids::kSortItem)->setCurrentIndex(2); }},
        {"統計情報のフォントサイズが正しくありません。", [&] { Type(Ids::kStatisticsFont, "12"); }},
    };
    // Accepted() stays false after each failing press: a failure leaves the dialog open.
    for (const Step& step : steps) {
        EXPECT_EQ(PressOk(), step.message);
        EXPECT_FALSE(Accepted());
        step.mend();
    }
    EXPECT_EQ(searches, 0);  // the device is searched only after every input is valid
    EXPECT_EQ(PressOk(), "");
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(searches, 1);

    // Settings() holds what the last OK read. Rows 1 and 2 stay off from the toggling above, and
    // row 2 keeps the auto-scale chosen while it was on.
    const SaltaroSettings& s = dialog->Settings();
    EXPECT_EQ(s.subjectNumber, 7);
    EXPECT_EQ(s.subjectName, "テスト");
    EXPECT_FLOAT_EQ(s.subjectWeight, 65.5f);
    EXPECT_EQ(s.trialNumber, 2);
    EXPECT_EQ(s.measureType, SaltaroSettings::kMeasureByCount);
    EXPECT_EQ(s.measureCount, 5u);
    EXPECT_TRUE(s.metronomeFlag);
    EXPECT_EQ(s.rhythmType, SaltaroSettings::kRhythmBpm);
    EXPECT_EQ(s.rhythmValue, 1u);
    EXPECT_EQ(s.durationType, 1);
    EXPECT_EQ(s.graphRangeTypes[0], SaltaroSettings::kRangeManual);
    EXPECT_FLOAT_EQ(s.graphRangeLowers[0], 0.0f);
    EXPECT_FLOAT_EQ(s.graphRangeUppers[0], 10.0f);
    EXPECT_FALSE(s.graphFlags[1]);
    EXPECT_FALSE(s.graphFlags[2]);
    EXPECT_EQ(s.graphRangeTypes[2], SaltaroSettings::kRangeAutoScale);
    EXPECT_FALSE(s.showCurrentValues);
    EXPECT_EQ(s.statisticsType, SaltaroSettings::kListMeasured);
    EXPECT_EQ(s.listRowCount, 255);  // held at the one byte's maximum
    EXPECT_TRUE(s.listSortFlag);
    EXPECT_EQ(s.listSortItem, 3);
    EXPECT_TRUE(s.showStatistics);
    EXPECT_EQ(s.statisticsFontPoint, 12);
    EXPECT_EQ(s.portNumber, 201);
    // The rate comes from the dialog, not the 115200 the search wrote.
    EXPECT_EQ(s.baudRate, 256000u);
}

TEST_F(CCommDlgValidationTest, ValuesReadBeforeAFailureKeepTheirNewValues) {
    Open();
    Type(Ids::kSubjectNumber, "42");
    Type(Ids::kWeight, "0");
    EXPECT_EQ(PressOk(), "被験者体重(kg)が正しくありません。");
    // The subject number, read before the weight failed, is already stored; the weight keeps the
    // default of 50.
    EXPECT_EQ(dialog->Settings().subjectNumber, 42);
    EXPECT_FLOAT_EQ(dialog->Settings().subjectWeight, 50.0f);
}

// Each case opens a fresh dialog on Valid() and makes one change. A case passes when OK shows
// exactly its message, or no message and accepts.
TEST_F(CCommDlgValidationTest, SingleStepEdgeCases) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;  // "" when OK goes through
    };
    const std::vector<Case> cases{
        {"time of 0 in time mode",
         [&] {
             Click(Ids::kByTime);
             Type(Ids::kMeasureTime, "0");
         },
         "測定時間(sec)が正しくありません。"},
        {"time mode ignores the count",
         [&] {
             Click(Ids::kByTime);
             Type(Ids::kMeasureCount, "x");
         },
         ""},
        {"manual range 0 to 10",
         [&] {
             Click(Ids::GraphManual(5));
             Type(Ids::GraphLower(5), "0");
             Type(Ids::GraphUpper(5), "10");
         },
         ""},
        {"graph off ignores its range",
         [&] {
             Click(Ids::GraphManual(3));
             Type(Ids::GraphUpper(3), "-50");
             Click(Ids::GraphCheck(3));
         },
         ""},
        {"every graph and the current values off, statistics on",
         [&] {
             for (int g = 0; g < 6; ++g) {
                 Click(Ids::GraphCheck(g));
             }
             Click(Ids::kCurrentValues);
         },
         "グラフも現在値も表示対象になっていません。"},
        {"statistics off skips the list and font checks",
         [&] {
             Click(Ids::kMeasuredType);
             Type(Ids::kListRowCount, "0");
             Type(Ids::kStatisticsFont, "0");
             Click(Ids::kStatistics);
         },
         ""},
        {"a name that CP932 cannot hold", [&] { Type(Ids::kSubjectName, "Jörg"); },
         "被験者名に保存できない文字「ö」が含まれています。別の文字に置き換えてください。"},
        {"a name with CP932 symbols", [&] { Type(Ids::kSubjectName, "山田①～"); }, ""},
        // As long as the field takes (32767 characters): 65534 bytes in the file, beyond the
        // line every reader accepts.
        {"a name beyond the file's line limit",
         [&] {
             // Each "あ" is three bytes in UTF-8; Type converts with fromUtf8, and the field cuts
             // the text to its limit.
             std::string name;
             for (int k = 0; k < 33000; ++k) {
                 name += "あ";
             }
             Type(Ids::kSubjectName, name.c_str());
         },
         "被験者名が長すぎます（64512 バイトまで）。"},
    };
    for (const Case& c : cases) {
        Open();
        c.act();
        EXPECT_EQ(PressOk(), c.message) << c.what;
        // Acceptance must match an empty message exactly: no message without acceptance, and no
        // acceptance after a message.
        EXPECT_EQ(Accepted(), std::string(c.message).empty()) << c.what;
    }
}

TEST_F(CCommDlgValidationTest, HiddenMetronomeSettingsAreChecked) {
    struct Case {
        uint8_t rhythmType;
        uint32_t rhythmValue;
        uint8_t durationType;
        bool passes;
    };
    for (const Case& c : {Case{SaltaroSettings::kRhythmHz, 60, 1, false},  // 16 ms < 2 x 250
                          Case{SaltaroSettings::kRhythmBpm, 1, 3, true},   // 60000 ms
                          Case{SaltaroSettings::kRhythmHz, 2, 1, true},    // 500 = 2 x 250
                          Case{SaltaroSettings::kRhythmHz, 2, 2, false}}) {
        // Valid() settings with no control touched, so only the metronome check can decide the
        // result. The period must be at least twice the duration, and equality passes.
        SaltaroSettings settings = Valid();
        settings.metronomeFlag = true;
        settings.rhythmType = c.rhythmType;
        settings.rhythmValue = c.rhythmValue;
        settings.durationType = c.durationType;
        Open(settings);
        const std::string message = PressOk();
        // The rhythm value and message are printed with a failure to tell the cases apart.
        EXPECT_EQ(message.empty(), c.passes) << c.rhythmValue << " " << message;
        EXPECT_EQ(Accepted(), c.passes);
    }
}

using CCommDlgKeyTest = CommDlgFixture;

// Return, Enter and Escape are sent to a line edit, a radio button, a check box, the combo, both
// buttons and the dialog itself. A QDialog normally accepts on Return through its default button
// and rejects on Escape, and OK is the default here; the test expects neither to happen.
TEST_F(CCommDlgKeyTest, EnterAndEscapeDoNothingInAnyControl) {
    Open();
    for (int id : {Ids::kSubjectNumber, Ids::kSubjectName, Ids::kByCount, Ids::GraphCheck(0),
                   Ids::kSortItem, Ids::kOk, Ids::kCancel}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            PressKey(dialog->Control(id), key);
        }
    }
    PressKey(dialog.get(), Qt::Key_Return);
    PressKey(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // Still 0: neither accepted nor rejected.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(searches, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CCommDlgKeyTest, CancelClosesWithoutSearching) {
    Open();
    Click(Ids::kCancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(searches, 0);
}

// The search is called once and answers no. OK then shows the no-device message and leaves the
// rate at its default.
TEST_F(CCommDlgValidationTest, NoDeviceKeepsTheDialogOpen) {
    deviceAnswers = false;
    Open();
    EXPECT_EQ(PressOk(), CCommDlg::kNoDeviceMessage);
    EXPECT_FALSE(Accepted());
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(dialog->Settings().baudRate, SaltaroSettings{}.baudRate);
}

// The real search with no virtual port registered and no matching real port.
TEST(CCommDlgSearchTest, RealSearchWithoutADeviceShowsTheDeviceMessage) {
    // XDG_RUNTIME_DIR points at a new empty directory while the real search runs over a real
    // CMervaldoLib, so whatever the search reads there starts empty.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    CMervaldoLib device;
    SaltaroSettings settings;
    settings.subjectName = "テスト";
    CCommDlg dialog(settings, CCommDlg::SearchWith(device));
    std::vector<std::string> messages;
    dialog.SetMessagePresenter([&](const std::string& text) { messages.push_back(text); });
    dialog.show();
    qobject_cast<QAbstractButton*>(dialog.Control(Ids::kOk))->click();
    // Restored before the ASSERT below, because a failing ASSERT returns from the test and would
    // leave the variable changed.
    qputenv("XDG_RUNTIME_DIR", saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CCommDlg::kNoDeviceMessage);
    // NE rather than EQ Rejected: a failed search leaves the dialog open with result 0.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// Typing a number that is on the roster fills name and weight; they stay editable, and a number
// that is not on it leaves them as they were.
void TypeKeys(QWidget* widget, const QString& keys) {
    // Sends only key presses, as typed characters. '\b' becomes Backspace with no text; any other
    // character uses its code as the key.
    for (const QChar key : keys) {
        QKeyEvent press(QEvent::KeyPress, key == '\b' ? Qt::Key_Backspace : key.unicode(),
                        Qt::NoModifier, key == '\b' ? QString() : QString(key));
        QCoreApplication::sendEvent(widget, &press);
    }
}

TEST_F(CCommDlgLayoutTest, ASubjectNumberOnTheRosterFillsNameAndWeight) {
    // Two roster entries; only 12 is typed in full, and 1, 9 and 99 are not on the roster.
    const Roster roster({{12, "山田 太郎", 65.5f, "A"}, {3, "佐藤", 48.25f, ""}});
    Open();
    dialog->SetRoster(&roster);
    auto* number = Get<QLineEdit>(Ids::kSubjectNumber);
    // Cleared first, so the typed keys make the whole number and each keystroke is an edit the
    // dialog can look up.
    number->clear();
    TypeKeys(number, "12");
    EXPECT_EQ(Get<QLineEdit>(Ids::kSubjectName)->text().toStdString(), "山田 太郎");
    EXPECT_EQ(Get<QLineEdit>(Ids::kWeight)->text().toStdString(), "65.50");
    Type(Ids::kSubjectName, "山田 太郎（主将）");
    // Two backspaces empty the field, and 9 and 99 then match no entry. The edited name and the
    // filled weight therefore stay, and OK stores weight 65.5.
    TypeKeys(number, "\b\b99");
    EXPECT_EQ(Get<QLineEdit>(Ids::kSubjectName)->text().toStdString(), "山田 太郎（主将）");
    EXPECT_EQ(PressOk(), "");
    EXPECT_EQ(dialog->Settings().subjectNumber, 99);
    EXPECT_FLOAT_EQ(dialog->Settings().subjectWeight, 65.5f);
}

}  // namespace
