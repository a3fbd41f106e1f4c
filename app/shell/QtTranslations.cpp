/*
 * Installs Qt's own texts and the program's catalogue for one interface language, and makes that
 * language's locale the default.
 */
#include "app/shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstdio>

QString QtTranslations::QtCatalogue(InterfaceLanguage language) {
    return language == InterfaceLanguage::English ? "qtbase_en" : "qtbase_ja";
}

bool QtTranslations::Install(InterfaceLanguage language) {
    const QLocale locale = language == InterfaceLanguage::English
                               ? QLocale(QLocale::English, QLocale::UnitedStates)
                               : QLocale(QLocale::Japanese, QLocale::Japan);
    // The default locale is set before loading, so it holds even when a catalogue is missing.
    QLocale::setDefault(locale);
    const bool program = m_program.Install(language);
    // Qt composes the file as "qtbase" + "_" + the locale's name, e.g. qtbase_ja.qm.
    if (!m_qtbase.load(locale, "qtbase", "_", Folder())) {
        std::fprintf(stderr, "SaltaroQm: %s.qm not found in %s (package qt6-translations-l10n)\n",
                     QtCatalogue(language).toLocal8Bit().constData(),
                     Folder().toLocal8Bit().constData());
        return false;
    }
    // True only when Qt's catalogue is installed and the program's catalogue also loaded.
    return QCoreApplication::installTranslator(&m_qtbase) && program;
}

QString QtTranslations::Folder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
