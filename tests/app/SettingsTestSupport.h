#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/IDocumentShell.h"
#include "app/IDocumentView.h"
#include "measurement/JumpStatistics.h"

// A private configuration folder for one test: XDG_CONFIG_HOME and HOME point into a fresh
// temporary folder, so nothing touches the real ~/.config. Restores both on destruction.
class TempConfigHome {
public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    const std::string& Root() const { return m_root; }
    std::string ConfigHome() const { return m_root + "/config"; }
    std::string SettingsFolder() const { return ConfigHome() + "/Veltrax/Saltaro/"; }
    std::string SettingsPath() const { return SettingsFolder() + "Saltaro.ini"; }

private:
    std::string m_root;
    std::string m_savedXdg;
    std::string m_savedHome;
    bool m_hadXdg = false;
    bool m_hadHome = false;
};

// Records what the document shows and answers its questions and file dialogs as told.
class FakeDocumentShell : public IDocumentShell {
public:
    struct Message {
        std::string text;
        Icon icon;
    };

    void ShowMessage(const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& text) override;
    bool ChooseFile(const FileDialogRequest& request, std::string& path) override;

    std::vector<Message> messages;
    std::vector<std::string> questions;
    std::vector<FileDialogRequest> fileRequests;
    bool answerYes = true;
    bool chooseFile = true;  // false: the user cancels
    std::string chosenPath;
};

class FakeDocumentView : public IDocumentView {
public:
    JumpStatisticsSet& Statistics() override { return statistics; }
    void Relayout(bool erase) override { relayouts.push_back(erase); }
    bool IsMeasurementRunning() const override { return measurementRunning; }
    bool AutoScaleUpdate(bool force) override {
        autoScaleUpdates.push_back(force);
        return false;
    }

    JumpStatisticsSet statistics{};
    std::vector<bool> relayouts;
    std::vector<bool> autoScaleUpdates;
    bool measurementRunning = false;
};

// UTF-8 -> CP932 through glibc iconv directly, as an oracle independent of the program's codec.
std::string ToCp932(const std::string& utf8);
// Lines joined with CR LF after each, converted to CP932: the bytes of a file as written.
std::string FileBytes(const std::vector<std::string>& utf8Lines);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
