#include "ui/CJumpGraph.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "ui/LayerPixels.h"
#include "ui/ViewFont.h"

using JumpGraphMath::LabelSlot;
using JumpGraphMath::Point;

namespace {

const char* const kLabelFace = "ＭＳ Ｐゴシック";

void SetPixel(QImage& layer, int x, int y, QRgb rgb) {
    if (x >= 0 && y >= 0 && x < layer.width() && y < layer.height()) {
        reinterpret_cast<QRgb*>(layer.scanLine(y))[x] = rgb;
    }
}

}  // namespace

QColor CJumpGraph::SeriesColor(int series) {
    static const QColor colors[kSeriesCount] = {
        {0, 0, 0},   {225, 0, 0},     {0, 255, 255}, {225, 225, 0}, {225, 0, 225}, {0, 0, 225},
        {0, 225, 0}, {227, 227, 227}, {255, 140, 0}, {128, 0, 128}, {140, 70, 20}, {0, 128, 128},
    };
    if (series < 1 || series > kSeriesCount) {
        return {};
    }
    return colors[series - 1];
}

bool CJumpGraph::Create(QImage* target, int x, int y, int width, int height, int plotWidth,
                        int plotHeight) {
    m_target = target;
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_area = {JumpGraphMath::kPlotLeft, JumpGraphMath::kPlotTop, plotWidth, plotHeight};
    m_zeroLineOffset = plotHeight / 2;
    m_frameFlag = true;
    m_lastValue.fill(0.0);
    // Old labels lay on the images being replaced; erasing them on the new ones would only cut
    // holes into the new frame.
    m_previousLabel.fill(QString());
    m_previousLabelRect.fill(QRect());

    const int imageWidth = std::max(width, 1);
    const int imageHeight = std::max(height, 1);
    m_dataLayer = QImage(imageWidth, imageHeight, QImage::Format_RGB32);
    m_frameLayer = QImage(imageWidth, imageHeight, QImage::Format_RGB32);
    if (!m_created) {
        m_labelFont =
            ViewFont::ForCellHeight(QString::fromUtf8(kLabelFace), JumpGraphMath::kLabelFontHeight);
        m_series = 1;
    }
    m_dataLayer.fill(Qt::white);
    m_frameLayer.fill(Qt::white);
    ForgetDrawnSeries();
    m_gridStep = 0.0f;
    m_created = true;
    return true;
}

bool CJumpGraph::SetFgColor(int series) {
    if (series < 1 || series > kSeriesCount) {
        return false;
    }
    m_series = series;
    return true;
}

bool CJumpGraph::DrawBackground(float upper, float lower) {
    m_frameLayer.fill(Qt::white);
    // The labels went with the fill; erasing them later would cut into the new frame.
    m_previousLabel.fill(QString());
    m_previousLabelRect.fill(QRect());
    QColor linePen(0, 0, 255);
    if (m_frameFlag) {
        linePen = FrameColor();
        const QRgb rgb = linePen.rgb();
        const int left = m_area.left - 1;
        const int right = m_area.left + m_area.width;
        const int top = m_area.top;
        const int bottom = m_area.top + m_area.height;
        for (int px = left; px <= right; ++px) {
            SetPixel(m_frameLayer, px, top, rgb);
            SetPixel(m_frameLayer, px, bottom, rgb);
        }
        for (int py = top; py <= bottom; ++py) {
            SetPixel(m_frameLayer, left, py, rgb);
            SetPixel(m_frameLayer, right, py, rgb);
        }
    }
    if (m_zeroLineOffset != kNoZeroLine) {
        DrawHorizontalLine(m_frameLayer, m_area.top + m_zeroLineOffset, linePen);
    }
    const bool gridDrawn = !(m_gridStep > 0.0f) || lower < upper;
    if (m_gridStep > 0.0f && gridDrawn) {
        DrawGrid(upper, lower);
    }
    m_bareFrame = m_frameLayer.copy();
    return gridDrawn;
}

void CJumpGraph::DrawGrid(float upper, float lower) {
    for (int row : GridRows(upper, lower)) {
        DrawHorizontalLine(m_frameLayer, row, GridColor());
    }
}

std::vector<int> CJumpGraph::GridRows(float upper, float lower) const {
    if (!(m_gridStep > 0.0f) || !(lower < upper)) {
        return {};
    }
    // Many values can fall on one row when the step is small against the range.
    std::set<int> rows;
    for (float value : JumpGraphMath::GridValues(m_gridStep, lower, upper)) {
        rows.insert(JumpGraphMath::GridLineY(value, lower, upper, m_area));
    }
    return {rows.begin(), rows.end()};
}

void CJumpGraph::DrawHorizontalLine(QImage& layer, int y, const QColor& color) {
    for (int px = m_area.left; px < m_area.left + m_area.width; ++px) {
        SetPixel(layer, px, y, color.rgb());
    }
}

void CJumpGraph::SetYLabels(const QString& bottom, const QString& top, const QString& middle) {
    DrawLabel(LabelSlot::YBottom, bottom);
    DrawLabel(LabelSlot::YTop, top);
    DrawLabel(LabelSlot::YMiddle, middle);
}

void CJumpGraph::SetXLabels(const QString& left, const QString& right, const QString& centre) {
    DrawLabel(LabelSlot::XLeft, left);
    DrawLabel(LabelSlot::XRight, right);
    DrawLabel(LabelSlot::XCentre, centre);
}

void CJumpGraph::SetTitle(const QString& text) {
    DrawLabel(LabelSlot::Title, text);
}

void CJumpGraph::DrawLabel(LabelSlot slot, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    QPainter painter(&m_frameLayer);
    const QString& previous = m_previousLabel[index];
    if (!previous.isEmpty()) {
        const QRect box = LabelBox(slot, previous);
        const QRect estimate(box.x(), box.y(), box.width() / 2, box.height());
        painter.fillRect(estimate.united(m_previousLabelRect[index]), Qt::white);
    }
    m_previousLabelRect[index] = PaintLabel(painter, slot, text);
    m_previousLabel[index] = text;
}

QRect CJumpGraph::Relabel(LabelSlot slot, const QString& text) {
    const LabelChange change{slot, text};
    return Relabel(std::span<const LabelChange>(&change, 1));
}

QRect CJumpGraph::Relabel(std::span<const LabelChange> changes) {
    if (m_bareFrame.size() != m_frameLayer.size()) {
        return {};
    }
    LabelSlotSet changed{};
    // Each label's own area: labels far apart are not drawn again over all that lies between.
    QRegion touched;
    for (const LabelChange& change : changes) {
        const auto index = static_cast<std::size_t>(change.slot);
        if (change.text == m_previousLabel[index]) {
            continue;
        }
        m_previousLabel[index] = change.text;
        changed[index] = true;
        // A text stays inside its box, made for full-width characters, unless it is wider
        // still: then the area grows to what it covers and is drawn again. Laying the text out
        // once more only to know where it goes would cost as much as drawing it.
        const QRect box = m_previousLabelRect[index] | LabelBox(change.slot, change.text);
        touched += box & m_frameLayer.rect();
    }
    if (std::find(changed.begin(), changed.end(), true) == changed.end()) {
        return {};
    }
    const QRegion drawn = RedrawLabels(touched, changed);
    if (!(drawn - touched).isEmpty()) {
        touched = (touched + drawn) & m_frameLayer.rect();
        RedrawLabels(touched, changed);
    }
    return touched.boundingRect();
}

QRegion CJumpGraph::RedrawLabels(const QRegion& area, const LabelSlotSet& changed) {
    QRegion drawn;
    for (std::size_t k = 0; k < changed.size(); ++k) {
        if (changed[k]) {
            m_previousLabelRect[k] = QRect();
        }
    }
    for (const QRect& rect : area) {
        LayerPixels::Copy(m_frameLayer, m_bareFrame, rect);
    }
    QPainter painter(&m_frameLayer);
    painter.setClipRegion(area);
    // The labels in the order a whole frame draws them, each where it reaches into the area.
    static constexpr LabelSlot kOrder[] = {LabelSlot::YBottom, LabelSlot::YTop, LabelSlot::YMiddle,
                                           LabelSlot::XLeft,   LabelSlot::XRight, LabelSlot::XCentre,
                                           LabelSlot::Title};
    for (const LabelSlot each : kOrder) {
        const auto k = static_cast<std::size_t>(each);
        if (m_previousLabel[k].isEmpty()) {
            continue;
        }
        if (changed[k]) {
            m_previousLabelRect[k] = PaintLabel(painter, each, m_previousLabel[k]);
            drawn += m_previousLabelRect[k];
        } else if (area.intersects(m_previousLabelRect[k])) {
            PaintLabel(painter, each, m_previousLabel[k]);
        }
    }
    return drawn;
}

QRect CJumpGraph::LabelBox(LabelSlot slot, const QString& text) const {
    const int h = JumpGraphMath::kLabelFontHeight;
    const QByteArray bytes = text.toUtf8();
    const int units = JumpGraphMath::HalfWidthUnits({bytes.constData(), std::size_t(bytes.size())});
    const Point at = JumpGraphMath::LabelOrigin(slot, units, m_area);
    return {at.x, at.y, units * h, h};
}

// On a white box of its own: the labels stand over the grid. A rescale draws them anew with every
// new extreme, so they come from glyphs shaped once, as the view's other changing numbers.
QRect CJumpGraph::PaintLabel(QPainter& painter, LabelSlot slot, const QString& text) const {
    painter.setFont(m_labelFont);
    painter.setPen(m_textColor);
    return m_labelText.DrawOnBackground(painter, LabelBox(slot, text), text, Qt::white);
}

bool CJumpGraph::PlotValue(double value, double upper, double lower, int plannedCount,
                           int& xAdvance, double& carry, bool first) {
    if (lower > upper || plannedCount < 1 || !std::isfinite(upper) || !std::isfinite(lower)) {
        return false;
    }
    if (upper == lower) {
        lower -= 1.0;
        upper += 1.0;
    }
    const JumpGraphMath::XStep step = JumpGraphMath::AdvanceX(m_area.width, plannedCount, carry);
    carry = step.carry;
    const int x0 = m_area.left + xAdvance + 1;
    xAdvance += step.dx;

    double& last = m_lastValue[static_cast<std::size_t>(m_series - 1)];
    if (first) {
        last = value;
    }
    const int previous = JumpGraphMath::PlotOffset(last, lower, upper, m_area.height);
    const int current = JumpGraphMath::PlotOffset(value, lower, upper, m_area.height);
    const Point from{x0, JumpGraphMath::PlotY(previous, m_area)};
    m_lastPlotRect = QRect();
    if (step.dx > 0 || previous != current) {
        const Point to{x0 + step.dx, JumpGraphMath::PlotY(current, m_area)};
        DrawLine(m_dataLayer, from, to, SeriesColor(m_series));
        m_lastPlotRect = QRect(QPoint(std::min(from.x, to.x), std::min(from.y, to.y)),
                               QPoint(std::max(from.x, to.x), std::max(from.y, to.y)))
                             .translated(m_x, m_y);
    }
    last = JumpGraphMath::ClampToRange(value, lower, upper);
    return true;
}

void CJumpGraph::DrawLine(QImage& layer, Point from, Point to, const QColor& color) {
    const QRgb rgb = color.rgb();
    JumpGraphMath::ForEachLinePixel(from, to, [&](Point p) { SetPixel(layer, p.x, p.y, rgb); });
}

bool CJumpGraph::DrawSeries(const JumpSeriesColumns& series, double upper, double lower) {
    m_lastPlotRect = QRect();
    // Without a drawing to go on from, the whole plot is new, labels' side excepted.
    const QRect wholePlot(m_x + m_area.left, m_y, m_width - m_area.left, m_height);
    const int planned = series.PlannedCount();
    if (lower > upper || planned < 1 || !std::isfinite(upper) || !std::isfinite(lower)) {
        m_dataLayer.fill(Qt::white);
        ForgetDrawnSeries();
        m_seriesChange = wholePlot;
        return false;
    }
    if (upper == lower) {
        lower -= 1.0;
        upper += 1.0;
    }
    const std::vector<JumpSeriesColumns::Column>& columns = series.Columns();
    if (columns.empty()) {
        m_dataLayer.fill(Qt::white);
        ForgetDrawnSeries();
        m_seriesChange = wholePlot;
        return true;
    }
    const QRgb rgb = SeriesColor(m_series).rgb();
    // One detach for the whole series instead of one per pixel.
    uchar* const bits = m_dataLayer.bits();
    const qsizetype stride = m_dataLayer.bytesPerLine();
    const int layerWidth = m_dataLayer.width();
    const int layerHeight = m_dataLayer.height();
    const auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < layerWidth && y < layerHeight) {
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
        }
    };
    const auto putColumn = [&](int x, int top, int bottom) {
        if (x < 0 || x >= layerWidth) {
            return;
        }
        for (int y = std::max(top, 0); y <= std::min(bottom, layerHeight - 1); ++y) {
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
        }
    };
    const double reciprocal = 1.0 / (upper - lower);
    const auto rowOf = [&](double value) {
        return JumpGraphMath::PlotY(JumpGraphMath::PlotOffsetByReciprocal(
                                        value, lower, upper, reciprocal, m_area.height),
                                    m_area);
    };
    const int firstColumn = m_area.left + 1;
    const auto xOf = [&](std::size_t c) { return firstColumn + columns[c].xAdvance; };
    // The columns drawn last stand where they stood while the layout is the same: x follows
    // from a jump's number, the width and the planned count alone. Then only what moved is
    // drawn again.
    const DrawnLayout layout{firstColumn, series.PlotWidth(), planned, rgb};
    const std::size_t drawn =
        m_drawnLayout == layout && m_rows.size() <= columns.size() ? m_rows.size() : 0;
    const bool partial = drawn > 0;
    // A range that widened a little (a tiring athlete's new extreme) moves every value by at
    // most a fraction of a row: a closed column whose values all lay farther than the moves
    // since from a row's edge keeps its rows.
    const int usable = m_area.height - 3;
    const double scale = usable * reciprocal;
    const double shift = std::max(std::abs((m_rowsLower - lower) * scale),
                                  std::abs((m_rowsUpper - lower) * scale - usable));
    const bool carry = drawn >= 2 && usable == m_rowsUsable && lower <= m_rowsLower &&
                       upper >= m_rowsUpper && std::isfinite(shift);
    if (carry) {
        m_movedSoFar += shift;
    }
    const auto slackOf = [&](double value) {
        if (!(value >= lower && value <= upper)) {
            return 0.0;
        }
        const double at = (value - lower) * scale;
        const double within = at - std::floor(at);
        // Far more than the product's rounding, far less than any movement worth a row.
        constexpr double kRoundingRoom = 1e-6;
        return std::min(within, 1.0 - within) - kRoundingRoom;
    };
    m_movedSpans.clear();
    const auto mark = [&](int left, int right, int top, int bottom) {
        left = std::max(left, 0);
        right = std::min(right, layerWidth - 1);
        if (left > right || layerHeight < 1) {
            return;
        }
        const QRect moved(QPoint(left, std::clamp(top, 0, layerHeight - 1)),
                          QPoint(right, std::clamp(bottom, 0, layerHeight - 1)));
        // Spans a few columns apart go as one: fewer rectangles for a little more area.
        constexpr int kJoinGap = 8;
        if (!m_movedSpans.empty() && left <= m_movedSpans.back().right() + kJoinGap) {
            m_movedSpans.back() |= moved;
        } else {
            m_movedSpans.push_back(moved);
        }
    };
    // The rows, what moved and where, in one pass. The segment from a column to the next
    // depends on nothing but their x, the column's rows and the next one's entry row, and stays
    // within those rows, before as now.
    m_rows.resize(columns.size());
    m_slackLimit.resize(columns.size());
    const auto markStep = [&](std::size_t c, const ColumnRows& was, const ColumnRows& is,
                              int wasNext, int isNext) {
        mark(xOf(c), xOf(c + 1),
             std::min({was.highest, was.lowest, was.exit, wasNext, is.highest, is.lowest, is.exit,
                       isNext}),
             std::max({was.highest, was.lowest, was.exit, wasNext, is.highest, is.lowest, is.exit,
                       isNext}));
    };
    // The column before: its rows before and now, and whether they moved (never for one whose
    // rows were kept, whose rows before are then its rows now).
    ColumnRows previousWas{};
    bool previousKept = false;
    bool previousMoved = false;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const bool closedBefore = c + 1 < drawn;
        if (carry && closedBefore && m_slackLimit[c] > m_movedSoFar) {
            if (previousMoved) {
                markStep(c - 1, previousWas, m_rows[c - 1], m_rows[c].entry, m_rows[c].entry);
            }
            previousKept = true;
            previousMoved = false;
            continue;
        }
        const ColumnRows was = m_rows[c];
        const JumpSeriesColumns::Column& column = columns[c];
        const ColumnRows is = {rowOf(column.entry), rowOf(column.lowest), rowOf(column.highest),
                               rowOf(column.exit)};
        m_rows[c] = is;
        m_slackLimit[c] = m_movedSoFar + std::min({slackOf(column.entry), slackOf(column.lowest),
                                                   slackOf(column.highest), slackOf(column.exit)});
        if (c >= 1 && c < drawn && (previousMoved || was.entry != is.entry)) {
            markStep(c - 1, previousKept ? m_rows[c - 1] : previousWas, m_rows[c - 1], was.entry,
                     is.entry);
        }
        previousWas = was;
        previousKept = false;
        previousMoved = closedBefore && (was.lowest != is.lowest || was.highest != is.highest ||
                                         was.exit != is.exit);
    }
    m_rowsUpper = upper;
    m_rowsLower = lower;
    m_rowsUsable = usable;
    m_drawnLayout = layout;
    const std::vector<ColumnRows>& rows = m_rows;
    if (partial) {
        // The column open then, where PlotValue went on since, up to the last column now: its
        // steps were drawn value by value, so all its rows.
        mark(xOf(drawn - 1), xOf(columns.size() - 1), 0, layerHeight - 1);
        for (const QRect& moved : m_movedSpans) {
            LayerPixels::Fill(m_dataLayer, moved, qRgb(255, 255, 255));
        }
    } else {
        m_dataLayer.fill(Qt::white);
    }
    // A column that was left shows every row from its lowest to its highest value: the steps
    // between them there cover the rows in between, and the step out starts on the last one.
    const auto drawColumn = [&](std::size_t c) {
        const int x = xOf(c);
        const int nextX = xOf(c + 1);
        putColumn(x, rows[c].highest, rows[c].lowest);
        const int from = rows[c].exit;
        const int to = rows[c + 1].entry;
        if (nextX == x + 1 && std::abs(to - from) <= 1) {
            put(x, from);  // the usual step of one column: its start pixel only
        } else {
            JumpGraphMath::ForEachLinePixel({x, from}, {nextX, to}, [&](Point p) { put(p.x, p.y); });
        }
    };
    const std::size_t last = columns.size() - 1;
    if (!partial) {
        for (std::size_t c = 0; c < last; ++c) {
            drawColumn(c);
        }
    } else {
        // The columns whose step reaches into a cleared span, each once (drawing one that does
        // not changes nothing).
        std::size_t next = 0;
        for (const QRect& moved : m_movedSpans) {
            const auto reaching = std::partition_point(
                columns.begin(), columns.end(),
                [&](const JumpSeriesColumns::Column& column) {
                    return firstColumn + column.xAdvance < moved.left();
                });
            std::size_t c = static_cast<std::size_t>(reaching - columns.begin());
            for (c = std::max(next, c > 0 ? c - 1 : 0); c < last && xOf(c) <= moved.right(); ++c) {
                drawColumn(c);
            }
            next = c;
        }
    }
    // The last column's steps, one by one: a step's end row is drawn only by the step after it.
    const int x = xOf(last);
    const std::span<const double> open = series.OpenValues();
    if (!partial || (!m_movedSpans.empty() && m_movedSpans.back().left() <= x &&
                     x <= m_movedSpans.back().right())) {
        int previous = rowOf(open.front());
        for (std::size_t i = 1; i < open.size(); ++i) {
            const int current = rowOf(open[i]);
            if (current < previous) {
                putColumn(x, current + 1, previous);
            } else if (current > previous) {
                putColumn(x, previous, current - 1);
            }
            previous = current;
        }
    }
    m_lastValue[static_cast<std::size_t>(m_series - 1)] =
        JumpGraphMath::ClampToRange(open.back(), lower, upper);
    if (partial) {
        m_seriesChange = QRegion();
        for (const QRect& moved : m_movedSpans) {
            m_seriesChange += moved.translated(m_x, m_y);
        }
    } else {
        m_seriesChange = wholePlot;
    }
    return true;
}

bool CJumpGraph::ClearPlot(int width) {
    if (width < 0 || width > m_area.width) {
        return false;
    }
    LayerPixels::Fill(m_dataLayer,
                      QRect(m_area.left + m_area.width - width, m_area.top, width, m_area.height),
                      qRgb(255, 255, 255));
    ForgetDrawnSeries();
    return true;
}

void CJumpGraph::BlitFrame(QPainter& destination) const {
    Blit(m_frameLayer, destination);
}

void CJumpGraph::BlitData(QPainter& destination) const {
    Blit(m_dataLayer, destination);
}

void CJumpGraph::BlitFrame() const {
    Blit(m_frameLayer, m_target);
}

void CJumpGraph::BlitData() const {
    Blit(m_dataLayer, m_target);
}

void CJumpGraph::Blit(const QImage& layer, QImage* destination) const {
    if (destination == nullptr || destination->isNull()) {
        return;
    }
    QPainter painter(destination);
    Blit(layer, painter);
}

void CJumpGraph::Blit(const QImage& layer, QPainter& destination) const {
    destination.save();
    destination.setCompositionMode(QPainter::CompositionMode_Source);
    destination.drawImage(QPoint(m_x, m_y), layer, QRect(0, 0, m_width, m_height));
    destination.restore();
}
