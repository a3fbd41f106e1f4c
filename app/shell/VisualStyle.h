#pragma once

#include <QPalette>
#include <QString>

// The framework's visual-style numbers 210 to 218 mapped onto Qt styles:
//   210 plain                       -> "Windows" style
//   211 Office XP, 213 Office 2003,
//   214 Visual Studio 2005 docking  -> "Fusion" with the standard palette
//   212 native                      -> the desktop's own style (what Qt chose at start-up)
//   215 to 218 Office 2007          -> "Fusion" with a blue, black, silver or aqua palette
// Any other number is taken as the default 214.
class VisualStyle {
public:
    static constexpr int kFirstLook = 210;
    static constexpr int kLastLook = 218;
    static constexpr int kDefaultLook = 214;
    static constexpr int kNativeLook = 212;

    static int Normalize(int look);
    // Name of the Qt style for the number; nativeStyle stands for the desktop's own.
    static QString StyleName(int look, const QString& nativeStyle);
    // The palette the number asks for, derived from the style's standard palette.
    static QPalette Palette(int look, const QPalette& standard);
    // Applies the number to the running application.
    static void Apply(int look);
};
