#pragma once

#include <QDialog>

#include "SaltaroVersion.h"

// The version box "バージョン情報 SaltaroQm": icon, "Brindell, Version <project version>" and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kCaption =
        QT_TRANSLATE_NOOP("CAboutDlg", "バージョン情報 SaltaroQm");
    static constexpr const char* kVersionText = "Brindell, Version " SALTARO_VERSION;

    explicit CAboutDlg(QWidget* parent = nullptr);
};
