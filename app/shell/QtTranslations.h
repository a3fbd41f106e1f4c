#pragma once

#include <QString>
#include <QTranslator>

#include "app/language/InterfaceLanguage.h"
#include "app/language/ProgramCatalogue.h"

// The interface language of this start: Qt's own texts (standard buttons, file dialogs, context
// menus) in that language whatever the user's locale, and the program's catalogue for English.
class QtTranslations {
public:
    // Qt's catalogue of the language, e.g. "qtbase_ja".
    static QString QtCatalogue(InterfaceLanguage language);

    // Loads Qt's catalogue from Qt's translation folder and the program's, installs them in the
    // application, and makes the language's locale the default. False (with a note on stderr)
    // when a catalogue is missing; Qt then speaks English and the program runs on.
    bool Install(InterfaceLanguage language = InterfaceLanguage::Japanese);
    static QString Folder();

private:
    QTranslator m_qtbase;
    ProgramCatalogue m_program;
};
