/*
 * Builds the conditions dialog from CommDlgControlTable, placing each widget in dialog units
 * derived from the dialog's font and keeping it in m_controls under its id. The dialog edits
 * m_settings, its own copy: OnInitDialog fills the controls through CommDlgBindings, and OnOK
 * reads them back, validates them and then runs the DeviceFinder with the new line settings. Only
 * when both steps succeed does the dialog accept, and only then does Run copy the settings into
 * the document. The typed accessors cast the widget under an id to the kind the table gives it,
 * and Enter and Escape are swallowed so the dialog closes only through its buttons.
 */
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

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/ProgramCaption.h"
#include "app/model/Roster.h"
#include "device/DeviceDiscovery.h"
#include "ui/CommDlgControlTable.h"
#include "ui/CommDlgNumberText.h"
#include "ui/CommDlgUnits.h"
#include "ui/ViewFont.h"

namespace {

using Ids = CommDlgControlTable;

// 8 points at the 96 dots per inch the dialog units were laid out for.
constexpr int kFontCharHeight = 11;

}  // namespace

// The font is set before CreateControls because the dialog units that size every control are
// measured from it; the radio groups and click rules need the widgets in m_controls, and
// OnInitDialog needs all of them.
CCommDlg::CCommDlg(const SaltaroSettings& settings, DeviceFinder finder, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_finder(std::move(finder)) {
    setWindowTitle(QString::fromStdString(UserText("CommDlgControlTable", Ids::kCaption)));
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
    // The finder keeps a reference to device, so the link must outlive every dialog using it; each
    // call builds a new DeviceDiscovery from the parity, data and stop bits being edited.
    return [&device](const SaltaroSettings& line, uint8_t& port, uint32_t& baudRate) {
        DeviceDiscovery discovery(device,
                                  ProbeLineSettings{line.parity, line.dataBits, line.stopBits});
        return discovery.FindDevice(port, baudRate);
    };
}

bool CCommDlg::Run(CSaltaroQmDoc& document, IDeviceLink& device, QWidget* parent) {
    // The document changes only when exec returns Accepted, so Cancel or closing the window leaves
    // its settings as they were.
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
    // Dropping any earlier handler first lets SetRoster be called again, or with null, without two
    // handlers firing; a null or empty roster leaves the number field with no effect on the
    // others.
    disconnect(number, &QLineEdit::textEdited, this, nullptr);
    if (roster == nullptr || roster->Empty()) {
        return;
    }
    connect(number, &QLineEdit::textEdited, this, [this, roster](const QString& text) {
        const Roster::Athlete* athlete =
            roster->Find(CommDlgNumberText::ReadInteger(text.toStdString()));
        // A number not on the roster leaves name and weight as the user typed them.
        if (athlete != nullptr) {
            SetText(Ids::kSubjectName, athlete->name);
            SetText(Ids::kWeight, CommDlgBindings::Fixed2(athlete->weight));
        }
    });
}

// Null for an id the table gave no widget; the accessors below use the result unchecked, so they
// need ids that exist.
QWidget* CCommDlg::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// ---- construction -------------------------------------------------------------------------

void CCommDlg::CreateControls() {
    const CommDlgUnits units = CommDlgUnits::FromFont(font());
    // The size is fixed in dialog units, so it follows the font set in the constructor.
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
        // Controls with a negative id are created and placed, but get no object name, no key
        // filter and no entry in m_controls.
        if (control.id >= 0) {
            widget->setObjectName(QString::number(control.id));
            // The dialog filters each kept control's events so that eventFilter sees Enter and
            // Escape before the control does.
            widget->installEventFilter(this);
            m_controls[control.id] = widget;
        }
    }
}

QWidget* CCommDlg::CreateControl(const CommDlgControl& control) {
    // Labels leave the switch and become the QLabel at the end.
    const QString text = QString::fromStdString(Ids::ShownText(control));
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
            // lower() puts the frame beneath the controls created before it, so the controls it
            // encloses stay visible and clickable.
            box->lower();
            return box;
        }
        case CommDlgControl::Kind::kButton: {
            auto* button = new QPushButton(text, this);
            button->setDefault(control.isDefault);
            // With auto-default off, a focused button does not become the one Enter would press.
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
            // A zero in a group's list adds no button.
            if (id != 0) {
                buttons->addButton(static_cast<QAbstractButton*>(Control(id)));
            }
        }
    }
}

void CCommDlg::ConnectRules() {
    // Any click may change which fields are enabled.
    for (const auto& [id, widget] : m_controls) {
        // Only checkable buttons re-run the enabling rules; OK and Cancel get their own handlers
        // below.
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && button->isCheckable()) {
            connect(button, &QAbstractButton::clicked, this, [this] { ApplyEnabling(); });
        }
    }
    const auto onClick = [this](int id, auto action) {
        connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
                action);
    };
    onClick(Ids::kOk, [this] { OnOK(); });
    onClick(Ids::kCancel, [this] { reject(); });
}

void CCommDlg::ApplyEnabling() {
    // CommDlgBindings decides which ids are enabled; this lambda only applies each decision, so
    // every id it names must be in m_controls.
    CommDlgBindings::ApplyEnabling(*this, [this](int id, bool on) { Control(id)->setEnabled(on); });
}

void CCommDlg::OnInitDialog() {
    CommDlgBindings::ShowAll(m_settings, *this);
    ApplyEnabling();
}

void CCommDlg::OnOK() {
    // TakeAll reads the controls into m_settings and returns a message, which is empty when every
    // input is valid; the port search runs only after that, with the line settings just taken.
    if (const std::string failure = CommDlgBindings::TakeAll(m_settings, *this); !failure.empty()) {
        ShowMessage(failure);
        return;
    }
    if (!FindDevice()) {
        ShowMessage(tr(kNoDeviceMessage).toStdString());
        return;
    }
    accept();
}

bool CCommDlg::FindDevice() {
    if (!m_finder) {
        return false;
    }
    // port and baudRate go to the finder holding the current settings; they are written back only
    // when it succeeds.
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
    // The baud rate stored is DeviceDiscovery's probe rate, not the value the finder wrote into
    // baudRate.
    m_settings.baudRate = DeviceDiscovery::kProbeBaudRate;
    return true;
}

void CCommDlg::ShowMessage(const std::string& text) {
    // A presenter set through SetMessagePresenter replaces the modal box, so the text arrives
    // without a blocking window.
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
    // ShortcutOverride is caught as well as KeyPress, so that no shortcut takes the key before the
    // press arrives.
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
        // The accepted ShortcutOverride is passed on, which keeps the key from being used as a
        // shortcut; the KeyPress itself stops here, so neither the control nor the default button
        // acts on it.
        return event->type() == QEvent::KeyPress;
    }
    return QDialog::eventFilter(watched, event);
}

void CCommDlg::keyPressEvent(QKeyEvent* event) {
    // Handles the keys that reach the dialog itself; QDialog's handler would accept on Enter and
    // reject on Escape.
    if (IsClosingKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- control access -----------------------------------------------------------------------

bool CCommDlg::IsChecked(int id) const {
    // The static_cast does not check the widget's type: the id must name a check box or a radio
    // button.
    return static_cast<QAbstractButton*>(Control(id))->isChecked();
}

void CCommDlg::SetChecked(int id, bool on) {
    static_cast<QAbstractButton*>(Control(id))->setChecked(on);
}

std::string CCommDlg::Text(int id) const {
    return static_cast<QLineEdit*>(Control(id))->text().toStdString();
}

void CCommDlg::SetText(int id, const std::string& text) {
    static_cast<QLineEdit*>(Control(id))->setText(QString::fromStdString(text));
}

int CCommDlg::ListIndex(int id) const {
    return static_cast<QComboBox*>(Control(id))->currentIndex();
}

void CCommDlg::SetList(int id, const std::vector<std::string>& entries, int index) {
    auto* combo = static_cast<QComboBox*>(Control(id));
    // Clearing first makes SetList replace the entries instead of adding to them.
    combo->clear();
    for (const std::string& entry : entries) {
        combo->addItem(QString::fromStdString(entry));
    }
    combo->setCurrentIndex(index);
}
