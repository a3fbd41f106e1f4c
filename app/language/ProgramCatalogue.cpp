/*
 * Installs the English catalogue for both Qt and UserText, and the destructor takes both back out;
 * Japanese installs nothing and returns true.
 */
#include "app/language/ProgramCatalogue.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>

#include "platform/UserText.h"

namespace {
// The one catalogue UserText reads; a program installs one at its start.
std::atomic<const QTranslator*> installedCatalogue{nullptr};
}  // namespace

ProgramCatalogue::~ProgramCatalogue() {
    if (m_installed) {
        SetUserTextTranslator(nullptr);
        installedCatalogue.store(nullptr);
        // Qt's translator is touched only while an application object exists.
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::removeTranslator(&m_translator);
        }
    }
}

bool ProgramCatalogue::Install(InterfaceLanguage language) {
    if (language == InterfaceLanguage::Japanese) {
        return true;
    }
    Q_INIT_RESOURCE(saltaro_catalogue);
    // A catalogue that cannot be loaded leaves nothing installed and returns false.
    if (!m_translator.load(QString::fromUtf8(kResource))) {
        std::fprintf(stderr, "SaltaroQm: the English catalogue %s could not be read\n", kResource);
        return false;
    }
    // The pointer is stored before Translate is hooked in, so the first lookup finds the
    // catalogue.
    installedCatalogue.store(&m_translator);
    SetUserTextTranslator(&ProgramCatalogue::Translate);
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::installTranslator(&m_translator);
    }
    m_installed = true;
    return true;
}

std::string ProgramCatalogue::Translate(const char* context, const char* source) {
    const QTranslator* catalogue = installedCatalogue.load();
    if (catalogue != nullptr) {
        const QString text = catalogue->translate(context, source);
        // Falls back to the source text when no catalogue is installed or its translation is
        // empty.
        if (!text.isEmpty()) {
            return text.toStdString();
        }
    }
    return source;
}
