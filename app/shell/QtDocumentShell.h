#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/model/IDocumentShell.h"
#include "measurement/IFileNotice.h"

// The document's message boxes and file dialogs as Qt shows them, captioned kProgramCaption and
// centred on the main window once there is one. Icons: error or warning as asked, question for
// Yes/No; file dialogs are Qt's own (not the desktop's), titled exactly as requested.
// It also shows the text files' file-system failures ("Disk full." ...) in a warning box, the
// original framework's box for them.
class QtDocumentShell : public IDocumentShell, public IFileNotice {
public:
    void SetParent(QWidget* parent) { m_parent = parent; }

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
    QPointer<QWidget> m_parent;
};
