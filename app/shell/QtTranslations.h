#pragma once

#include <QString>
#include <QTranslator>

// Qt's own texts (standard buttons, file dialogs, context menus) in Japanese, whatever the
// user's locale: the program is Japanese throughout.
class QtTranslations {
public:
    static constexpr const char* kCatalogue = "qtbase_ja";

    // Loads the catalogue from Qt's translation folder and installs it in the application, and
    // makes Japanese the default locale. False (with a note on stderr) when the catalogue is
    // missing; Qt then speaks English and the program runs on.
    bool Install();
    static QString Folder();

private:
    QTranslator m_qtbase;
};
