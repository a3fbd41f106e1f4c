#include "app/shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstdio>

bool QtTranslations::Install() {
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    if (!m_qtbase.load(japanese, "qtbase", "_", Folder())) {
        std::fprintf(stderr, "SaltaroQm: %s.qm not found in %s (package qt6-translations-l10n)\n",
                     kCatalogue, Folder().toLocal8Bit().constData());
        return false;
    }
    return QCoreApplication::installTranslator(&m_qtbase);
}

QString QtTranslations::Folder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
