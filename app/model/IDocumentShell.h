#pragma once

#include <string>

#include "app/model/FileDialogRequest.h"

// The window services the document uses: message boxes captioned with the application title and
// the file-selection dialog. The Qt shell implements it; tests and the command line implement it
// without a toolkit. Called on the user-interface thread.
class IDocumentShell {
public:
    enum class Icon { kWarning, kError };

    virtual ~IDocumentShell() = default;

    // A message box with an OK button and the icon given: error where the document names it,
    // warning for the plain boxes (the original framework's icon for an OK box that names
    // none). Texts may hold "\r\n" line breaks.
    virtual void ShowMessage(const std::string& text, Icon icon) = 0;
    // A Yes/No question (question icon); true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Runs the dialog modally; true with the chosen full path on OK, false on Cancel.
    virtual bool ChooseFile(const FileDialogRequest& request, std::string& path) = 0;
};
