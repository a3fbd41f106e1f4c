#pragma once

#include <QByteArray>
#include <QSettings>

#include <optional>

#include "app/language/InterfaceLanguage.h"
#include "app/model/FileDialogRequest.h"
#include "measurement/TrialScoreRule.h"

// The window framework's own per-user profile: window placement, toolbar layout, the visual
// style number, the history window's folder, the folder each kind of file dialog used last, the
// rule trials are scored by, the roster and the session folder. The settings of the measurement
// live in the settings file, not here. The interface language chosen in the menu is here too.
class FrameworkProfile {
public:
    static constexpr const char* kProfileKey =
        "アプリケーション ウィザードで生成されたローカル アプリケーション";
    static constexpr const char* kApplication = "SaltaroQm";

    FrameworkProfile();

    // "ApplicationLook": the visual style number, 214 when none is recorded.
    int ApplicationLook() const;
    void SetApplicationLook(int look);

    QByteArray WindowGeometry() const;
    QByteArray ToolBarState() const;
    void SaveWindow(const QByteArray& geometry, const QByteArray& toolBarState);

    // The folder the history window reads; empty until one was chosen.
    QString HistoryFolder() const;
    void SetHistoryFolder(const QString& folder);

    // The scoring rule; a value missing or out of range reads as its default.
    TrialScoreRule ScoreRule() const;
    void SetScoreRule(const TrialScoreRule& rule);
    // The roster file in use and the last session folder; empty until chosen.
    QString RosterFile() const;
    void SetRosterFile(const QString& path);
    QString SessionFolder() const;
    void SetSessionFolder(const QString& folder);
    // The folder the last file of this kind was chosen in; empty until one was.
    QString LastFolder(FileDialogRequest::Kind kind) const;
    void SetLastFolder(FileDialogRequest::Kind kind, const QString& folder);

    // The language chosen in the menu, for the starts after it; nothing until one was chosen.
    std::optional<InterfaceLanguage> Language() const;
    void SetLanguage(InterfaceLanguage language);

    // Where the profile lives (for tests and the README).
    QString FileName() const { return m_settings.fileName(); }

private:
    QSettings m_settings;
};
