/*
 * Decides the interface language of a start and offers the View → Language menu that changes it
 * for the next start. TakeOption stores the --lang value in s_option. ForThisStart combines that
 * value with the profile's saved choice and the environment, so TakeOption has to run first. AddTo
 * builds the menu with the running language checked. A choice is written to the profile at once,
 * and a note says that it takes effect at the next start.
 */
#include "app/shell/LanguageMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <cstdlib>

#include "app/model/ProgramCaption.h"
#include "app/shell/FrameworkProfile.h"

// Stays empty until TakeOption sees a valid value.
std::optional<InterfaceLanguage> LanguageMenu::s_option;

QCommandLineOption LanguageMenu::Option() {
    return QCommandLineOption("lang",
                              "The interface language: ja (Japanese) or en (English). Without "
                              "it, the language chosen in View > Language, else the locale.",
                              "ja|en");
}

// An unknown value returns false and also clears any value taken earlier.
bool LanguageMenu::TakeOption(const QString& value) {
    s_option = InterfaceLanguageChoice::FromName(value.toStdString());
    return s_option.has_value();
}

InterfaceLanguage LanguageMenu::ForThisStart(const FrameworkProfile& profile) {
    return InterfaceLanguageChoice::Decide(s_option, profile.Language(),
                                           [](const char* name) { return std::getenv(name); });
}

void LanguageMenu::AddTo(QMenuBar& bar, FrameworkProfile& profile, QWidget& window) {
    const QList<QAction*> menus = bar.actions();
    auto* view = new QMenu(tr("表示(&V)"), &bar);
    view->setObjectName("ViewMenu");
    // The menu goes before the last existing action; on an empty bar, nullptr appends it.
    bar.insertMenu(menus.isEmpty() ? nullptr : menus.back(), view);
    QMenu* languages = view->addMenu(tr("言語(&L)"));
    languages->setObjectName("LanguageMenu");
    // The group makes the language checks exclusive, so one language at a time is ticked.
    auto* group = new QActionGroup(languages);
    const InterfaceLanguage current = ForThisStart(profile);
    // Each language by its own name, so a user who cannot read the other finds his.
    for (const auto& [language, name] : {std::pair{InterfaceLanguage::Japanese, "日本語"},
                                         std::pair{InterfaceLanguage::English, "English"}}) {
        QAction* action = languages->addAction(QString::fromUtf8(name));
        action->setObjectName(QString("Language_") + InterfaceLanguageChoice::Name(language));
        action->setCheckable(true);
        action->setChecked(language == current);
        group->addAction(action);
        // current is the language this start runs in and is captured by value. Choosing it again
        // after another choice saves it but shows no note. profile and window are captured by
        // reference and must outlive the actions. window is the connection context, so the slot
        // goes with it.
        QObject::connect(action, &QAction::triggered, &window,
                         [&profile, &window, language = language, current] {
                             profile.SetLanguage(language);
                             if (language != current) {
                                 QMessageBox::information(
                                     &window, QString::fromUtf8(kProgramCaption),
                                     tr("言語は次回の起動から切り替わります。"));
                             }
                         });
    }
}
