#pragma once

#include <QFont>
#include <QRect>

// Dialog units to pixels the way the Windows dialog manager converts them: one horizontal unit is
// a quarter of the font's average character width, one vertical unit an eighth of its height.
class CommDlgUnits {
public:
    CommDlgUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}
    // Base units measured from the dialog font: the average width of the 52 Latin letters,
    // rounded as Windows rounds it, and the font's line height.
    static CommDlgUnits FromFont(const QFont& font);

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }
    int ToPixelsX(int units) const { return MulDiv(units, m_baseX, 4); }
    int ToPixelsY(int units) const { return MulDiv(units, m_baseY, 8); }
    QRect ToPixels(int x, int y, int width, int height) const;

    // value × numerator / denominator rounded half away from zero, as Win32 MulDiv.
    static int MulDiv(int value, int numerator, int denominator);

private:
    int m_baseX;
    int m_baseY;
};
