#pragma once

#include <QTranslator>
#include <string>

#include "app/language/InterfaceLanguage.h"

// The program's compiled English catalogue (built into the program from
// resources/translations/saltaroqm_en.ts). Installed, it translates the Qt code's tr() texts
// and, through UserText, the toolkit-free code's. Japanese installs nothing: the texts in the
// code are Japanese.
class ProgramCatalogue {
public:
    static constexpr const char* kResource = ":/translations/saltaroqm_en.qm";

    ProgramCatalogue() = default;
    ProgramCatalogue(const ProgramCatalogue&) = delete;
    ProgramCatalogue& operator=(const ProgramCatalogue&) = delete;
    ~ProgramCatalogue();

    // Loads the catalogue of the language and makes it the one UserText reads; into a running
    // application as well when there is one. False (with a note on stderr) when the catalogue
    // cannot be read; the program then speaks Japanese.
    bool Install(InterfaceLanguage language);

private:
    static std::string Translate(const char* context, const char* source);

    QTranslator m_translator;
    bool m_installed = false;
};
