/*
 * Asks for the settings a team session starts with: a folder and a roster file, each with a browse
 * button, the trials per athlete and an optional group. The fields start from a proposed Choice,
 * and Chosen reads them back trimmed, mapping the everyone entry of the group list to an empty
 * group.
 */
#include "ui/CSessionStartDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "app/model/ProgramCaption.h"
#include "app/model/TeamSession.h"

namespace {

// The first group entry, standing for no group; Chosen compares the group text against its
// translation.
constexpr const char* kEveryone = QT_TRANSLATE_NOOP("CSessionStartDlg", "（全員）");

// The edit is stretched beside its browse button; the click is connected with parent as the
// context object, so the browse action is dropped with the dialog.
QWidget* WithBrowseButton(QLineEdit* edit, QWidget* parent, const std::function<void()>& browse) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    auto* button = new QPushButton(CSessionStartDlg::tr("参照..."), row);
    // Without this a focused browse button would become the dialog's default and take the Enter
    // key meant for OK.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, browse);
    layout->addWidget(button);
    return row;
}

}  // namespace

CSessionStartDlg::CSessionStartDlg(const Choice& proposed, const QStringList& groups,
                                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("セッションの開始"));
    setObjectName("SessionStartDialog");
    auto* form = new QFormLayout(this);
    m_folder = new QLineEdit(proposed.folder, this);
    m_folder->setObjectName("SessionFolder");
    m_folder->setMinimumWidth(360);
    form->addRow(tr("セッションのフォルダ："), WithBrowseButton(m_folder, this, [this] {
                     // A cancelled file dialog returns an empty text, which leaves the field as it
                     // was.
                     const QString folder = QFileDialog::getExistingDirectory(
                         this, tr("セッションのフォルダ"), m_folder->text());
                     if (!folder.isEmpty()) {
                         m_folder->setText(folder);
                     }
                 }));
    m_roster = new QLineEdit(proposed.rosterFile, this);
    m_roster->setObjectName("SessionRoster");
    form->addRow(tr("名簿："), WithBrowseButton(m_roster, this, [this] {
                     const QString file = QFileDialog::getOpenFileName(
                         this, tr("名簿の読み込み"), m_roster->text(),
                         tr("csvファイル (*.csv);;全てのファイル (*)"));
                     if (!file.isEmpty()) {
                         m_roster->setText(file);
                     }
                 }));
    m_trials = new QSpinBox(this);
    m_trials->setObjectName("SessionTrials");
    // A proposed count outside 1..kMaxTrialsPerAthlete is clamped by the spin box.
    m_trials->setRange(1, TeamSession::kMaxTrialsPerAthlete);
    m_trials->setValue(proposed.trialsPerAthlete);
    form->addRow(tr("選手ごとの試技数："), m_trials);
    m_group = new QComboBox(this);
    m_group->setObjectName("SessionGroup");
    // Editable, so a group that is not in the list can be typed.
    m_group->setEditable(true);
    m_group->addItem(tr(kEveryone));
    m_group->addItems(groups);
    // An empty proposed group shows the everyone entry.
    m_group->setCurrentText(proposed.group.isEmpty() ? tr(kEveryone) : proposed.group);
    form->addRow(tr("グループ："), m_group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

CSessionStartDlg::Choice CSessionStartDlg::Chosen() const {
    Choice choice;
    choice.folder = m_folder->text().trimmed();
    choice.rosterFile = m_roster->text().trimmed();
    choice.trialsPerAthlete = m_trials->value();
    const QString group = m_group->currentText().trimmed();
    // The everyone entry becomes an empty group; a typed text equal to it does too.
    choice.group = group == tr(kEveryone) ? QString() : group;
    return choice;
}
