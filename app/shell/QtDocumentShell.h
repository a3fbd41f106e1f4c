#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/model/IDocumentShell.h"
#include "app/shell/FrameworkProfile.h"
#include "measurement/IFileNotice.h"

// The document's message boxes and file dialogs as Qt shows them, captioned kProgramCaption and
// centred on the main window once there is one. Icons: error or warning as asked, question for
// Yes/No; file dialogs are Qt's own (not the desktop's), titled exactly as requested, and open in
// the folder their kind of file used last (kept in the profile, when one is given).
// It also shows the text files' file-system failures ("Disk full." ...) in a warning box, the
// original framework's box for them.
class QtDocumentShell : public IDocumentShell, public IFileNotice {
public:
    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetProfile(FrameworkProfile* profile) { m_profile = profile; }

    void ShowMessage(const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& text) override;
    bool ChooseFile(const FileDialogRequest& request, std::string& path) override;
    void ShowFileFailure(const std::string& fileName, const std::string& text) override;

    // "name|pattern|..." pairs as Qt name filters: "csvファイル (*.csv)" stays as it is, a name
    // without its pattern gets it in brackets, and ";" between patterns becomes a blank.
    static QStringList NameFilters(const FileDialogRequest& request);
    // The program's "\r\n" line breaks as Qt's.
    static QString BoxText(const std::string& text);

private:
    // The request's own folder, else the one its kind used last; empty for the start folder.
    QString StartFolder(const FileDialogRequest& request) const;

    QPointer<QWidget> m_parent;
    FrameworkProfile* m_profile = nullptr;
};
