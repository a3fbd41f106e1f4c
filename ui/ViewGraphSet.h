#pragma once

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measurement/JumpMetrics.h"
#include "measurement/MetricCatalogue.h"
#include "ui/CJumpGraph.h"
#include "ui/JumpSeriesColumns.h"
#include "ui/ViewLayout.h"

class CSaltaroQmDoc;
class QImage;
class QPainter;

// The view's strip charts, one per metric: where each sits, its frame for the ranges and the
// planned count of the moment, its plot state and every value it plotted, and what the
// auto-scale updates changed since, so that a rescale draws again only the graphs it changed.
class ViewGraphSet {
public:
    struct PlotState {
        int xAdvance = 0;
        double carry = 0.0;
        bool first = true;
    };
    using FailureReport = std::function<void(const char* text)>;
    using FrameRepaint = std::function<void(const QRect& area)>;

    explicit ViewGraphSet(CSaltaroQmDoc& document) : m_document(document) {}

    // Places, frames and whitens the graphs the layout places, their frames drawn on the static
    // layer; false, after reporting it, when a graph refused.
    bool Layout(const MetricCatalogue::PerMetric<bool>& shown, const ViewLayout::Result& layout,
                QImage* staticLayer, const FailureReport& report);

    const CJumpGraph& Graph(int metric) const { return m_graphs[metric]; }
    bool IsShown(int metric) const { return m_graphShown[metric]; }
    const PlotState& PlotStateOf(int metric) const { return m_plotStates[metric]; }
    // Shown as the settings ask now and created.
    bool MatchSettings() const;

    // Every plot state and series starts again; pending rescales are forgotten.
    void ResetPlots();
    // Whitens the plot area of every graph the settings show.
    void ClearPlots();
    // One jump's values into every shown graph.
    void PlotJump(uint32_t jumpCount, const JumpMetrics& metrics);

    // Notes what an auto-scale update changed, from the ranges and the planned count it found.
    void NoteRescale(const MetricCatalogue::PerMetric<float>& uppers,
                     const MetricCatalogue::PerMetric<float>& lowers, uint32_t planned,
                     bool force);
    // A rescale waits and no forced one is among them.
    bool IsRescaleInPlacePending() const { return m_rescalePending && !m_rescaleForced; }
    // The series hold every jump up to jumps, or up to the one before it, in order.
    bool SeriesReach(uint32_t jumps) const {
        return m_seriesInOrder && (jumps == m_seriesJumps || jumps == m_seriesJumps + 1);
    }
    uint32_t SeriesJumps() const { return m_seriesJumps; }
    // Draws again what the noted rescales changed, and the values of the jumps after
    // SeriesJumps() given in order; a graph whose frame changed has it repainted on the static
    // layer through repaintFrame. Returns where the view changed.
    QRegion RescaleInPlace(std::span<const JumpMetrics> newJumps, const FrameRepaint& repaintFrame);

    // A rescale taken at a fast pace waits for the frame, and the jumps after it with it: one
    // redraw per frame instead of one per jump.
    void Wait();
    bool IsWaiting() const { return m_waiting; }
    // The jumps the graphs have, drawn or waiting.
    uint32_t JumpsTaken() const { return m_waiting ? m_waitingJumps : m_seriesJumps; }
    // While waiting, the next jump waits too; false (nothing done) otherwise.
    bool QueueJump(uint32_t jumpCount);
    // Draws what waits: the rescales noted and the waiting jumps' values, read from the record.
    // Nothing when inPlace is false or a jump cannot be read: then only a layout and a replot
    // of every jump give the graphs. Waits no longer either way.
    std::optional<QRegion> CatchUp(const FrameRepaint& repaintFrame, bool inPlace);

    // The graphs' frame or data layers copied into target over the area, each where its graph
    // lies.
    void CopyFrames(QImage& target, const QRegion& area) const;
    void CopyData(QImage& target, const QRegion& area) const;
    // The rectangles of the graphs shown.
    QRegion GraphRegion() const;
    // target = staticLayer AND the graphs' data over the area, in one pass: what the white
    // dynamic layer with the data blitted onto it would make there, without the two passes.
    void ComposeData(QImage& target, const QImage& staticLayer, const QRegion& area) const;
    // Where the last plotted values of the shown graphs were drawn.
    QRegion LastPlotRegion() const;

private:
    void CopyLayers(QImage& target, const QRegion& area,
                    const QImage& (CJumpGraph::*layer)() const) const;
    // What a graph's frame shows: the same key, the same pixels.
    struct FrameKey {
        int zeroLine = 0;
        std::vector<int> gridRows;
        bool gridRefused = false;
        std::string bottom;
        std::string top;
        std::string right;
        bool operator==(const FrameKey&) const = default;
    };

    bool ConfigureGraph(const ViewLayout::GraphPlacement& placement, QImage* staticLayer,
                        const FailureReport& report);
    FrameKey GraphFrameKey(int metric, bool xLabels) const;
    void DrawGraphFrame(int metric, bool xLabels);
    // For a key other than the drawn frame's: where it differs in its labels only, draws those
    // again and returns where (view coordinates); else nothing is drawn and the rectangle is null.
    QRect RelabelOnly(int metric, const FrameKey& key);
    // The segment of one value, and the value kept in the graph's series for a later redraw.
    void PlotMetricValue(int metric, double value);
    int PlannedForPlot() const;

    CSaltaroQmDoc& m_document;
    MetricCatalogue::PerMetric<CJumpGraph> m_graphs;
    MetricCatalogue::PerMetric<bool> m_graphShown{};
    MetricCatalogue::PerMetric<PlotState> m_plotStates;
    // Every value each shown graph plotted since its plot state was reset, in order.
    MetricCatalogue::PerMetric<JumpSeriesColumns> m_series;
    MetricCatalogue::PerMetric<bool> m_graphHasXLabels{};
    MetricCatalogue::PerMetric<FrameKey> m_frameKeys;
    // Jumps 1..m_seriesJumps went into the series in order; false once any other was plotted.
    uint32_t m_seriesJumps = 0;
    bool m_seriesInOrder = true;
    // What the auto-scale updates changed since the last layout.
    MetricCatalogue::PerMetric<bool> m_rangeRescaled{};
    bool m_plannedRescaled = false;
    bool m_rescalePending = false;
    bool m_rescaleForced = false;
    bool m_waiting = false;
    uint32_t m_waitingJumps = 0;
};
