#pragma once

#include <string>
#include <vector>

#include "app/IDocumentShell.h"

// The document's window services for tests: records messages, answers Yes, and "chooses" the
// result file path it is given.
class RecordingDocumentShell : public IDocumentShell {
public:
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answerYes;
    }
    bool ChooseFile(const FileDialogRequest&, std::string& path) override {
        path = chosenPath;
        return !chosenPath.empty();
    }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answerYes = true;
    std::string chosenPath;
};
