/*
 * Builds the fixed-size version dialog, with the application icon, the version text and an OK
 * button. Positions and sizes are given in dialog units and turned into pixels for the dialog's
 * own font.
 */
#include "app/shell/CAboutDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "ui/CommDlgUnits.h"
#include "ui/ViewFont.h"

namespace {

constexpr const char* kFontFace = "MS UI Gothic";
constexpr int kFontCharHeight = 12;  // 9 points at 96 dots per inch
constexpr int kIconPixels = 32;

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr(kCaption));
    setFont(ViewFont::ForCharHeight(QString::fromUtf8(kFontFace), kFontCharHeight));
    const CommDlgUnits units = CommDlgUnits::FromFont(font());
    // Units come from the font set just above, so setFont must come before this line.
    setFixedSize(units.ToPixelsX(170), units.ToPixelsY(62));

    auto* icon = new QLabel(this);
    icon->setObjectName("128");
    icon->setPixmap(QApplication::windowIcon().pixmap(kIconPixels, kIconPixels));
    // Only the top-left corner is taken from dialog units; the icon itself stays 32 by 32 pixels.
    icon->setGeometry(
        QRect(units.ToPixels(14, 14, 0, 0).topLeft(), QSize(kIconPixels, kIconPixels)));

    auto* text = new QLabel(QString::fromUtf8(kVersionText), this);
    text->setGeometry(units.ToPixels(42, 14, 114, 8));

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    // As the default button, OK also accepts the dialog on Enter.
    ok->setDefault(true);
    ok->setGeometry(units.ToPixels(113, 41, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
