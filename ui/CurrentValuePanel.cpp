/*
 * Formats the current jump number, landing time and height into three cell texts, paints the panel
 * outline and those texts, and works out which part of the text band needs repainting. MarkChanged
 * compares the texts of the moment with the ones it last recorded and asks SingleLineText for the
 * changed columns of each differing cell. It then records the current values and texts, so
 * IsMarkCurrent can tell whether a repaint is still pending. Font keeps one QFont for the last
 * face and point size, shared by painting and change detection so both measure the same glyphs.
 */
#include "ui/CurrentValuePanel.h"

#include <QGuiApplication>
#include <QPainter>
#include <optional>

#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "platform/UserText.h"
#include "ui/SingleLineText.h"
#include "ui/ViewFont.h"

namespace {

// Width and height are right minus left and bottom minus top with no added pixel, unlike the panel
// span in PaintOutline, which counts both edges.
QRect ToQRect(const ViewLayout::Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

std::array<std::string, 3> CurrentValuePanel::Texts() const {
    // Only the height is multiplied by its catalogue display scale; jump number and landing time
    // are formatted as held.
    return {FormatText(UserText("CSaltaroQmView", "%d 回"), m_jump),
            FormatText(UserText("CSaltaroQmView", "%.1f 秒"), m_landingTime),
            FormatText("%.3f cm ",
                       m_height * MetricCatalogue::Info(MetricCatalogue::kHeight).displayScale)};
}

// The band starts at x 0 and spans the whole given width and every row of the panel, bottom
// included, so text overflowing its cell still falls inside it.
QRect CurrentValuePanel::Band(int width) const {
    return QRect(0, m_area.top, width, m_area.bottom - m_area.top + 1);
}

void CurrentValuePanel::PaintOutline(QPainter& painter) const {
    const ViewLayout::Rect& p = m_area;
    const int width = p.right - p.left + 1;
    const int height = p.bottom - p.top + 1;
    // An empty or inverted area draws nothing.
    if (width <= 0 || height <= 0) {
        return;
    }
    // Outline corners inclusive; the dividers stop short of their end pixel on the bottom edge.
    painter.fillRect(p.left, p.top, width, 1, Qt::black);
    painter.fillRect(p.left, p.bottom, width, 1, Qt::black);
    painter.fillRect(p.left, p.top, 1, height, Qt::black);
    painter.fillRect(p.right, p.top, 1, height, Qt::black);
    const auto cells = ViewLayout::CurrentValueCells(p);
    // Dividers sit at the left edge of the second and third cells and stop one row short of the
    // bottom, whose row the bottom line already fills.
    painter.fillRect(cells[1].left, p.top, 1, height - 1, Qt::black);
    painter.fillRect(cells[2].left, p.top, 1, height - 1, Qt::black);
}

void CurrentValuePanel::PaintTexts(QPainter& painter, const QString& face, int point) const {
    painter.setFont(Font(face, point));
    painter.setPen(Qt::black);
    const auto cells = ViewLayout::CurrentValueCells(m_area);
    const auto texts = Texts();
    // The clip region is read once before the loop, and every cell's Draw gets the same region;
    // without clipping, null is passed.
    const std::optional<QRegion> clip =
        painter.hasClipping() ? std::optional<QRegion>(painter.clipRegion()) : std::nullopt;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        m_texts.Draw(painter, ToQRect(cells[i]), kAlignments[i], QString::fromStdString(texts[i]),
                     clip ? &*clip : nullptr);
    }
}

QRegion CurrentValuePanel::MarkChanged(const QString& face, int point, int width) {
    const auto texts = Texts();
    const QRect band = Band(width);
    QRegion changed;
    // Nothing was marked since construction or Forget, so the whole band counts as changed without
    // comparing texts.
    if (!m_marked) {
        changed = band;
    } else {
        const auto cells = ViewLayout::CurrentValueCells(m_area);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Only cells whose text differs are measured, from their old and new text, cell,
            // alignment and the band.
            if (texts[i] != m_markedTexts[i]) {
                changed += m_texts.Changes(Font(face, point), ToQRect(cells[i]), kAlignments[i],
                                           QGuiApplication::layoutDirection(),
                                           QString::fromStdString(m_markedTexts[i]),
                                           QString::fromStdString(texts[i]), band);
            }
        }
    }
    // Values and texts are recorded even when nothing changed, so IsMarkCurrent stays true until
    // Show sets other values.
    m_marked = true;
    m_markedJump = m_jump;
    m_markedLandingTime = m_landingTime;
    m_markedHeight = m_height;
    m_markedTexts = texts;
    return changed;
}

const QFont& CurrentValuePanel::Font(const QString& face, int point) const {
    // m_fontPoint starts at -1, so the first call always builds the font.
    if (point != m_fontPoint || face != m_fontFace) {
        m_font = ViewFont::ForCellHeight(face, point);
        m_fontFace = face;
        m_fontPoint = point;
    }
    return m_font;
}
