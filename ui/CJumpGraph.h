#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "ui/JumpGraphMath.h"
#include "ui/JumpSeriesColumns.h"
#include "ui/SingleLineText.h"

class QPainter;

// Strip chart of one metric over the jump number: a frame layer (frame, zero line, grid, labels,
// title) redrawn at every layout, and a data layer that grows by one segment per jump.
class CJumpGraph {
public:
    // Series 7 and 8 are the frame and the grid; the others are pens for the metrics.
    static constexpr int kFrameSeries = 7;
    static constexpr int kGridSeries = 8;
    static constexpr int kSeriesCount = 12;
    static constexpr int kNoZeroLine = JumpGraphMath::kNoZeroLine;

    static QColor SeriesColor(int series);
    static QColor FrameColor() { return SeriesColor(kFrameSeries); }
    static QColor GridColor() { return SeriesColor(kGridSeries); }

    // The layers take the target's pixel format; the target is also where the blits go by
    // default. Fails only on an inconsistent state, which cannot arise here.
    bool Create(QImage* target, int x, int y, int width, int height, int plotWidth, int plotHeight);
    bool SetFgColor(int series);
    void SetGridStep(float step) { m_gridStep = step; }
    void SetZeroLineOffset(int offset) { m_zeroLineOffset = offset; }
    void SetTextColor(const QColor& color) { m_textColor = color; }

    bool DrawBackground(float upper, float lower);
    // Rows of the grid lines DrawBackground draws for the range.
    std::vector<int> GridRows(float upper, float lower) const;
    void SetYLabels(const QString& bottom, const QString& top, const QString& middle);
    void SetXLabels(const QString& left, const QString& right, const QString& centre);
    void SetTitle(const QString& text);
    // Gives a label of the frame drawn last a new text, the frame's lines and other labels left
    // as they are: inside the rectangle returned (graph coordinates; empty when the text is the
    // same) the frame layer is then what a whole new frame with this text would be.
    QRect Relabel(JumpGraphMath::LabelSlot slot, const QString& text);
    struct LabelChange {
        JumpGraphMath::LabelSlot slot;
        QString text;
    };
    // Several labels at once, as one Relabel after the other would leave them: the frame is
    // restored once and its labels drawn in one pass.
    QRect Relabel(std::span<const LabelChange> changes);

    // Appends one segment for value; the caller owns the x-advance, carry and first-point state.
    bool PlotValue(double value, double upper, double lower, int plannedCount, int& xAdvance,
                   double& carry, bool first);
    bool ClearPlot(int width);
    // Draws the whole series anew on a white data layer: the same pixels as plotting its values
    // one by one from the first, in time that grows with the columns, not with the jumps. A
    // later PlotValue goes on from its last value. False, with nothing drawn, where PlotValue
    // would refuse the range or the planned count. Only the pixel columns whose segments moved
    // since the series was last drawn are drawn again, and only in the rows they reach.
    bool DrawSeries(const JumpSeriesColumns& series, double upper, double lower);
    // Where the last DrawSeries may have changed the data layer, in the coordinates of the blit
    // target: outside it the layer is as it was before.
    const QRegion& LastSeriesChange() const { return m_seriesChange; }
    // Where the last PlotValue drew, in the coordinates of the blit target (empty: nothing).
    const QRect& LastPlotRect() const { return m_lastPlotRect; }

    void BlitFrame(QPainter& destination) const;
    void BlitData(QPainter& destination) const;
    void BlitFrame() const;
    void BlitData() const;

    bool IsCreated() const { return m_created; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Series() const { return m_series; }
    int ZeroLineOffset() const { return m_zeroLineOffset; }
    const JumpGraphMath::PlotArea& PlotArea() const { return m_area; }
    const QImage& FrameLayer() const { return m_frameLayer; }
    const QImage& DataLayer() const { return m_dataLayer; }

private:
    void DrawLabel(JumpGraphMath::LabelSlot slot, const QString& text);
    // Draws a label as it stands, over what is there; returns the rectangle it covers.
    QRect PaintLabel(QPainter& painter, JumpGraphMath::LabelSlot slot, const QString& text) const;
    // The box a label's text is laid out in (its width that of full-width characters), and the
    // rectangle the text covers in it.
    QRect LabelBox(JumpGraphMath::LabelSlot slot, const QString& text) const;
    // Restores the bare frame over the area and draws there the labels that reach into it,
    // the changed one wherever it goes; returns the rectangle that one covers.
    using LabelSlotSet = std::array<bool, JumpGraphMath::kLabelSlotCount>;
    // Restores the area from the bare frame and draws the labels there again; returns where the
    // changed ones went.
    QRegion RedrawLabels(const QRegion& area, const LabelSlotSet& changed);
    void DrawHorizontalLine(QImage& layer, int y, const QColor& color);
    void DrawGrid(float upper, float lower);
    void DrawLine(QImage& layer, JumpGraphMath::Point from, JumpGraphMath::Point to,
                  const QColor& color);
    void Blit(const QImage& layer, QImage* destination) const;
    void Blit(const QImage& layer, QPainter& destination) const;

    struct ColumnRows {
        int entry;
        int lowest;
        int highest;
        int exit;
    };
    // What the columns' x and the pen of a drawing follow from.
    struct DrawnLayout {
        int firstColumn = 0;
        int plotWidth = 0;
        int plannedCount = 0;
        QRgb rgb = 0;
        bool operator==(const DrawnLayout&) const = default;
    };
    void ForgetDrawnSeries() {
        m_rows.clear();
        m_slackLimit.clear();
    }

    // The rows of each column in the drawing on the data layer, and its layout.
    std::vector<ColumnRows> m_rows;
    DrawnLayout m_drawnLayout;
    // Per column: how far the values may have moved in all (m_movedSoFar) before one of them
    // can cross into another row (no farther than when it was worked out, when a value lay
    // outside the range); and the range and rows the rows were worked out for.
    std::vector<double> m_slackLimit;
    double m_movedSoFar = 0.0;
    double m_rowsUpper = 0.0;
    double m_rowsLower = 0.0;
    int m_rowsUsable = 0;
    // Where a redraw clears the data layer and draws again, in layer pixels, left to right: the
    // moved columns, and the rows their drawing before and now reach.
    std::vector<QRect> m_movedSpans;
    QRegion m_seriesChange;
    QImage* m_target = nullptr;
    QImage m_dataLayer;
    QImage m_frameLayer;
    // The frame layer as DrawBackground left it, before any label.
    QImage m_bareFrame;
    bool m_created = false;
    bool m_frameFlag = false;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    JumpGraphMath::PlotArea m_area;
    int m_zeroLineOffset = 0;
    float m_gridStep = 0.0f;
    std::array<double, kSeriesCount> m_lastValue{};
    QRect m_lastPlotRect;
    int m_series = 1;
    QColor m_textColor = Qt::black;
    QFont m_labelFont;
    mutable SingleLineText m_labelText;  // drawing a label only learns glyphs
    std::array<QString, JumpGraphMath::kLabelSlotCount> m_previousLabel;
    std::array<QRect, JumpGraphMath::kLabelSlotCount> m_previousLabelRect;
};
