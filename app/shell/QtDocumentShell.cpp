/*
 * Shows the document's message boxes and file dialogs with Qt. Boxes and dialogs are parented to
 * m_parent, a QPointer that turns null when that widget is destroyed. ChooseFile opens in the
 * folder StartFolder gives and records the chosen file's folder in the profile for that request
 * kind, so the next dialog of the kind opens there. Without a profile, both the lookup and the
 * recording are skipped. Static helpers turn the program's filter strings and line breaks into
 * Qt's.
 */
#include "app/shell/QtDocumentShell.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/model/ProgramCaption.h"
#include "app/shell/FileDialogListModel.h"

void QtDocumentShell::ShowMessage(const std::string& text, Icon icon) {
    // kError shows Critical; every other icon shows Warning.
    const QMessageBox::Icon boxIcon =
        icon == Icon::kError ? QMessageBox::Critical : QMessageBox::Warning;
    QMessageBox box(boxIcon, kProgramCaption, BoxText(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtDocumentShell::AskYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, kProgramCaption, BoxText(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    // Yes is the default, so Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool QtDocumentShell::ChooseFile(const FileDialogRequest& request, std::string& path) {
    const bool saving = request.mode == FileDialogRequest::Mode::kSave;
    QFileDialog dialog(m_parent, QString::fromStdString(request.title));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet, in either mode.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog speaks the program's Japanese; a desktop's native one speaks the locale's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the proxy model's parent and owns it.
    dialog.setProxyModel(new FileDialogListModel(&dialog));
    dialog.setNameFilters(NameFilters(request));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    // Overwriting is confirmed only when saving and only when the request asks for it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(saving && request.confirmOverwrite));
    if (const QString folder = StartFolder(request); !folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    if (!request.initialName.empty()) {
        // Only the file-name part is preselected; its folder comes from StartFolder.
        dialog.selectFile(QFileInfo(QString::fromStdString(request.initialName)).fileName());
    }
    // Cancel or an empty selection returns false and leaves path as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    const QString chosen = dialog.selectedFiles().front();
    if (m_profile != nullptr) {
        m_profile->SetLastFolder(request.kind, QFileInfo(chosen).absolutePath());
    }
    path = chosen.toStdString();
    return true;
}

QString QtDocumentShell::StartFolder(const FileDialogRequest& request) const {
    const QString initial = QString::fromStdString(request.initialName);
    // A name with a '/' gives its own folder, which wins over the remembered one: "/data/run1.csv"
    // starts in "/data". A bare "run1.csv" falls through to the last folder of its kind.
    if (initial.contains('/')) {
        return QFileInfo(initial).absolutePath();
    }
    const QString last = m_profile != nullptr ? m_profile->LastFolder(request.kind) : QString();
    // A folder removed since is no start: the dialog would open somewhere unrelated.
    return !last.isEmpty() && QDir(last).exists() ? last : QString();
}

// The file name is not shown; the text alone appears as a warning.
void QtDocumentShell::ShowFileFailure(const std::string& /*fileName*/, const std::string& text) {
    ShowMessage(text, Icon::kWarning);
}

QStringList QtDocumentShell::NameFilters(const FileDialogRequest& request) {
    QStringList filters;
    for (const auto& [name, pattern] : request.FilterPairs()) {
        QString patterns = QString::fromStdString(pattern);
        patterns.replace(';', ' ');
        const QString qName = QString::fromStdString(name);
        // A name "csvファイル" with the pattern "*.csv;*.txt" becomes "csvファイル (*.csv *.txt)".
        filters << (qName.contains('(') ? qName : qName + " (" + patterns + ")");
    }
    return filters;
}

QString QtDocumentShell::BoxText(const std::string& text) {
    QString boxText = QString::fromStdString(text);
    // Only CR LF pairs are converted; a lone "\r" stays.
    boxText.replace("\r\n", "\n");
    return boxText;
}
