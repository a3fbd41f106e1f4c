/*
 * Keeps one CJumpGraph per metric and drives it from the document's settings and record. Layout
 * creates and frames the graphs; PlotJump then draws each jump's value as a segment and also
 * stores it in that metric's series. NoteRescale only records which ranges or which planned count
 * changed. RescaleInPlace then compares frame keys, redraws per graph the labels alone, the whole
 * frame or nothing, and redraws the data from the stored series only where its scale moved. Wait,
 * QueueJump and CatchUp hold such a redraw and the following jumps until CatchUp reads those jumps
 * back from the record.
 */
#include "ui/ViewGraphSet.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>

#include "app/model/CSaltaroQmDoc.h"
#include "platform/UserText.h"
#include "ui/GraphConfiguration.h"
#include "ui/LayerPixels.h"

namespace {

// Marked untranslated here and passed through UserText only at the moment of failure.
const char* const kCreateFailed =
    USER_TEXT_NOOP("CSaltaroQmView", "Graph クラスのCreateに失敗しました。");
const char* const kSetFgColorFailed =
    USER_TEXT_NOOP("CSaltaroQmView", "Graph クラスのSetFgColorに失敗しました。");

}  // namespace

bool ViewGraphSet::Layout(const MetricCatalogue::PerMetric<bool>& shown,
                          const ViewLayout::Result& layout, QImage* staticLayer,
                          const FailureReport& report) {
    // The x-label flags are cleared so that only the graphs this layout places can get an x label.
    m_graphShown = shown;
    m_graphHasXLabels = {};
    for (const ViewLayout::GraphPlacement& placement : layout.graphs) {
        // The first graph that refuses ends the layout; later placements are left as they were.
        if (!ConfigureGraph(placement, staticLayer, report)) {
            return false;
        }
    }
    return true;
}

bool ViewGraphSet::ConfigureGraph(const ViewLayout::GraphPlacement& placement,
                                  QImage* staticLayer, const FailureReport& report) {
    const int k = placement.metric;
    CJumpGraph& graph = m_graphs[k];
    if (!graph.Create(staticLayer, placement.x, placement.y, placement.width, placement.height,
                      placement.plotWidth, placement.plotHeight)) {
        report(UserText("CSaltaroQmView", kCreateFailed).c_str());
        return false;
    }
    graph.SetGridStep(GraphConfiguration::GridStep(k));
    if (!graph.SetFgColor(GraphConfiguration::Series(k))) {
        report(UserText("CSaltaroQmView", kSetFgColorFailed).c_str());
        return false;
    }
    graph.SetTextColor(Qt::black);
    // Set before the frame is drawn, since RelabelOnly and RescaleInPlace read it to know whether
    // a right x label exists.
    m_graphHasXLabels[k] = placement.last;
    DrawGraphFrame(k, placement.last);
    // Whitened after the frame, so each graph of a new layout starts with an empty plot.
    graph.ClearPlot(placement.plotWidth);
    return true;
}

bool ViewGraphSet::MatchSettings() const {
    const SaltaroSettings& settings = m_document.settings;
    // Limited to the number of metrics; graphCount 3 can show only metrics 0 to 2, and only those
    // whose flag is set.
    const std::size_t graphCount = std::min<std::size_t>(settings.graphCount, m_graphs.size());
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        const bool shown = k < graphCount && settings.graphFlags[k];
        // A graph that should show but was never created is a mismatch too.
        if (shown != m_graphShown[k] || (shown && !m_graphs[k].IsCreated())) {
            return false;
        }
    }
    return true;
}

ViewGraphSet::FrameKey ViewGraphSet::GraphFrameKey(int metric, bool xLabels) const {
    const SaltaroSettings& settings = m_document.settings;
    const CJumpGraph& graph = m_graphs[metric];
    // The key holds the zero line from the effective limits, and the grid and labels from the
    // display range derived from them and the range type.
    const float upper = settings.effectiveUppers[metric];
    const float lower = settings.effectiveLowers[metric];
    const GraphConfiguration::Range shown =
        GraphConfiguration::DisplayRange(metric, settings.graphRangeTypes[metric], upper, lower);
    const auto shownUpper = static_cast<float>(shown.upper);
    const auto shownLower = static_cast<float>(shown.lower);
    FrameKey key;
    key.zeroLine = GraphConfiguration::ZeroLine(upper, lower, graph.PlotArea().height);
    key.gridRows = graph.GridRows(shownUpper, shownLower);
    // A range whose lower is not below its upper, NaN included since the comparison then fails,
    // gets a key unlike a valid range with the same rows.
    key.gridRefused = !(shownLower < shownUpper);
    key.bottom = GraphConfiguration::YLabel(shown.lower);
    key.top = GraphConfiguration::YLabel(shown.upper);
    // Only graphs with x labels depend on the planned and recorded jump counts; the others keep an
    // empty right label.
    if (xLabels) {
        key.right = GraphConfiguration::XAxisRightLabel(GraphConfiguration::XAxisMaximum(
            m_document.plannedJumpCount, m_document.record.GetJumpCount()));
    }
    return key;
}

// Zero line, frame, grid and labels for the ranges and the planned count of the moment.
void ViewGraphSet::DrawGraphFrame(int metric, bool xLabels) {
    const SaltaroSettings& settings = m_document.settings;
    const int k = metric;
    CJumpGraph& graph = m_graphs[k];
    // Computed before drawing and stored after it, so m_frameKeys[k] matches the frame just drawn.
    FrameKey key = GraphFrameKey(metric, xLabels);
    const GraphConfiguration::Range shown = GraphConfiguration::DisplayRange(
        k, settings.graphRangeTypes[k], settings.effectiveUppers[k], settings.effectiveLowers[k]);
    graph.SetZeroLineOffset(key.zeroLine);
    graph.DrawBackground(static_cast<float>(shown.upper), static_cast<float>(shown.lower));
    graph.SetYLabels(QString::fromStdString(key.bottom), QString::fromStdString(key.top),
                     QString());
    if (xLabels) {
        graph.SetXLabels("1", QString::fromStdString(key.right), QString());
    }
    graph.SetTitle(
        QString::fromStdString(UserText("MetricCatalogue", GraphConfiguration::Title(k))));
    m_frameKeys[k] = std::move(key);
}

QRect ViewGraphSet::RelabelOnly(int metric, const FrameKey& key) {
    FrameKey& drawn = m_frameKeys[metric];
    // A moved zero line or grid changes pixels beyond the labels, so the null rectangle tells the
    // caller to draw the whole frame.
    if (key.zeroLine != drawn.zeroLine || key.gridRows != drawn.gridRows ||
        key.gridRefused != drawn.gridRefused) {
        return {};
    }
    using JumpGraphMath::LabelSlot;
    CJumpGraph& graph = m_graphs[metric];
    const CJumpGraph::LabelChange changes[] = {
        {LabelSlot::YBottom, QString::fromStdString(key.bottom)},
        {LabelSlot::YTop, QString::fromStdString(key.top)},
        {LabelSlot::XRight, QString::fromStdString(key.right)},
    };
    // The right label is there only on graphs with x labels.
    const std::size_t count = m_graphHasXLabels[metric] ? 3 : 2;
    // Relabel gives graph coordinates; the result is moved to view coordinates below.
    const QRect area = graph.Relabel(std::span<const CJumpGraph::LabelChange>(changes, count));
    // Stored only after relabelling, so the next comparison starts from the labels now drawn.
    drawn = key;
    return area.translated(graph.X(), graph.Y());
}

void ViewGraphSet::ResetPlots() {
    m_plotStates.fill(PlotState{});
    const int planned = PlannedForPlot();
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        m_series[k].Reset(m_graphs[k].PlotArea().width, planned);
    }
    m_seriesJumps = 0;
    m_seriesInOrder = true;
    m_rescalePending = false;
    m_rescaleForced = false;
    m_rangeRescaled = {};
    m_plannedRescaled = false;
    m_waiting = false;
}

int ViewGraphSet::PlannedForPlot() const {
    // The planned count is unsigned, so it is clamped before the conversion to int can turn it
    // negative.
    return static_cast<int>(std::min<uint32_t>(m_document.plannedJumpCount, INT_MAX));
}

void ViewGraphSet::ClearPlots() {
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        // Follows the settings' flags rather than m_graphShown, so it uses the current settings
        // even before a new layout.
        if (m_document.settings.graphFlags[k] && m_graphs[k].IsCreated()) {
            m_graphs[k].ClearPlot(m_graphs[k].PlotArea().width);
        }
    }
}

void ViewGraphSet::PlotJump(uint32_t jumpCount, const JumpMetrics& metrics) {
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        if (m_graphShown[k] && m_graphs[k].IsCreated()) {
            PlotMetricValue(static_cast<int>(k), metrics.Metric(k));
        }
    }
    // Once a jump number is skipped or repeated the flag stays false until ResetPlots; plotting
    // jumps 1, 2, 4 leaves it false with m_seriesJumps at 4.
    m_seriesInOrder = m_seriesInOrder && jumpCount == m_seriesJumps + 1;
    m_seriesJumps = jumpCount;
}

void ViewGraphSet::PlotMetricValue(int metric, double value) {
    const int planned = PlannedForPlot();
    const GraphConfiguration::Range range =
        GraphConfiguration::PlotRange(metric, m_document.settings);
    PlotState& state = m_plotStates[metric];
    // The plot state carries the x position and remainder from one value to the next; first holds
    // only until a value is plotted.
    m_graphs[metric].PlotValue(value, range.upper, range.lower, planned, state.xAdvance,
                               state.carry, state.first);
    state.first = false;
    JumpSeriesColumns& series = m_series[metric];
    // The scale is set again for each value, so a planned count changed since the reset reaches
    // the series before the value is appended.
    series.SetScale(m_graphs[metric].PlotArea().width, planned);
    series.Append(value);
}

void ViewGraphSet::NoteRescale(const MetricCatalogue::PerMetric<float>& uppers,
                               const MetricCatalogue::PerMetric<float>& lowers, uint32_t planned,
                               bool force) {
    const SaltaroSettings& settings = m_document.settings;
    // Changes add up over calls until RescaleInPlace or ResetPlots clears them; once any call
    // forces, the flag stays set.
    m_rescalePending = true;
    m_rescaleForced = m_rescaleForced || force;
    // The comparison is against the values still in the document, so it detects a change only when
    // called before the document takes the new ones; 30 planned and 40 found marks it.
    m_plannedRescaled = m_plannedRescaled || planned != m_document.plannedJumpCount;
    for (std::size_t k = 0; k < m_rangeRescaled.size(); ++k) {
        // Bitwise, so that a NaN limit counts as changed only when it was not NaN before.
        const bool same =
            std::memcmp(&uppers[k], &settings.effectiveUppers[k], sizeof(float)) == 0 &&
            std::memcmp(&lowers[k], &settings.effectiveLowers[k], sizeof(float)) == 0;
        m_rangeRescaled[k] = m_rangeRescaled[k] || !same;
    }
}

QRegion ViewGraphSet::RescaleInPlace(std::span<const JumpMetrics> newJumps,
                                     const FrameRepaint& repaintFrame) {
    const SaltaroSettings& settings = m_document.settings;
    QRegion changed;
    const int planned = PlannedForPlot();
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        if (!m_graphShown[k]) {
            continue;
        }
        const int metric = static_cast<int>(k);
        CJumpGraph& graph = m_graphs[k];
        // A new range or planned count moves the scale of every plotted value, so the whole series
        // must be drawn again.
        const bool data = m_rangeRescaled[k] || m_plannedRescaled;
        // A small widening seldom moves a grid line or changes a label; a label that changes
        // alone is drawn again alone.
        bool frame = false;
        // A planned count change touches only frames with x labels, whose right label shows the x
        // maximum.
        if (m_rangeRescaled[k] || (m_plannedRescaled && m_graphHasXLabels[k])) {
            const FrameKey key = GraphFrameKey(metric, m_graphHasXLabels[k]);
            const bool changedKey = !(key == m_frameKeys[k]);
            const QRect labels = changedKey ? RelabelOnly(metric, key) : QRect();
            // The whole frame is redrawn only when the key changed and a label-only update could
            // not cover it.
            frame = changedKey && labels.isNull();
            if (frame) {
                DrawGraphFrame(metric, m_graphHasXLabels[k]);
                repaintFrame(QRect(graph.X(), graph.Y(), graph.Width(), graph.Height()));
            } else if (!labels.isNull()) {
                repaintFrame(labels);
                changed += labels;
            }
        }
        // Scale unchanged: only the new jumps are drawn as segments, each adding its rectangle to
        // what changed.
        if (!data) {
            for (const JumpMetrics& jump : newJumps) {
                PlotMetricValue(metric, jump.Metric(k));
                changed += graph.LastPlotRect();
            }
            continue;
        }
        JumpSeriesColumns& series = m_series[k];
        // The series takes the current width and planned count and the new jumps before it is
        // drawn in full.
        series.SetScale(graph.PlotArea().width, planned);
        for (const JumpMetrics& jump : newJumps) {
            series.Append(jump.Metric(k));
        }
        const GraphConfiguration::Range range = GraphConfiguration::PlotRange(metric, settings);
        PlotState& state = m_plotStates[k];
        // A refused range leaves the state where a replot from the first jump leaves it.
        if (graph.DrawSeries(series, range.upper, range.lower)) {
            // The state continues from the series' end, so later single segments join the redrawn
            // line.
            state = {series.XAdvance(), series.Carry(), series.Count() == 0};
        } else {
            state = {0, 0.0, series.Count() == 0};
        }
        if (frame) {
            // After a full frame the whole graph rectangle counts as changed, which covers the
            // redrawn data too.
            changed += QRect(graph.X(), graph.Y(), graph.Width(), graph.Height());
        } else {
            changed += graph.LastSeriesChange();
        }
    }
    // Pending changes are cleared only after every shown graph is handled; the new jumps count as
    // taken.
    m_rescalePending = false;
    m_rangeRescaled = {};
    m_plannedRescaled = false;
    m_seriesJumps += static_cast<uint32_t>(newJumps.size());
    return changed;
}

void ViewGraphSet::Wait() {
    // A second Wait keeps the jump count the first one took.
    if (!m_waiting) {
        m_waiting = true;
        m_waitingJumps = m_seriesJumps;
    }
}

bool ViewGraphSet::QueueJump(uint32_t jumpCount) {
    // Only the jump right after the last one queued is taken: waiting from 10, jump 11 is taken,
    // 13 is refused.
    if (!m_waiting || jumpCount != m_waitingJumps + 1) {
        return false;
    }
    m_waitingJumps = jumpCount;
    return true;
}

std::optional<QRegion> ViewGraphSet::CatchUp(const FrameRepaint& repaintFrame, bool inPlace) {
    const bool waited = m_waiting;
    m_waiting = false;
    if (!waited) {
        return QRegion();
    }
    const CJumpResultIo& record = m_document.record;
    // Refused when an in-place redraw was not asked, or the waiting count is below what the series
    // hold or beyond what the record holds.
    if (!inPlace || m_waitingJumps < m_seriesJumps || m_waitingJumps > record.GetJumpCount()) {
        return std::nullopt;
    }
    // Only the jumps after those in the series are read: series at 10 and waiting at 13 reads
    // jumps 11, 12 and 13.
    std::vector<JumpMetrics> jumps(m_waitingJumps - m_seriesJumps);
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        int32_t error = 0;
        // One unreadable jump drops the whole catch-up before anything is drawn.
        if (!record.GetJumpMetrics(m_seriesJumps + 1 + static_cast<uint32_t>(i), jumps[i], error)) {
            return std::nullopt;
        }
    }
    return RescaleInPlace(jumps, repaintFrame);
}

void ViewGraphSet::CopyFrames(QImage& target, const QRegion& area) const {
    CopyLayers(target, area, &CJumpGraph::FrameLayer);
}

void ViewGraphSet::CopyData(QImage& target, const QRegion& area) const {
    CopyLayers(target, area, &CJumpGraph::DataLayer);
}

void ViewGraphSet::CopyLayers(QImage& target, const QRegion& area,
                              const QImage& (CJumpGraph::*layer)() const) const {
    // In the order the graphs were laid out: a later one covers an earlier one where they meet.
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        const CJumpGraph& graph = m_graphs[k];
        if (!m_graphShown[k] || !graph.IsCreated()) {
            continue;
        }
        const QRect place(graph.X(), graph.Y(), graph.Width(), graph.Height());
        const QImage& pixels = (graph.*layer)();
        // Only the part of the area inside this graph, copied with the graph's top-left as the
        // layer's origin.
        for (const QRect& rect : area & place) {
            LayerPixels::Copy(target, pixels, rect, place.topLeft());
        }
    }
}

QRegion ViewGraphSet::GraphRegion() const {
    QRegion region;
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        const CJumpGraph& graph = m_graphs[k];
        if (m_graphShown[k] && graph.IsCreated()) {
            region += QRect(graph.X(), graph.Y(), graph.Width(), graph.Height());
        }
    }
    return region;
}

void ViewGraphSet::ComposeData(QImage& target, const QImage& staticLayer,
                               const QRegion& area) const {
    // Limited to the pixels both images have.
    const QRect bounds = target.rect() & staticLayer.rect();
    // A later graph's blit would cover an earlier one where they meet: the later one wins.
    QRegion covered;
    // From last to first: each graph marks its rectangle covered, so an earlier one skips where a
    // later one lies, as CopyLayers' overwriting would leave it.
    for (std::size_t k = m_graphs.size(); k-- > 0;) {
        const CJumpGraph& graph = m_graphs[k];
        if (!m_graphShown[k] || !graph.IsCreated()) {
            continue;
        }
        const QRect place(graph.X(), graph.Y(), graph.Width(), graph.Height());
        const QImage& data = graph.DataLayer();
        // Limited to the graph's place, the size of its data layer there, and both images.
        const QRect reach = place & data.rect().translated(place.topLeft()) & bounds;
        for (const QRect& rect : (area & reach) - covered) {
            LayerPixels::Combine(target, staticLayer, data, rect, place.topLeft());
        }
        // The whole place counts as covered, even where the data layer or the area did not reach.
        covered += place;
    }
}

QRegion ViewGraphSet::LastPlotRegion() const {
    QRegion region;
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        const CJumpGraph& graph = m_graphs[k];
        if (m_graphShown[k] && graph.IsCreated()) {
            // Collects the last drawn segment of each shown, created graph.
            region += graph.LastPlotRect();
        }
    }
    return region;
}
