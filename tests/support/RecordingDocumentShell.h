#pragma once

#include <string>
#include <vector>

#include "app/model/FileDialogRequest.h"
#include "app/model/IDocumentShell.h"

// The document's window services for tests: records every message (text and icon) and question,
// answers questions with answerYes and file dialogs with chosenPath; a dialog is cancelled when
// chooseFile is false or no path is set.
class RecordingDocumentShell : public IDocumentShell {
public:
    enum class Answer { kYes, kNo };

    explicit RecordingDocumentShell(Answer answer = Answer::kYes)
        : answerYes(answer == Answer::kYes) {}

    void ShowMessage(const std::string& text, Icon icon) override {
        messages.push_back(text);
        icons.push_back(icon);
    }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answerYes;
    }
    bool ChooseFile(const FileDialogRequest& request, std::string& path) override {
        fileRequests.push_back(request);
        if (!chooseFile || chosenPath.empty()) {
            return false;
        }
        path = chosenPath;
        return true;
    }

    std::vector<std::string> messages;
    std::vector<Icon> icons;  // the icon of each message, in the same order
    std::vector<std::string> questions;
    std::vector<FileDialogRequest> fileRequests;
    bool answerYes = true;
    bool chooseFile = true;  // false: the user cancels every file dialog
    std::string chosenPath;
};
