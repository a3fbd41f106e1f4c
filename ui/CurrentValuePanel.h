#pragma once

#include <QFont>
#include <QRect>
#include <QRegion>
#include <QString>
#include <array>
#include <string>

#include "ui/SingleLineText.h"
#include "ui/ViewLayout.h"

class QPainter;

// The three cells of the current values (jump number, landing time, height): the outline goes
// into the static layer, the texts into the dynamic layer.
class CurrentValuePanel {
public:
    void SetArea(const ViewLayout::Rect& area) { m_area = area; }
    const ViewLayout::Rect& Area() const { return m_area; }

    void Clear() { Show(0, 0.0, 0.0); }
    void Show(int jump, double landingTime, double height) {
        m_jump = jump;
        m_landingTime = landingTime;
        m_height = height;
    }
    int Jump() const { return m_jump; }

    // The texts of the three cells as they are drawn.
    std::array<std::string, 3> Texts() const;
    // Where the texts are drawn, across the given width (texts may reach past their cells).
    QRect Band(int width) const;

    // Where the texts in the font of the moment changed since they were marked last, in the band
    // across the given width: the columns their glyphs changed, or the whole band when nothing
    // was marked since Forget. The texts of the moment become the marked ones.
    QRegion MarkChanged(const QString& face, int point, int width);
    // Whether the values shown are the ones marked last.
    bool IsMarkCurrent() const {
        return m_marked && m_markedJump == m_jump && m_markedLandingTime == m_landingTime &&
               m_markedHeight == m_height;
    }
    // The cells are drawn anew: the next marking finds the whole band changed.
    void Forget() { m_marked = false; }

    void PaintOutline(QPainter& painter) const;
    // The font for the face and point size of the moment, made again only when they change.
    void PaintTexts(QPainter& painter, const QString& face, int point) const;

private:
    static constexpr Qt::Alignment kAlignments[3] = {Qt::AlignCenter, Qt::AlignCenter,
                                                     Qt::AlignRight | Qt::AlignVCenter};

    const QFont& Font(const QString& face, int point) const;

    ViewLayout::Rect m_area;
    int m_jump = 0;
    double m_landingTime = 0.0;
    double m_height = 0.0;
    mutable QFont m_font;
    mutable QString m_fontFace;
    mutable int m_fontPoint = -1;
    mutable SingleLineText m_texts;
    bool m_marked = false;
    int m_markedJump = 0;
    double m_markedLandingTime = 0.0;
    double m_markedHeight = 0.0;
    std::array<std::string, 3> m_markedTexts;
};
