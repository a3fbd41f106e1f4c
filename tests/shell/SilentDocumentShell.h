#pragma once

#include <string>
#include <vector>

#include "app/IDocumentShell.h"

// The document's window services without boxes: records messages and questions and answers as
// told; file choices are cancelled.
class SilentDocumentShell : public IDocumentShell {
public:
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answerYes;
    }
    bool ChooseFile(const FileDialogRequest&, std::string&) override { return false; }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answerYes = false;
};
