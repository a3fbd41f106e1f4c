#pragma once

#include <QCommandLineOption>
#include <QObject>
#include <optional>

#include "app/language/InterfaceLanguage.h"

class FrameworkProfile;
class QMenuBar;
class QWidget;

// The interface language of this start (--lang, then the menu's choice in the profile, then the
// locale) and the menu View → Language, which remembers a choice for the next start.
class LanguageMenu : public QObject {
    Q_OBJECT
public:
    static QCommandLineOption Option();
    // The --lang value of this start; false for a value that is not "ja" or "en".
    static bool TakeOption(const QString& value);
    static InterfaceLanguage ForThisStart(const FrameworkProfile& profile);

    // Adds the View menu before the last menu of bar (Help).
    static void AddTo(QMenuBar& bar, FrameworkProfile& profile, QWidget& window);

private:
    static std::optional<InterfaceLanguage> s_option;
};
