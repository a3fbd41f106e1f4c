#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>
#include <optional>
#include <string>
#include <vector>

#include "measurement/JumpStatistics.h"
#include "measurement/TrialScoreRule.h"
#include "ui/SingleLineText.h"
#include "ui/StatisticsPanelLayout.h"
#include "ui/StatisticsRowMarks.h"

class CJumpMeasuredSorter;
class QPainter;
struct SaltaroSettings;

// The statistics / list table below the graphs: grid and headings go into the static layer at
// layout time, the values into the dynamic layer at every paint.
class CStatisticsPanel {
public:
    static QColor HighlightFill() { return {255, 255, 0}; }
    static QColor SortedText() { return {255, 0, 0}; }
    static QColor NotScoredText() { return {128, 128, 128}; }

    // Takes geometry and font from the settings and the client rectangle (l, t, r, b).
    void Layout(const SaltaroSettings& settings, int l, int t, int r, int b, int statisticsTop);

    void PaintHeadings(QPainter& painter) const;
    void PaintStatistics(QPainter& painter, const JumpStatisticsSet& statistics) const;
    // Jumps the rule does not score are listed in grey, their numbers in parentheses.
    void PaintList(QPainter& painter, const CJumpMeasuredSorter& sorter,
                   const TrialScoreRule& rule = {}) const;

    const StatisticsPanelLayout::Geometry& Geometry() const { return m_geometry; }
    // Where the statistics' texts changed pixels, in bands of the given width: a whole row's
    // band, or in a cell the columns where its new text differs from the one before.
    QRegion StatisticsChanges(const std::vector<StatisticsRowMarks::Change>& changes,
                              int width) const;
    bool IsStatisticsMode() const { return m_statisticsMode; }

private:
    void PaintGrid(QPainter& painter) const;
    void PaintHighlightedCell(QPainter& painter, int row, int column) const;
    // Glyphs wholly outside the painter's clip (`clip`) are left out.
    void DrawCellText(QPainter& painter, int row, int column, const char* text,
                      const std::optional<QRegion>& clip) const;
    void DrawHeadingText(QPainter& painter, int row, int column, const std::string& text) const;
    // Room kept free on each side of a heading, so that it never touches the grid.
    static constexpr int kHeadingMargin = 4;
    // The band of the given width where a row's texts are drawn, with room for glyphs taller
    // than the row (texts are centred and never clipped).
    QRect RowBand(int row, int width) const;
    // Laying out a text costs more than drawing it, and clipping comes after the layout: rows
    // wholly outside the painter's clip are not drawn at all.
    bool IsRowInClip(const std::optional<QRegion>& clip, int row) const;

    StatisticsPanelLayout::Geometry m_geometry;
    bool m_statisticsMode = true;
    int m_listRows = 0;
    QFont m_font;
    // Asked for each row a paint or a jump touches; the font's metrics are dear to ask.
    int m_fontHeight = 0;
    mutable SingleLineText m_cellTexts;
};
