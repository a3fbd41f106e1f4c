#include "ui/CCommDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/ProgramCaption.h"
#include "app/model/Roster.h"
#include "app/model/SubjectFields.h"
#include "device/DeviceDiscovery.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/Cp932Text.h"
#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "ui/CommDlgControlTable.h"
#include "ui/CommDlgNumberText.h"
#include "ui/CommDlgUnits.h"
#include "ui/ViewFont.h"

namespace {

using Ids = CommDlgControlTable;

// 8 points at the 96 dots per inch the dialog units were laid out for.
constexpr int kFontCharHeight = 11;

constexpr int kGraphRows = static_cast<int>(MetricCatalogue::kMetricCount);
constexpr const char* kGraphRangeMessageSuffix = "のグラフレンジが正しくありません。";

std::string FormatInt(long long value) {
    return std::to_string(value);
}

std::string FormatFixed2(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

}  // namespace

CCommDlg::CCommDlg(const SaltaroSettings& settings, DeviceFinder finder, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_finder(std::move(finder)) {
    setWindowTitle(QString::fromUtf8(Ids::kCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ViewFont::EnsureFace(QString::fromUtf8(Ids::kFontFace));
    setFont(ViewFont::ForCharHeight(QString::fromUtf8(Ids::kFontFace), kFontCharHeight));
    CreateControls();
    CreateRadioGroups();
    ConnectRules();
    OnInitDialog();
}

CCommDlg::~CCommDlg() = default;

CCommDlg::DeviceFinder CCommDlg::SearchWith(IDeviceLink& device) {
    return [&device](const SaltaroSettings& line, uint8_t& port, uint32_t& baudRate) {
        DeviceDiscovery discovery(device,
                                  ProbeLineSettings{line.parity, line.dataBits, line.stopBits});
        return discovery.FindDevice(port, baudRate);
    };
}

bool CCommDlg::Run(CSaltaroQmDoc& document, IDeviceLink& device, QWidget* parent) {
    CCommDlg dialog(document.settings, SearchWith(device), parent);
    dialog.SetRoster(&document.roster);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    document.settings = dialog.Settings();
    return true;
}

void CCommDlg::SetRoster(const Roster* roster) {
    auto* number = static_cast<QLineEdit*>(Control(Ids::kSubjectNumber));
    disconnect(number, &QLineEdit::textEdited, this, nullptr);
    if (roster == nullptr || roster->Empty()) {
        return;
    }
    connect(number, &QLineEdit::textEdited, this, [this, roster](const QString& text) {
        const Roster::Athlete* athlete =
            roster->Find(CommDlgNumberText::ReadInteger(text.toStdString()));
        if (athlete != nullptr) {
            SetText(Ids::kSubjectName, athlete->name);
            SetText(Ids::kWeight, FormatFixed2(athlete->weight));
        }
    });
}

QWidget* CCommDlg::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// ---- construction -------------------------------------------------------------------------

void CCommDlg::CreateControls() {
    const CommDlgUnits units = CommDlgUnits::FromFont(font());
    setFixedSize(units.ToPixelsX(Ids::kWidth), units.ToPixelsY(Ids::kHeight));
    for (const CommDlgControl& control : Ids::Controls()) {
        QWidget* widget = CreateControl(control);
        QRect rect = units.ToPixels(control.x, control.y, control.width, control.height);
        if (control.kind == CommDlgControl::Kind::kDropDownList) {
            // The template's height is that of the opened list; closed, it is an edit's height.
            rect.setHeight(units.ToPixelsY(14));
        }
        widget->setGeometry(rect);
        widget->setHidden(control.hidden);
        if (control.id >= 0) {
            widget->setObjectName(QString::number(control.id));
            widget->installEventFilter(this);
            m_controls[control.id] = widget;
        }
    }
}

QWidget* CCommDlg::CreateControl(const CommDlgControl& control) {
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
        case CommDlgControl::Kind::kEdit:
            return new QLineEdit(this);
        case CommDlgControl::Kind::kRadio:
            return new QRadioButton(text, this);
        case CommDlgControl::Kind::kCheckBox:
            return new QCheckBox(text, this);
        case CommDlgControl::Kind::kDropDownList:
            return new QComboBox(this);
        case CommDlgControl::Kind::kGroupBox: {
            auto* box = new QGroupBox(text, this);
            box->lower();
            return box;
        }
        case CommDlgControl::Kind::kButton: {
            auto* button = new QPushButton(text, this);
            button->setDefault(control.isDefault);
            button->setAutoDefault(false);
            return button;
        }
        case CommDlgControl::Kind::kLabel:
            break;
    }
    return new QLabel(text, this);
}

void CCommDlg::CreateRadioGroups() {
    for (const auto& group : Ids::RadioGroups()) {
        auto* buttons = new QButtonGroup(this);
        for (int id : group) {
            if (id != 0) {
                buttons->addButton(static_cast<QAbstractButton*>(Control(id)));
            }
        }
    }
}

void CCommDlg::ConnectRules() {
    const auto onClick = [this](int id, auto rule) {
        connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this, rule);
    };
    onClick(Ids::kByCount, [this] { ApplyMeasureTypeRule(); });
    onClick(Ids::kByTime, [this] { ApplyMeasureTypeRule(); });
    onClick(Ids::kMetronome, [this] { ApplyMetronomeRule(); });
    for (int g = 0; g < kGraphRows; ++g) {
        onClick(Ids::GraphCheck(g), [this, g] { ApplyGraphRule(g); });
        onClick(Ids::GraphAutoScale(g), [this, g] { ApplyManualRule(g); });
        onClick(Ids::GraphManual(g), [this, g] { ApplyManualRule(g); });
    }
    onClick(Ids::kCurrentValues, [this] { ApplyCurrentValueRule(); });
    onClick(Ids::kStatistics, [this] { ApplyStatisticsRule(); });
    onClick(Ids::kStatisticsType, [this] { ApplyListRule(); });
    onClick(Ids::kMeasuredType, [this] { ApplyListRule(); });
    onClick(Ids::kSort, [this] { ApplySortRule(); });
    onClick(Ids::kOk, [this] { OnOK(); });
    onClick(Ids::kCancel, [this] { reject(); });
}

// ---- initialisation -----------------------------------------------------------------------

void CCommDlg::OnInitDialog() {
    InitSubjectAndMeasurement();
    InitMetronome();
    InitGraphs();
    InitDisplay();
    InitSortItems();
    SetText(Ids::kStatisticsFont, FormatInt(m_settings.statisticsFontPoint));
    SetChecked(Ids::kStatistics, m_settings.showStatistics);
    ApplyStatisticsRule();
}

void CCommDlg::InitSubjectAndMeasurement() {
    SetText(Ids::kSubjectNumber, FormatInt(m_settings.subjectNumber));
    SetText(Ids::kSubjectName, m_settings.subjectName);
    SetText(Ids::kWeight, FormatFixed2(m_settings.subjectWeight));
    SetText(Ids::kTrialNumber, FormatInt(m_settings.trialNumber));
    SetText(Ids::kMeasureCount, FormatInt(m_settings.measureCount));
    SetText(Ids::kMeasureTime, FormatInt(m_settings.measureTime));
    SetChecked(
        m_settings.measureType == SaltaroSettings::kMeasureByCount ? Ids::kByCount : Ids::kByTime,
        true);
    ApplyMeasureTypeRule();
}

void CCommDlg::InitMetronome() {
    SetChecked(Ids::kStartBuzzer, m_settings.startBuzzerFlag);
    SetChecked(Ids::kMetronome, m_settings.metronomeFlag);
    SetText(Ids::kRhythmValue, FormatInt(m_settings.rhythmValue));
    SetChecked(
        m_settings.rhythmType == SaltaroSettings::kRhythmBpm ? Ids::kRhythmBpm : Ids::kRhythmHz,
        true);
    const int pitch = m_settings.toneType == 1   ? Ids::kPitchLow
                      : m_settings.toneType == 2 ? Ids::kPitchMiddle
                                                 : Ids::kPitchHigh;
    SetChecked(pitch, true);
    const int duration = m_settings.durationType == 1   ? Ids::kDurationShort
                         : m_settings.durationType == 2 ? Ids::kDurationMiddle
                                                        : Ids::kDurationLong;
    SetChecked(duration, true);
    ApplyMetronomeRule();
}

void CCommDlg::InitGraphs() {
    for (int g = 0; g < kGraphRows; ++g) {
        SetText(Ids::GraphLower(g), FormatFixed2(m_settings.graphRangeLowers[g]));
        SetText(Ids::GraphUpper(g), FormatFixed2(m_settings.graphRangeUppers[g]));
        const bool autoScale = m_settings.graphRangeTypes[g] == SaltaroSettings::kRangeAutoScale;
        SetChecked(autoScale ? Ids::GraphAutoScale(g) : Ids::GraphManual(g), true);
        SetChecked(Ids::GraphCheck(g), m_settings.graphFlags[g]);
        ApplyGraphRule(g);
    }
}

void CCommDlg::InitDisplay() {
    SetText(Ids::kCurrentValueFont, FormatInt(m_settings.currentValueFontPoint));
    SetChecked(Ids::kCurrentValues, m_settings.showCurrentValues);
    ApplyCurrentValueRule();
    SetChecked(m_settings.statisticsType == SaltaroSettings::kListStatistics ? Ids::kStatisticsType
                                                                             : Ids::kMeasuredType,
               true);
    SetText(Ids::kListRowCount, FormatInt(m_settings.listRowCount));
    SetChecked(m_settings.listOrderType == SaltaroSettings::kOrderAscending ? Ids::kAscending
                                                                            : Ids::kDescending,
               true);
    SetChecked(Ids::kSort, m_settings.listSortFlag);
}

void CCommDlg::InitSortItems() {
    auto* combo = static_cast<QComboBox*>(Control(Ids::kSortItem));
    combo->clear();
    for (int item = 1; item <= kGraphRows; ++item) {
        const char* name = MetricCatalogue::Info(static_cast<std::size_t>(item - 1)).sortName;
        combo->addItem(QString("%1: %2").arg(item).arg(QString::fromUtf8(name)));
    }
    const int item = m_settings.listSortItem;
    combo->setCurrentIndex(item >= 1 && item <= kGraphRows ? item - 1 : -1);
}

// ---- enabling rules -----------------------------------------------------------------------

void CCommDlg::ApplyMeasureTypeRule() {
    const bool byCount = IsChecked(Ids::kByCount);
    Enable(Ids::kMeasureCount, byCount);
    Enable(Ids::kMeasureTime, !byCount);
}

void CCommDlg::ApplyGraphRule(int graph) {
    const bool on = IsChecked(Ids::GraphCheck(graph));
    Enable(Ids::GraphAutoScale(graph), on);
    Enable(Ids::GraphManual(graph), on);
    if (on) {
        ApplyManualRule(graph);
        return;
    }
    Enable(Ids::GraphLower(graph), false);
    Enable(Ids::GraphUpper(graph), false);
}

void CCommDlg::ApplyManualRule(int graph) {
    const bool manual = IsChecked(Ids::GraphManual(graph));
    Enable(Ids::GraphLower(graph), manual);
    Enable(Ids::GraphUpper(graph), manual);
}

void CCommDlg::ApplyMetronomeRule() {
    const bool on = IsChecked(Ids::kMetronome);
    for (int id = Ids::kRhythmValue; id <= Ids::kDurationLong; ++id) {
        Enable(id, on);
    }
}

void CCommDlg::ApplyCurrentValueRule() {
    Enable(Ids::kCurrentValueFont, IsChecked(Ids::kCurrentValues));
}

void CCommDlg::ApplyStatisticsRule() {
    const bool on = IsChecked(Ids::kStatistics);
    Enable(Ids::kStatisticsType, on);
    Enable(Ids::kMeasuredType, on);
    Enable(Ids::kStatisticsFont, on);
    ApplyListRule();
}

void CCommDlg::ApplyListRule() {
    const bool listMode = IsEnabled(Ids::kStatisticsType) && IsEnabled(Ids::kMeasuredType) &&
                          !IsChecked(Ids::kStatisticsType);
    for (int id : {Ids::kListRowCount, Ids::kAscending, Ids::kDescending, Ids::kSort}) {
        Enable(id, listMode);
    }
    if (listMode) {
        ApplySortRule();
        return;
    }
    Enable(Ids::kSortItem, false);
}

void CCommDlg::ApplySortRule() {
    Enable(Ids::kSortItem, IsChecked(Ids::kSort));
}

// ---- OK -----------------------------------------------------------------------------------

void CCommDlg::OnOK() {
    if (const std::string failure = ValidateAll(); !failure.empty()) {
        ShowMessage(failure);
        return;
    }
    if (!FindDevice()) {
        ShowMessage(kNoDeviceMessage);
        return;
    }
    accept();
}

std::string CCommDlg::ValidateAll() {
    static constexpr Step kSteps[] = {
        &CCommDlg::ReadSubjectNumber,    &CCommDlg::ReadSubjectName, &CCommDlg::ReadWeight,
        &CCommDlg::ReadTrialNumber,      &CCommDlg::ReadMeasurement, &CCommDlg::ReadStartBuzzer,
        &CCommDlg::ReadRhythm,           &CCommDlg::ReadPitchType,   &CCommDlg::ReadDurationType,
        &CCommDlg::CheckMetronomeRhythm, &CCommDlg::ReadGraphs,      &CCommDlg::ReadCurrentValues,
        &CCommDlg::CheckSomethingShown,  &CCommDlg::ReadListRows,    &CCommDlg::ReadSortItem,
        &CCommDlg::ReadStatisticsFont,
    };
    for (Step step : kSteps) {
        if (std::string failure = (this->*step)(); !failure.empty()) {
            return failure;
        }
    }
    return {};
}

std::string CCommDlg::ReadSubjectNumber() {
    const int32_t number = Integer(Ids::kSubjectNumber);
    if (std::string failure = SubjectFields::CheckNumber(number); !failure.empty()) {
        return failure;
    }
    m_settings.subjectNumber = number;
    return {};
}

std::string CCommDlg::ReadSubjectName() {
    const std::string name = Text(Ids::kSubjectName);
    if (std::string failure = SubjectFields::CheckName(name); !failure.empty()) {
        return failure;
    }
    if (!CJumpResultIo::SubjectNameFits(name)) {
        return FormatText("被験者名が長すぎます（%zu バイトまで）。",
                          CJumpResultIo::kMaxSubjectNameBytes);
    }
    m_settings.subjectName = name;
    return {};
}

std::string CCommDlg::ReadWeight() {
    const std::optional<float> weight = CommDlgNumberText::ReadDecimal(Text(Ids::kWeight));
    if (std::string failure = SubjectFields::CheckWeight(weight.value_or(0.0f)); !failure.empty()) {
        return failure;
    }
    m_settings.subjectWeight = *weight;
    return {};
}

std::string CCommDlg::ReadTrialNumber() {
    const int32_t trial = Integer(Ids::kTrialNumber);
    if (trial < 1) {
        return "被験者試技番号が正しくありません。";
    }
    m_settings.trialNumber = trial;
    return {};
}

std::string CCommDlg::ReadMeasurement() {
    if (IsChecked(Ids::kByCount)) {
        const int32_t count = Integer(Ids::kMeasureCount);
        if (count < 1) {
            return "測定回数が正しくありません。";
        }
        m_settings.measureType = SaltaroSettings::kMeasureByCount;
        m_settings.measureCount = static_cast<uint32_t>(count);
        return {};
    }
    const int32_t time = Integer(Ids::kMeasureTime);
    if (time < 1) {
        return "測定時間(sec)が正しくありません。";
    }
    m_settings.measureType = SaltaroSettings::kMeasureByTime;
    m_settings.measureTime = static_cast<uint32_t>(time);
    return {};
}

std::string CCommDlg::ReadStartBuzzer() {
    m_settings.startBuzzerFlag = IsChecked(Ids::kStartBuzzer);
    return {};
}

std::string CCommDlg::ReadRhythm() {
    if (!IsChecked(Ids::kMetronome)) {
        m_settings.metronomeFlag = false;
        return {};
    }
    const int32_t rhythm = Integer(Ids::kRhythmValue);
    if (rhythm < 1) {
        return "リズム値が正しくありません。";
    }
    m_settings.metronomeFlag = true;
    m_settings.rhythmValue = static_cast<uint32_t>(rhythm);
    m_settings.rhythmType =
        IsChecked(Ids::kRhythmBpm) ? SaltaroSettings::kRhythmBpm : SaltaroSettings::kRhythmHz;
    return {};
}

std::string CCommDlg::ReadPitchType() {
    m_settings.toneType = IsChecked(Ids::kPitchLow) ? 1 : IsChecked(Ids::kPitchMiddle) ? 2 : 3;
    return {};
}

std::string CCommDlg::ReadDurationType() {
    m_settings.durationType = IsChecked(Ids::kDurationShort)    ? 1
                              : IsChecked(Ids::kDurationMiddle) ? 2
                                                                : 3;
    return {};
}

std::string CCommDlg::CheckMetronomeRhythm() {
    if (!m_settings.metronomeFlag) {
        return {};
    }
    const uint64_t perMinute = m_settings.rhythmType == SaltaroSettings::kRhythmBpm ? 60000 : 1000;
    const uint64_t interval = perMinute / m_settings.rhythmValue;
    const uint64_t duration = m_settings.durations[m_settings.durationType - 1];
    if (interval < 2 * duration) {
        return "メトロノームのリズムが継続時間の倍以下なのでリズムを遅くするか、"
               "継続時間を短くして下さい。";
    }
    return {};
}

std::string CCommDlg::ReadGraphs() {
    for (int g = 0; g < kGraphRows; ++g) {
        if (std::string failure = ReadGraph(g); !failure.empty()) {
            return failure;
        }
    }
    return {};
}

std::string CCommDlg::ReadGraph(int graph) {
    if (!IsChecked(Ids::GraphCheck(graph))) {
        m_settings.graphFlags[graph] = false;
        return {};
    }
    m_settings.graphFlags[graph] = true;
    if (!IsChecked(Ids::GraphManual(graph))) {
        m_settings.graphRangeTypes[graph] = SaltaroSettings::kRangeAutoScale;
        return {};
    }
    m_settings.graphRangeTypes[graph] = SaltaroSettings::kRangeManual;
    const auto lower = CommDlgNumberText::ReadDecimal(Text(Ids::GraphLower(graph)));
    const auto upper = CommDlgNumberText::ReadDecimal(Text(Ids::GraphUpper(graph)));
    if (!lower || !upper || *lower >= *upper) {
        return MetricCatalogue::Info(static_cast<std::size_t>(graph)).title +
               std::string(kGraphRangeMessageSuffix);
    }
    m_settings.graphRangeLowers[graph] = *lower;
    m_settings.graphRangeUppers[graph] = *upper;
    return {};
}

std::string CCommDlg::ReadCurrentValues() {
    if (!IsChecked(Ids::kCurrentValues)) {
        m_settings.showCurrentValues = false;
        return {};
    }
    const int32_t height = Integer(Ids::kCurrentValueFont);
    if (height < 1) {
        return "現在値のフォントサイズが正しくありません。";
    }
    m_settings.showCurrentValues = true;
    m_settings.currentValueFontPoint = height;
    return {};
}

std::string CCommDlg::CheckSomethingShown() {
    const bool anyGraph = std::any_of(m_settings.graphFlags.begin(), m_settings.graphFlags.end(),
                                      [](bool flag) { return flag; });
    if (!anyGraph && !m_settings.showCurrentValues) {
        return "グラフも現在値も表示対象になっていません。";
    }
    return {};
}

std::string CCommDlg::ReadListRows() {
    if (!IsChecked(Ids::kStatistics)) {
        return {};
    }
    if (IsChecked(Ids::kStatisticsType)) {
        m_settings.statisticsType = SaltaroSettings::kListStatistics;
        return {};
    }
    const int32_t rows = Integer(Ids::kListRowCount);
    if (rows < 1) {
        return "計測値情報時の一覧表示数が正しくありません。";
    }
    m_settings.statisticsType = SaltaroSettings::kListMeasured;
    // The setting holds one byte; a larger count means "as many as can be shown".
    m_settings.listRowCount = static_cast<uint8_t>(std::min(rows, 255));
    m_settings.listOrderType = IsChecked(Ids::kAscending) ? SaltaroSettings::kOrderAscending
                                                          : SaltaroSettings::kOrderDescending;
    return {};
}

std::string CCommDlg::ReadSortItem() {
    if (!IsChecked(Ids::kStatistics) || IsChecked(Ids::kStatisticsType)) {
        return {};
    }
    m_settings.listSortFlag = false;
    if (!IsChecked(Ids::kSort)) {
        return {};
    }
    const int entry = static_cast<QComboBox*>(Control(Ids::kSortItem))->currentIndex();
    if (entry < 0) {
        return "計測値情報時のソート項目が選ばれていません。";
    }
    m_settings.listSortFlag = true;
    m_settings.listSortItem = static_cast<uint8_t>(entry + 1);
    return {};
}

std::string CCommDlg::ReadStatisticsFont() {
    if (!IsChecked(Ids::kStatistics)) {
        m_settings.showStatistics = false;
        return {};
    }
    const int32_t height = Integer(Ids::kStatisticsFont);
    if (height < 1) {
        return "統計情報のフォントサイズが正しくありません。";
    }
    m_settings.showStatistics = true;
    m_settings.statisticsFontPoint = height;
    return {};
}

bool CCommDlg::FindDevice() {
    if (!m_finder) {
        return false;
    }
    uint8_t port = m_settings.portNumber;
    uint32_t baudRate = m_settings.baudRate;
    // The search holds the user-interface thread for 0.6 s per candidate port.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found = m_finder(m_settings, port, baudRate);
    QApplication::restoreOverrideCursor();
    if (!found) {
        return false;
    }
    m_settings.portNumber = port;
    m_settings.baudRate = DeviceDiscovery::kProbeBaudRate;
    return true;
}

void CCommDlg::ShowMessage(const std::string& text) {
    if (m_present) {
        m_present(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, kProgramCaption, QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.exec();
}

// ---- keys ---------------------------------------------------------------------------------

namespace {

bool IsClosingKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

// Enter and Escape never close the dialog, whichever control has the focus.
bool CCommDlg::eventFilter(QObject* watched, QEvent* event) {
    if (IsClosingKey(event)) {
        event->accept();
        return event->type() == QEvent::KeyPress;
    }
    return QDialog::eventFilter(watched, event);
}

void CCommDlg::keyPressEvent(QKeyEvent* event) {
    if (IsClosingKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- control access -----------------------------------------------------------------------

bool CCommDlg::IsChecked(int id) const {
    return static_cast<QAbstractButton*>(Control(id))->isChecked();
}

void CCommDlg::SetChecked(int id, bool on) {
    static_cast<QAbstractButton*>(Control(id))->setChecked(on);
}

void CCommDlg::Enable(int id, bool on) {
    Control(id)->setEnabled(on);
}

bool CCommDlg::IsEnabled(int id) const {
    return Control(id)->isEnabled();
}

std::string CCommDlg::Text(int id) const {
    return static_cast<QLineEdit*>(Control(id))->text().toStdString();
}

void CCommDlg::SetText(int id, const std::string& text) {
    static_cast<QLineEdit*>(Control(id))->setText(QString::fromStdString(text));
}

int32_t CCommDlg::Integer(int id) const {
    return CommDlgNumberText::ReadInteger(Text(id));
}
