#include "ui/CSaltaroQmView.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/ProgramCaption.h"
#include "control/CMeasurementController.h"
#include "control/CommandEnablingTable.h"
#include "control/ConditionsApplication.h"
#include "device/CMervaldoLib.h"
#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "ui/CCommDlg.h"
#include "ui/GraphConfiguration.h"
#include "ui/TitleLineText.h"
#include "ui/ViewFont.h"

namespace {

const char* const kCreateFailed = "Graph クラスのCreateに失敗しました。";
const char* const kSetFgColorFailed = "Graph クラスのSetFgColorに失敗しました。";
constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 768;
constexpr int kTitleLineHeight = 25;
constexpr int kTitleCharHeight = 18;
constexpr auto kNoticePoll = std::chrono::milliseconds(20);

QRect ToQRect(const ViewLayout::Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

CSaltaroQmView::CSaltaroQmView(CSaltaroQmDoc& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_runDialog(&CCommDlg::Run) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    connect(m_frameTimer, &QTimer::timeout, this, [this] { RequestFrame(); });
    m_controller = std::make_unique<CMeasurementController>(document, *this, *this);
    m_controller->SetMessageSink(this);
    m_controller->Device().SetReaderNotice(this);
    document.SetView(this);
}

CSaltaroQmView::~CSaltaroQmView() {
    ReleaseDevice();
    m_document.SetView(nullptr);
}

// ---- Initial update ----------------------------------------------------------------------------

void CSaltaroQmView::OnInitialUpdate() {
    MarkAllChanged();
    ApplyConditions();
    QWidget* frame = window();
    frame->resize(kInitialWidth, kInitialHeight);
    frame->show();
    frame->raise();
    if (m_backBuffer.isNull()) {
        CreateSurfaces();
        LayoutGraphs();
        PaintStaticLayer();
    }
    m_notReady = false;
    // A measurement a crash left unsaved is offered before anything else can replace it.
    m_document.OfferRecovery();
    m_controller->OnConditions();
}

// A series that cannot be reserved keeps the planned count it had.
void CSaltaroQmView::ApplyConditions() {
    const auto report = [this](const std::string& text) { ShowMessage(text); };
    if (const auto planned =
            ConditionsApplication::PrepareRecord(m_document.settings, m_document.record, report)) {
        m_document.plannedJumpCount = *planned;
    }
    ConditionsApplication::PrepareSorter(m_document.settings, m_document.sorter, report);
}

// Only the back buffer starts white: the static layer is painted whole right after, the dynamic
// layer is whitened where a paint composes it, and the countdown picture is made when a countdown
// is painted. Filling them first only delayed the window's first paint.
void CSaltaroQmView::CreateSurfaces() {
    const QSize client = size().expandedTo(QSize(1, 1));
    m_backBuffer = QImage(client, QImage::Format_RGB32);
    m_backBuffer.fill(Qt::white);
    m_dynamicLayer = QImage(client, QImage::Format_RGB32);
    m_staticLayer = QImage(client, QImage::Format_RGB32);
    m_countdownImage = QImage();
}

// ---- Layout and static layer -------------------------------------------------------------------

bool CSaltaroQmView::LayoutGraphs() {
    const SaltaroSettings& settings = m_document.settings;
    const std::size_t graphCount = std::min<std::size_t>(settings.graphCount, m_graphs.size());
    MetricCatalogue::PerMetric<bool> shown{};
    for (std::size_t k = 0; k < graphCount; ++k) {
        shown[k] = settings.graphFlags[k];
    }
    const ViewLayout::Result layout = ViewLayout::Compute(
        {0, 0, width(), height()}, shown, settings.showCurrentValues, settings.showStatistics);
    m_graphShown = shown;
    m_graphHasXLabels = {};
    m_layoutSize = size();
    m_layoutCurrentValues = settings.showCurrentValues;
    m_layoutStatistics = settings.showStatistics;
    for (const ViewLayout::GraphPlacement& placement : layout.graphs) {
        if (!ConfigureGraph(placement)) {
            return false;
        }
    }
    m_currentValuePanel = layout.currentValuePanel;
    m_statisticsTop = layout.statisticsTop;
    m_panel.Layout(settings, 0, 0, width(), height(), m_statisticsTop);
    return true;
}

bool CSaltaroQmView::ConfigureGraph(const ViewLayout::GraphPlacement& placement) {
    const SaltaroSettings& settings = m_document.settings;
    const int k = placement.metric;
    CJumpGraph& graph = m_graphs[k];
    if (!graph.Create(&m_staticLayer, placement.x, placement.y, placement.width, placement.height,
                      placement.plotWidth, placement.plotHeight)) {
        ShowMessage(kCreateFailed);
        return false;
    }
    graph.SetGridStep(GraphConfiguration::GridStep(k));
    if (!graph.SetFgColor(GraphConfiguration::Series(k))) {
        ShowMessage(kSetFgColorFailed);
        return false;
    }
    graph.SetTextColor(Qt::black);
    m_graphHasXLabels[k] = placement.last;
    DrawGraphFrame(k, placement.last);
    graph.ClearPlot(placement.plotWidth);
    return true;
}

CSaltaroQmView::FrameKey CSaltaroQmView::GraphFrameKey(int metric, bool xLabels) const {
    const SaltaroSettings& settings = m_document.settings;
    const CJumpGraph& graph = m_graphs[metric];
    const float upper = settings.effectiveUppers[metric];
    const float lower = settings.effectiveLowers[metric];
    const GraphConfiguration::Range shown =
        GraphConfiguration::DisplayRange(metric, settings.graphRangeTypes[metric], upper, lower);
    const auto shownUpper = static_cast<float>(shown.upper);
    const auto shownLower = static_cast<float>(shown.lower);
    FrameKey key;
    key.zeroLine = GraphConfiguration::ZeroLine(upper, lower, graph.PlotArea().height);
    key.gridRows = graph.GridRows(shownUpper, shownLower);
    key.gridRefused = !(shownLower < shownUpper);
    key.bottom = GraphConfiguration::YLabel(shown.lower);
    key.top = GraphConfiguration::YLabel(shown.upper);
    if (xLabels) {
        key.right = GraphConfiguration::XAxisRightLabel(GraphConfiguration::XAxisMaximum(
            m_document.plannedJumpCount, m_document.record.GetJumpCount()));
    }
    return key;
}

// Zero line, frame, grid and labels for the ranges and the planned count of the moment.
void CSaltaroQmView::DrawGraphFrame(int metric, bool xLabels) {
    const SaltaroSettings& settings = m_document.settings;
    const int k = metric;
    CJumpGraph& graph = m_graphs[k];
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
    graph.SetTitle(QString::fromUtf8(GraphConfiguration::Title(k)));
    m_frameKeys[k] = std::move(key);
}

void CSaltaroQmView::PaintStaticLayer(const QRect& area) {
    if (m_staticLayer.isNull()) {
        return;
    }
    const QRect clip = area.isNull() ? rect() : area.intersected(rect());
    QPainter painter(&m_staticLayer);
    painter.setClipRect(clip);
    painter.fillRect(area.isNull() ? m_staticLayer.rect() : clip, Qt::white);
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        const CJumpGraph& graph = m_graphs[k];
        if (m_graphShown[k] && graph.IsCreated() &&
            clip.intersects(QRect(graph.X(), graph.Y(), graph.Width(), graph.Height()))) {
            graph.BlitFrame(painter);
        }
    }
    const SaltaroSettings& settings = m_document.settings;
    if (settings.showCurrentValues) {
        PaintCurrentValueOutline(painter);
    }
    if (settings.showStatistics && clip.intersects(PanelBand())) {
        m_panel.PaintHeadings(painter);
    }
}

void CSaltaroQmView::PaintCurrentValueOutline(QPainter& painter) const {
    const ViewLayout::Rect& p = m_currentValuePanel;
    const int width = p.right - p.left + 1;
    const int height = p.bottom - p.top + 1;
    if (width <= 0 || height <= 0) {
        return;
    }
    // Outline corners inclusive; the dividers stop short of their end pixel on the bottom edge.
    painter.fillRect(p.left, p.top, width, 1, Qt::black);
    painter.fillRect(p.left, p.bottom, width, 1, Qt::black);
    painter.fillRect(p.left, p.top, 1, height, Qt::black);
    painter.fillRect(p.right, p.top, 1, height, Qt::black);
    const auto cells = ViewLayout::CurrentValueCells(p);
    painter.fillRect(cells[1].left, p.top, 1, height - 1, Qt::black);
    painter.fillRect(cells[2].left, p.top, 1, height - 1, Qt::black);
}

// ---- Painting ----------------------------------------------------------------------------------

void CSaltaroQmView::paintEvent(QPaintEvent* event) {
    m_frameUnpainted = false;
    if (m_notReady || m_backBuffer.isNull()) {
        return;
    }
    OnDraw(event->region());
    QPainter screen(this);
    screen.drawImage(0, 0, m_backBuffer);
    // A client grown during a measurement shows white beyond the old layers.
    const QRegion beyond = QRegion(rect()).subtracted(QRegion(m_backBuffer.rect()));
    for (const QRect& area : beyond) {
        screen.fillRect(area, Qt::white);
    }
    emit FramePainted();
}

const QImage& CSaltaroQmView::RenderFrame() {
    if (!m_notReady && !m_backBuffer.isNull()) {
        OnDraw(QRegion(m_backBuffer.rect()));
    }
    return m_backBuffer;
}

// Clipped drawing leaves every pixel inside the region as a full composition would make it.
void CSaltaroQmView::OnDraw(const QRegion& region) {
    m_lastPaintedRegion = region;
    QPainter back(&m_backBuffer);
    back.setClipRegion(region);
    back.setCompositionMode(QPainter::CompositionMode_Source);
    back.drawImage(0, 0, m_countdown > 0 ? m_countdownImage : m_staticLayer);
    if (m_countdown > 0) {
        return;
    }
    {
        QPainter dynamic(&m_dynamicLayer);
        dynamic.setClipRegion(region);
        dynamic.setCompositionMode(QPainter::CompositionMode_Source);
        dynamic.fillRect(m_dynamicLayer.rect(), Qt::white);
        dynamic.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (std::size_t k = 0; k < m_graphs.size(); ++k) {
            const CJumpGraph& graph = m_graphs[k];
            if (m_graphShown[k] && graph.IsCreated() &&
                region.intersects(QRect(graph.X(), graph.Y(), graph.Width(), graph.Height()))) {
                graph.BlitData(dynamic);
            }
        }
        if (region.intersects(QRect(0, 0, width(), kTitleLineHeight))) {
            DrawTitleLine(dynamic);
        }
        DrawValues(dynamic, region);
    }
    // White is neutral under AND: each layer shows through where the other is white.
    back.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    back.drawImage(0, 0, m_dynamicLayer);
}

// A trial on screen (measured, loaded or restored) is titled with its own subject, whatever the
// conditions say since; without one, and from the start of a measurement (which copies the
// conditions' subject into the record), the title is the conditions' subject. A team session
// puts the athlete in turn into the conditions, and its title is always theirs.
std::string CSaltaroQmView::TitleLineText() const {
    const CJumpResultIo& record = m_document.record;
    if (!m_document.sessionOpen && (record.GetJumpCount() > 0 || record.IsReadFromFile())) {
        return ::TitleLineText(record.subjectNumber, record.GetSubjectName(), record.bodyWeight,
                               record.trialNumber);
    }
    const SaltaroSettings& s = m_document.settings;
    return ::TitleLineText(s.subjectNumber, s.subjectName, s.subjectWeight, s.trialNumber);
}

std::array<std::string, 3> CSaltaroQmView::CurrentValueTexts() const {
    return {
        FormatText("%d 回", m_currentJump), FormatText("%.1f 秒", m_currentLandingTime),
        FormatText("%.3f cm ",
                   m_currentHeight * MetricCatalogue::Info(MetricCatalogue::kHeight).displayScale)};
}

void CSaltaroQmView::DrawTitleLine(QPainter& painter) const {
    painter.setFont(ViewFont::ForCharHeight(FontFace(), kTitleCharHeight));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, width(), kTitleLineHeight),
                     Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     QString::fromStdString(TitleLineText()));
}

void CSaltaroQmView::DrawValues(QPainter& painter, const QRegion& region) const {
    const SaltaroSettings& settings = m_document.settings;
    if (settings.showCurrentValues && region.intersects(CurrentValueBand())) {
        painter.setFont(CurrentValueFont());
        painter.setPen(Qt::black);
        const auto cells = ViewLayout::CurrentValueCells(m_currentValuePanel);
        const auto texts = CurrentValueTexts();
        const Qt::Alignment alignments[3] = {Qt::AlignCenter, Qt::AlignCenter,
                                             Qt::AlignRight | Qt::AlignVCenter};
        for (int i = 0; i < 3; ++i) {
            painter.drawText(ToQRect(cells[i]),
                             alignments[i] | Qt::TextSingleLine | Qt::TextDontClip,
                             QString::fromStdString(texts[i]));
        }
    }
    if (settings.showStatistics && region.intersects(PanelBand())) {
        if (m_panel.IsStatisticsMode()) {
            m_panel.PaintStatistics(painter, m_statistics);
        } else {
            m_panel.PaintList(painter, m_document.sorter, m_document.scoreRule);
        }
    }
}

const QFont& CSaltaroQmView::CurrentValueFont() const {
    const QString face = FontFace();
    const int point = static_cast<int>(m_document.settings.currentValueFontPoint);
    if (point != m_currentValueFontPoint || face != m_currentValueFontFace) {
        m_currentValueFont = ViewFont::ForCellHeight(face, point);
        m_currentValueFontFace = face;
        m_currentValueFontPoint = point;
    }
    return m_currentValueFont;
}

QString CSaltaroQmView::FontFace() const {
    return QString::fromStdString(m_document.settings.fontName);
}

void CSaltaroQmView::PaintCountdown(int32_t countdown) {
    MarkAllChanged();
    m_countdown = countdown;
    if (m_backBuffer.isNull()) {
        return;
    }
    if (m_countdownImage.size() != m_backBuffer.size()) {
        m_countdownImage = QImage(m_backBuffer.size(), QImage::Format_RGB32);
    }
    QPainter painter(&m_countdownImage);
    painter.setClipRect(rect());
    painter.fillRect(m_countdownImage.rect(), Qt::black);
    painter.setFont(ViewFont::ForCharHeight(FontFace(), ViewLayout::CountdownCharHeight(height())));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::number(countdown));
}

// ---- Display operations of the controller ------------------------------------------------------

void CSaltaroQmView::ClearStatistics() {
    MarkAllChanged();
    m_statistics = {};
    m_currentJump = 0;
    m_currentLandingTime = 0.0;
    m_currentHeight = 0.0;
}

void CSaltaroQmView::ResetPlot() {
    MarkAllChanged();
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
    m_document.sorter.Clear();
    emit PlotReset();
}

int CSaltaroQmView::PlannedForPlot() const {
    return static_cast<int>(std::min<uint32_t>(m_document.plannedJumpCount, INT_MAX));
}

void CSaltaroQmView::ClearPlots() {
    MarkAllChanged();
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        if (m_document.settings.graphFlags[k] && m_graphs[k].IsCreated()) {
            m_graphs[k].ClearPlot(m_graphs[k].PlotArea().width);
        }
    }
}

void CSaltaroQmView::Relayout(bool erase) {
    const bool rescaleOnly = !erase && m_rescalePending && !m_rescaleForced;
    if (rescaleOnly && RescaleInPlace()) {
        return;
    }
    MarkAllChanged();
    // Layers left at their old size by a resize during a measurement follow the client now.
    if (!m_backBuffer.isNull() && m_backBuffer.size() != size().expandedTo(QSize(1, 1))) {
        CreateSurfaces();
        if (m_countdown > 0) {
            PaintCountdown(m_countdown);
        }
    }
    LayoutGraphs();
    PaintStaticLayer();
    ResetPlot();
    ReplotAll();
    SortList();
    Repaint(erase);
}

void CSaltaroQmView::ReplotAll() {
    const uint32_t jumps = m_document.record.GetJumpCount();
    // One repaint of everything afterwards instead of one request per jump.
    m_replotting = true;
    for (uint32_t n = 1; n <= jumps; ++n) {
        PlotJump(n);
    }
    m_replotting = false;
    MarkAllChanged();
}

void CSaltaroQmView::SortList() {
    // Fewer than two rows or settings left at 0 are refusals, not news for the user here.
    int32_t error = 0;
    m_document.sorter.Sort(error);
}

void CSaltaroQmView::PlotJump(uint32_t jumpCount) {
    CJumpResultIo& record = m_document.record;
    if (jumpCount == 0 || jumpCount > record.GetJumpCount()) {
        return;
    }
    JumpMetrics metrics;
    int32_t error = 0;
    if (!record.GetJumpMetrics(jumpCount, metrics, error)) {
        return;
    }
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        if (m_graphShown[k] && m_graphs[k].IsCreated()) {
            PlotMetricValue(static_cast<int>(k), metrics.Metric(k));
        }
    }
    m_seriesInOrder = m_seriesInOrder && jumpCount == m_seriesJumps + 1;
    m_seriesJumps = jumpCount;
    m_currentJump = static_cast<int>(jumpCount);
    m_currentLandingTime = metrics.landingTime;
    m_currentHeight = metrics.height;
    std::vector<MeasuredRow>& rows = m_document.sorter.rows;
    if (jumpCount == rows.size() + 1) {
        rows.push_back(MeasuredRow::FromMetrics(jumpCount, metrics));
    }
    emit JumpPlotted(jumpCount);
    if (!m_replotting) {
        MarkJumpChanged();
        Repaint(false);
    }
}

// The segment of one value, and the value kept in the graph's series for a later redraw.
void CSaltaroQmView::PlotMetricValue(int metric, double value) {
    const int planned = PlannedForPlot();
    const GraphConfiguration::Range range =
        GraphConfiguration::PlotRange(metric, m_document.settings);
    PlotState& state = m_plotStates[metric];
    m_graphs[metric].PlotValue(value, range.upper, range.lower, planned, state.xAdvance,
                               state.carry, state.first);
    state.first = false;
    JumpSeriesColumns& series = m_series[metric];
    series.SetScale(m_graphs[metric].PlotArea().width, planned);
    series.Append(value);
}

bool CSaltaroQmView::AutoScaleUpdate(bool force) {
    SaltaroSettings& settings = m_document.settings;
    const auto uppers = settings.effectiveUppers;
    const auto lowers = settings.effectiveLowers;
    const uint32_t planned = m_document.plannedJumpCount;
    const bool changed = GraphConfiguration::AutoScaleUpdate(
        settings, m_document.plannedJumpCount, m_document.record.GetJumpCount(), m_statistics,
        force);
    if (changed) {
        m_rescalePending = true;
        m_rescaleForced = m_rescaleForced || force;
        m_plannedRescaled = m_plannedRescaled || planned != m_document.plannedJumpCount;
        for (std::size_t k = 0; k < m_rangeRescaled.size(); ++k) {
            // Bitwise, so that a NaN limit counts as changed only when it was not NaN before.
            const bool same = std::memcmp(&uppers[k], &settings.effectiveUppers[k], sizeof(float)) ==
                                  0 &&
                              std::memcmp(&lowers[k], &settings.effectiveLowers[k], sizeof(float)) == 0;
            m_rangeRescaled[k] = m_rangeRescaled[k] || !same;
        }
    }
    return changed;
}

bool CSaltaroQmView::RescaleInPlace() {
    const SaltaroSettings& settings = m_document.settings;
    const uint32_t jumps = m_document.record.GetJumpCount();
    if (m_notReady || m_backBuffer.isNull() || !m_seriesInOrder ||
        (jumps != m_seriesJumps && jumps != m_seriesJumps + 1) || size() != m_layoutSize ||
        m_backBuffer.size() != size().expandedTo(QSize(1, 1)) ||
        settings.showCurrentValues != m_layoutCurrentValues ||
        settings.showStatistics != m_layoutStatistics) {
        return false;
    }
    const std::size_t graphCount = std::min<std::size_t>(settings.graphCount, m_graphs.size());
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        const bool shown = k < graphCount && settings.graphFlags[k];
        if (shown != m_graphShown[k] || (shown && !m_graphs[k].IsCreated())) {
            return false;
        }
    }
    JumpMetrics metrics;
    int32_t error = 0;
    const bool newJump = jumps == m_seriesJumps + 1;
    if (newJump && !m_document.record.GetJumpMetrics(jumps, metrics, error)) {
        return false;
    }
    const int planned = PlannedForPlot();
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        if (!m_graphShown[k]) {
            continue;
        }
        const int metric = static_cast<int>(k);
        CJumpGraph& graph = m_graphs[k];
        bool frame = m_rangeRescaled[k] || (m_plannedRescaled && m_graphHasXLabels[k]);
        const bool data = m_rangeRescaled[k] || m_plannedRescaled;
        // A small widening seldom moves a grid line or changes a label.
        frame = frame && !(GraphFrameKey(metric, m_graphHasXLabels[k]) == m_frameKeys[k]);
        if (frame) {
            DrawGraphFrame(metric, m_graphHasXLabels[k]);
            PaintStaticLayer(QRect(graph.X(), graph.Y(), graph.Width(), graph.Height()));
        }
        if (!data) {
            if (newJump) {
                PlotMetricValue(metric, metrics.Metric(k));
                m_changed += graph.LastPlotRect();
            }
            continue;
        }
        JumpSeriesColumns& series = m_series[k];
        series.SetScale(graph.PlotArea().width, planned);
        if (newJump) {
            series.Append(metrics.Metric(k));
        }
        const GraphConfiguration::Range range = GraphConfiguration::PlotRange(metric, settings);
        PlotState& state = m_plotStates[k];
        // A refused range leaves the state where a replot from the first jump leaves it.
        if (graph.DrawSeries(series, range.upper, range.lower)) {
            state = {series.XAdvance(), series.Carry(), series.Count() == 0};
        } else {
            state = {0, 0.0, series.Count() == 0};
        }
        // The plot never reaches left of the plot area, where the y labels are.
        const int plotLeft = graph.PlotArea().left;
        m_changed += frame ? QRect(graph.X(), graph.Y(), graph.Width(), graph.Height())
                           : QRect(graph.X() + plotLeft, graph.Y(), graph.Width() - plotLeft,
                                   graph.Height());
    }
    m_rescalePending = false;
    m_rangeRescaled = {};
    m_plannedRescaled = false;
    if (newJump) {
        m_seriesJumps = jumps;
        m_currentJump = static_cast<int>(jumps);
        m_currentLandingTime = metrics.landingTime;
        m_currentHeight = metrics.height;
        std::vector<MeasuredRow>& rows = m_document.sorter.rows;
        if (jumps == rows.size() + 1) {
            rows.push_back(MeasuredRow::FromMetrics(jumps, metrics));
        }
        SortList();
    }
    if (m_document.settings.showCurrentValues) {
        m_changed += CurrentValueBand();
    }
    MarkChangedStatisticsRows();
    Repaint(false);
    return true;
}


// Every pixel is painted from the back buffer, so there is never a background to erase. Only
// what changed since the last request goes to the screen: after a jump its graph segments, the
// current values and the panel; nothing after an edge that completed no jump.
// At 200 jumps a second one paint per frame interval keeps up with the edges (an edge waits at
// most one interval and its grace) without painting what the next edge changes again. 12 ms
// keeps a painted jump within one 60 Hz frame of its edge, with room for the paint itself.
void CSaltaroQmView::Repaint(bool) {
    if (m_statisticsTouched && !m_allChanged) {
        MarkChangedStatisticsRows();
    }
    if (m_allChanged) {
        m_pendingPaint += rect();
    } else {
        m_pendingPaint += m_changed;
    }
    m_allChanged = false;
    m_changed = QRegion();
    ScheduleFrame();
}

// A frame that is due goes out with the reply that finds it due. In a stream of replies that is
// nearly always so, and the timer, a little later than the frame is due, only serves the last
// changes of a burst: one wake-up of the window's thread less per frame.
void CSaltaroQmView::ScheduleFrame() {
    if (m_pendingPaint.isEmpty() && !m_replyTextPending) {
        return;
    }
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : kFrameIntervalMs;
    if (since >= kFrameIntervalMs) {
        m_frameTimer->stop();
        RequestFrame();
    } else if (!m_frameTimer->isActive()) {
        m_frameTimer->start(static_cast<int>(kFrameIntervalMs + kFrameGraceMs - since));
    }
}

// The view and the reply pane change in the same frame, so the window system gets one update
// for both.
void CSaltaroQmView::RequestFrame() {
    if (!m_pendingPaint.isEmpty()) {
        update(m_pendingPaint);
        m_pendingPaint = QRegion();
        m_frameUnpainted = true;
    }
    if (m_replyTextPending) {
        m_replyTextPending = false;
        emit ReplyTextChanged(m_replyText);
    }
    m_sinceFrame.start();
}

JumpStatisticsSet& CSaltaroQmView::Statistics() {
    m_statisticsTouched = true;
    return m_statistics;
}

// A new jump changes the mean and the deviation; the extremes and their rows change seldom.
void CSaltaroQmView::MarkChangedStatisticsRows() {
    m_statisticsTouched = false;
    if (!m_document.settings.showStatistics) {
        return;
    }
    if (!m_panel.IsStatisticsMode()) {
        m_changed += PanelBand();
        return;
    }
    const int bandWidth = std::max(width(), m_backBuffer.width());
    for (int entry = 0; entry < StatisticsPanelLayout::kStatisticsEntries; ++entry) {
        bool differs = !m_statisticsMarked;
        for (int metric = 0; metric < static_cast<int>(m_statistics.size()); ++metric) {
            std::string text =
                StatisticsPanelLayout::StatisticsText(metric, entry, m_statistics[metric]);
            std::string& marked = m_markedStatisticsTexts[entry][metric];
            if (text != marked) {
                marked = std::move(text);
                differs = true;
            }
        }
        if (differs) {
            m_changed += m_panel.StatisticsRowBand(entry, bandWidth);
        }
    }
    m_statisticsMarked = true;
}

// Texts may reach past their cells sideways (they are not clipped): the bands span the width.
QRect CSaltaroQmView::PanelBand() const {
    return QRect(0, m_statisticsTop, std::max(width(), m_backBuffer.width()),
                 std::max(height(), m_backBuffer.height()) - m_statisticsTop);
}

QRect CSaltaroQmView::CurrentValueBand() const {
    const ViewLayout::Rect& p = m_currentValuePanel;
    return QRect(0, p.top, std::max(width(), m_backBuffer.width()), p.bottom - p.top + 1);
}

void CSaltaroQmView::MarkJumpChanged() {
    for (std::size_t k = 0; k < m_graphs.size(); ++k) {
        const CJumpGraph& graph = m_graphs[k];
        if (m_graphShown[k] && graph.IsCreated()) {
            m_changed += graph.LastPlotRect();
        }
    }
    if (m_document.settings.showCurrentValues) {
        m_changed += CurrentValueBand();
    }
    MarkChangedStatisticsRows();
}

// Every edge sets a text; in a burst only the latest one per frame reaches the pane.
// The intake sets the text of an edge after the jump it completed has asked for its frame: the
// text goes along with that frame, not one frame later.
void CSaltaroQmView::SetReplyText(const std::string& text) {
    m_replyText = QString::fromStdString(text);
    if (m_frameUnpainted) {
        m_replyTextPending = false;
        emit ReplyTextChanged(m_replyText);
        return;
    }
    m_replyTextPending = true;
    ScheduleFrame();
}

bool CSaltaroQmView::IsMeasurementRunning() const {
    return m_controller->IsMeasurementRunning();
}

// ---- Resizing and keys -------------------------------------------------------------------------

void CSaltaroQmView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MarkAllChanged();
    // While measuring the layers keep their size until the next layout.
    if (m_notReady || m_controller->State() == ControllerState::Measuring) {
        return;
    }
    CreateSurfaces();
    LayoutGraphs();
    PaintStaticLayer();
    ResetPlot();
    ReplotAll();
    SortList();
    if (m_countdown > 0) {
        PaintCountdown(m_countdown);
    }
    Repaint(false);
}

void CSaltaroQmView::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event->key())) {
        QWidget::keyPressEvent(event);
    }
}

bool CSaltaroQmView::HandleKey(int key) {
    uint32_t command = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F1) {
        command = kStartCommand;
    } else if (key == Qt::Key_Space || key == Qt::Key_F2) {
        command = kStopCommand;
    } else {
        return false;
    }
    if (IsCommandEnabled(command, static_cast<int32_t>(m_controller->State()))) {
        m_controller->OnStartStop(command);
    }
    return true;
}

void CSaltaroQmView::ReleaseDevice() {
    if (m_released) {
        return;
    }
    m_released = true;
    m_closing = true;
    ServePendingNotices();
    for (auto& [id, timer] : m_timers) {
        timer->stop();
    }
    m_controller->ReleaseDevice();
}

// ---- Window services of the controller ---------------------------------------------------------

void CSaltaroQmView::StartTimer(uint32_t id, uint32_t intervalMs) {
    QTimer*& timer = m_timers[id];
    if (timer == nullptr) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { m_controller->OnTimer(id); });
    }
    timer->start(static_cast<int>(std::min<uint32_t>(intervalMs, INT_MAX)));
}

void CSaltaroQmView::KillTimer(uint32_t id) {
    const auto found = m_timers.find(id);
    if (found != m_timers.end()) {
        found->second->stop();
    }
}

void CSaltaroQmView::Pause(uint32_t ms) {
    QThread::msleep(ms);
}

void CSaltaroQmView::ShowMessage(const std::string& text) {
    if (m_showMessage) {
        m_showMessage(text);
        return;
    }
    // The original framework's icon for an OK box that names none.
    QMessageBox box(QMessageBox::Warning, kProgramCaption, QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.exec();
}

bool CSaltaroQmView::AskYesNo(const std::string& text) {
    if (m_askQuestion) {
        return m_askQuestion(text);
    }
    QMessageBox box(QMessageBox::Question, kProgramCaption, QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool CSaltaroQmView::RunConditionsDialog(CSaltaroQmDoc& document, IDeviceLink& device) {
    return m_runDialog ? m_runDialog(document, device, this)
                       : CCommDlg::Run(document, device, this);
}

// ---- Worker-thread messages --------------------------------------------------------------------

void CSaltaroQmView::PostMessage(uint32_t message) {
    QMetaObject::invokeMethod(
        this, [this, message] { DispatchThreadMessage(message); }, Qt::QueuedConnection);
}

void CSaltaroQmView::DispatchThreadMessage(uint32_t message) {
    if (m_released) {
        return;
    }
    m_controller->OnThreadMessage(message);
}

void CSaltaroQmView::ShowNotice(const std::string& title, const std::string& text) {
    if (QThread::currentThread() == thread()) {
        Notice notice{title, text, {}};
        ShowNoticeBox(notice);
        return;
    }
    if (m_closing) {
        return;
    }
    auto notice = std::make_shared<Notice>();
    notice->title = title;
    notice->text = text;
    std::future<void> done = notice->done.get_future();
    {
        std::lock_guard lock(m_noticeMutex);
        m_notices.push_back(notice);
    }
    QMetaObject::invokeMethod(
        this, [this] { ServePendingNotices(); }, Qt::QueuedConnection);
    // A closing view dismisses notices instead of waiting for a user.
    while (done.wait_for(kNoticePoll) != std::future_status::ready) {
        if (m_closing) {
            return;
        }
    }
}

void CSaltaroQmView::ShowReaderMessage(const std::string& text) {
    ShowNotice(kProgramCaption, text);
}

// A dropped line is no reason to stop the reader with a box: the pane shows it, as it shows a
// line that fails to parse.
void CSaltaroQmView::ReportDroppedReply(int32_t errorCode) {
    std::string text;
    CMervaldoLib::GetErrorText(errorCode, text);
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            if (!m_released) {
                SetReplyText(text);
            }
        },
        Qt::QueuedConnection);
}

void CSaltaroQmView::ServePendingNotices() {
    for (;;) {
        std::shared_ptr<Notice> notice;
        {
            std::lock_guard lock(m_noticeMutex);
            if (m_notices.empty()) {
                return;
            }
            notice = m_notices.front();
            m_notices.pop_front();
        }
        if (!m_closing) {
            ShowNoticeBox(*notice);
        }
        notice->done.set_value();
    }
}

void CSaltaroQmView::ShowNoticeBox(Notice& notice) {
    if (m_showMessage) {
        m_showMessage(notice.text);
        return;
    }
    // The worker threads' system errors: information icon and no owner window.
    QMessageBox box(QMessageBox::Information, QString::fromStdString(notice.title),
                    QString::fromStdString(notice.text), QMessageBox::Ok, nullptr);
    box.exec();
}
