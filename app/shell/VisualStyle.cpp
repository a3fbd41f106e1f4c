/*
 * Maps a look number to a Qt style and a palette, then applies both. Normalize folds any unknown
 * number to the default, and StyleName picks the style. Palette tints the style's standard palette
 * for the four highest numbers. Apply combines the two and remembers the style Qt started with, so
 * the native look can return to it after another style was set.
 */
#include "app/shell/VisualStyle.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>

namespace {

// One tint per look: the window and button backgrounds, and one text colour for both.
struct Tint {
    QColor window;
    QColor button;
    QColor text;
};

// Office 2007 blue, black, silver and aqua (215 to 218).
const Tint kOffice2007Tints[4] = {
    {QColor(0xDC, 0xE7, 0xF5), QColor(0xC4, 0xD7, 0xEE), Qt::black},
    {QColor(0x3A, 0x3A, 0x3A), QColor(0x50, 0x50, 0x50), QColor(0xF0, 0xF0, 0xF0)},
    {QColor(0xE8, 0xEA, 0xEE), QColor(0xD5, 0xD9, 0xE0), Qt::black},
    {QColor(0xDB, 0xEF, 0xF1), QColor(0xBF, 0xE2, 0xE6), Qt::black},
};

// Holds the style in use at the first Apply. It is filled only once, so later calls still know the
// start-up style.
QString& NativeStyleName() {
    static QString name;
    return name;
}

}  // namespace

int VisualStyle::Normalize(int look) {
    return look >= kFirstLook && look <= kLastLook ? look : kDefaultLook;
}

QString VisualStyle::StyleName(int look, const QString& nativeStyle) {
    switch (Normalize(look)) {
        case kFirstLook:
            return "Windows";
        case kNativeLook:
            return nativeStyle;
        default:
            return "Fusion";
    }
}

QPalette VisualStyle::Palette(int look, const QPalette& standard) {
    look = Normalize(look);
    // Looks 210 to 214 keep the style's standard palette unchanged.
    if (look < 215) {
        return standard;
    }
    // Look 215 gives index 0 and 218 gives index 3. Normalize keeps the look at 218 or below.
    const Tint& tint = kOffice2007Tints[look - 215];
    QPalette palette = standard;
    palette.setColor(QPalette::Window, tint.window);
    palette.setColor(QPalette::Button, tint.button);
    palette.setColor(QPalette::WindowText, tint.text);
    palette.setColor(QPalette::ButtonText, tint.text);
    return palette;
}

void VisualStyle::Apply(int look) {
    if (NativeStyleName().isEmpty()) {
        NativeStyleName() = QApplication::style()->name();
    }
    QStyle* style = QStyleFactory::create(StyleName(look, NativeStyleName()));
    if (style == nullptr) {
        return;  // the style is not installed: keep the one in use
    }
    QApplication::setStyle(style);
    // The tint starts from the new style's own standard palette, not from the palette that was set
    // before.
    QApplication::setPalette(Palette(look, style->standardPalette()));
}
