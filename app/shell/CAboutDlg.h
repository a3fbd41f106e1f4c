#pragma once

#include <QDialog>

// The version box "バージョン情報 SaltaroQm": icon, "Brindell, Version 1.15" and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kCaption = "バージョン情報 SaltaroQm";
    static constexpr const char* kVersionText = "Brindell, Version 1.15";

    explicit CAboutDlg(QWidget* parent = nullptr);
};
