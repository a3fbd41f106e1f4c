/*
 * Lays out and draws the table of statistics or of listed jumps. Layout computes the grid geometry
 * and the font from the settings and must run before any paint. PaintHeadings draws the grid and
 * headings, and PaintStatistics or PaintList draws the cell texts, skipping rows whose band lies
 * outside the painter's clip. StatisticsChanges turns changed texts into the region to repaint,
 * using the same cells, alignment and band as the drawing, so that the marked pixels are the ones
 * the next paint draws.
 */
#include "ui/CStatisticsPanel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <optional>

#include <QPainter>
#include <QRect>
#include <QString>
#include <string>

#include "app/model/SaltaroSettings.h"
#include "measurement/CJumpMeasuredSorter.h"
#include "ui/SingleLineText.h"
#include "ui/ViewFont.h"

using StatisticsPanelLayout::CellRect;
using StatisticsPanelLayout::kColumnCount;
using StatisticsPanelLayout::kHeadingRows;

namespace {

// Texts may reach past their cells sideways, so a row's band spans any width.
constexpr int kUnboundedWidth = 1 << 24;

// No clipping yields nullopt, which the paint methods read as every row in view.
std::optional<QRegion> ClipOf(const QPainter& painter) {
    if (!painter.hasClipping()) {
        return std::nullopt;
    }
    return painter.clipRegion();
}

// CellRect edges run to right and bottom exclusive, while a QRect's corners are inclusive; a cell
// from 10 to 60 becomes a QRect 50 pixels wide.
QRect ToQRect(const CellRect& cell) {
    return QRect(QPoint(cell.left, cell.top), QPoint(cell.right - 1, cell.bottom - 1));
}

}  // namespace

void CStatisticsPanel::Layout(const SaltaroSettings& settings, int l, int t, int r, int b,
                              int statisticsTop) {
    m_statisticsMode = settings.statisticsType == SaltaroSettings::kListStatistics;
    m_listRows = settings.listRowCount;
    m_geometry =
        StatisticsPanelLayout::Compute(l, t, r, b, statisticsTop, m_statisticsMode, m_listRows);
    m_font = ViewFont::ForCellHeight(QString::fromStdString(settings.fontName),
                                     settings.statisticsFontPoint);
    // The font height is kept for RowBand, which needs it at every paint.
    m_fontHeight = QFontMetrics(m_font).height();
}

void CStatisticsPanel::PaintHeadings(QPainter& painter) const {
    PaintGrid(painter);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    // Headings fill kHeadingRows rows across all columns; the row names of the statistics entries
    // go in column 0 below them.
    for (int row = 0; row < kHeadingRows; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            DrawHeadingText(painter, row, column, StatisticsPanelLayout::HeadingText(row, column));
        }
    }
    if (m_statisticsMode) {
        for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
            DrawHeadingText(painter, kHeadingRows + entry, 0,
                            StatisticsPanelLayout::StatisticsRowName(entry));
        }
    }
}

void CStatisticsPanel::PaintGrid(QPainter& painter) const {
    // Aliased 1-pixel fills: exact pixels whatever the pen cap does at line ends.
    const auto& g = m_geometry;
    // A panel of zero or negative size draws no lines. Otherwise it draws kColumnCount+1 vertical
    // and rowCount+1 horizontal lines, for example six verticals for five columns.
    const int width = g.Right() - g.left;
    const int height = g.Bottom() - g.top;
    for (int column = 0; column <= kColumnCount && height > 0; ++column) {
        painter.fillRect(g.left + column * g.columnWidth, g.top, 1, height, Qt::black);
    }
    for (int row = 0; row <= g.rowCount && width > 0; ++row) {
        painter.fillRect(g.left, g.top + row * g.rowHeight, width, 1, Qt::black);
    }
}

void CStatisticsPanel::PaintStatistics(QPainter& painter,
                                       const JumpStatisticsSet& statistics) const {
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    const std::optional<QRegion> clip = ClipOf(painter);
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        if (!IsRowInClip(clip, kHeadingRows + entry)) {
            continue;
        }
        // Statistic m goes to column m+1, since column 0 holds the row names.
        for (int metric = 0; metric < static_cast<int>(statistics.size()); ++metric) {
            const std::string text =
                StatisticsPanelLayout::StatisticsText(metric, entry, statistics[metric]);
            DrawCellText(painter, kHeadingRows + entry, metric + 1, text.c_str(), clip);
        }
    }
}

void CStatisticsPanel::PaintList(QPainter& painter, const CJumpMeasuredSorter& sorter,
                                 const TrialScoreRule& rule) const {
    painter.setFont(m_font);
    // A highlight column of 0 is treated as none, so no cell is highlighted.
    const int highlight = StatisticsPanelLayout::HighlightColumn(sorter.sortFlag, sorter.sortItem);
    const std::optional<QRegion> clip = ClipOf(painter);
    for (int i = 0; i < m_listRows; ++i) {
        if (!IsRowInClip(clip, kHeadingRows + i)) {
            continue;
        }
        // Maps the shown row to a sorter row by the order type; empty for a list row beyond the
        // rows the sorter holds, which is then left blank.
        const auto position =
            StatisticsPanelLayout::ListPosition(i, sorter.rows.size(), sorter.orderType);
        if (!position) {
            continue;
        }
        const MeasuredRow& row = sorter.rows[*position];
        // A row the rule does not count is drawn in NotScoredText ink with its first column in
        // parentheses, so "12" becomes "(12)".
        const bool scored = rule.Counts(row.jumpNumber, row);
        for (int column = 0; column < kColumnCount; ++column) {
            // Only the first list row is highlighted: each of its cells gets the fill, and the
            // sorted column gets SortedText ink instead.
            const bool highlighted = i == 0 && highlight != 0;
            if (highlighted) {
                PaintHighlightedCell(painter, kHeadingRows + i, column);
            }
            const QColor ink = scored ? QColor(Qt::black) : NotScoredText();
            painter.setPen(highlighted && column == highlight ? SortedText() : ink);
            std::string text = StatisticsPanelLayout::ListText(column, row);
            if (!scored && column == 0) {
                text = "(" + text + ")";
            }
            DrawCellText(painter, kHeadingRows + i, column, text.c_str(), clip);
        }
    }
}

void CStatisticsPanel::PaintHighlightedCell(QPainter& painter, int row, int column) const {
    const CellRect cell = m_geometry.Cell(row, column);
    // The outline runs from (left, top) to (right, bottom) inclusive, onto the grid lines.
    const QRect area(QPoint(cell.left, cell.top), QPoint(cell.right, cell.bottom));
    // A degenerate cell gets neither fill nor outline.
    if (area.width() <= 0 || area.height() <= 0) {
        return;
    }
    painter.fillRect(area, HighlightFill());
    painter.fillRect(area.left(), area.top(), area.width(), 1, Qt::black);
    painter.fillRect(area.left(), area.bottom(), area.width(), 1, Qt::black);
    painter.fillRect(area.left(), area.top(), 1, area.height(), Qt::black);
    painter.fillRect(area.right(), area.top(), 1, area.height(), Qt::black);
}

QRect CStatisticsPanel::RowBand(int row, int width) const {
    const StatisticsPanelLayout::CellRect cell = m_geometry.Cell(row, 1);
    const int rowHeight = cell.bottom - cell.top;
    // The band reaches half the larger of row and font height plus 2 pixels each way from the
    // row's centre, to cover glyphs taller than the row. With top 100, bottom 120 and a 24-pixel
    // font, reach is 14 and the band runs from 96 over 29 pixels.
    const int reach = std::max(rowHeight, m_fontHeight) / 2 + 2;
    const int centre = (cell.top + cell.bottom) / 2;
    return QRect(0, centre - reach, width, 2 * reach + 1);
}

bool CStatisticsPanel::IsRowInClip(const std::optional<QRegion>& clip, int row) const {
    // With no clip every row counts as visible.
    return !clip || clip->intersects(RowBand(row, kUnboundedWidth));
}

// A whole-row change marks the whole band. A single cell marks only the pixels where its old and
// new texts differ, limited to that band.
QRegion CStatisticsPanel::StatisticsChanges(const std::vector<StatisticsRowMarks::Change>& changes,
                                            int width) const {
    QRegion changed;
    for (const StatisticsRowMarks::Change& change : changes) {
        const int row = kHeadingRows + change.entry;
        const QRect band = RowBand(row, width);
        if (change.metric == StatisticsRowMarks::kWholeRow) {
            changed += band;
        } else {
            changed += m_cellTexts.Changes(m_font, ToQRect(m_geometry.Cell(row, change.metric + 1)),
                                           Qt::AlignCenter, QGuiApplication::layoutDirection(),
                                           QString::fromStdString(change.before),
                                           QString::fromStdString(change.after), band);
        }
    }
    return changed;
}

void CStatisticsPanel::DrawCellText(QPainter& painter, int row, int column, const char* text,
                                    const std::optional<QRegion>& clip) const {
    // A null clip lets the text helper draw without limiting itself to a region.
    m_cellTexts.Draw(painter, ToQRect(m_geometry.Cell(row, column)), Qt::AlignCenter,
                     QString::fromUtf8(text), clip ? &*clip : nullptr);
}

void CStatisticsPanel::DrawHeadingText(QPainter& painter, int row, int column,
                                       const std::string& text) const {
    const QRect cell = ToQRect(m_geometry.Cell(row, column));
    const QString shown = QString::fromStdString(text);
    // A heading wider than its cell (a longer word of another language) is drawn in a smaller
    // font rather than over the grid; the headings are drawn once per layout, not per paint.
    const int room = cell.width() - 2 * kHeadingMargin;
    QFont font = m_font;
    for (int width = QFontMetrics(font).horizontalAdvance(shown); width > room && room > 0;
         width = QFontMetrics(font).horizontalAdvance(shown)) {
        // Each pass scales by at least 0.5 and shrinks by at least one pixel or half a point, so
        // the loop ends. With room 90 and width 120 the scale is 0.7125, so a 20-pixel font
        // becomes 14.
        const double scale = std::max(0.5, 0.95 * room / width);
        if (font.pixelSize() > 0) {
            const int smaller =
                std::min(font.pixelSize() - 1, static_cast<int>(font.pixelSize() * scale));
            if (smaller < 1) {
                break;
            }
            font.setPixelSize(smaller);
        } else if (font.pointSizeF() > 1.0) {
            font.setPointSizeF(std::min(font.pointSizeF() - 0.5, font.pointSizeF() * scale));
        } else {
            break;
        }
    }
    painter.save();
    painter.setFont(font);
    // TextDontClip keeps a heading that is still wider than its cell whole instead of cutting it.
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
    painter.restore();
}
