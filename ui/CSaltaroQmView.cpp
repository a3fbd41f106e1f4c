#include "ui/CSaltaroQmView.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <algorithm>

#include "app/model/CSaltaroQmDoc.h"
#include "control/CMeasurementController.h"
#include "control/CommandEnablingTable.h"
#include "control/ConditionsApplication.h"
#include "device/CMervaldoLib.h"
#include "measurement/MetricCatalogue.h"
#include "ui/GraphConfiguration.h"
#include "ui/TitleLineText.h"
#include "ui/LayerPixels.h"
#include "ui/ViewFont.h"
#include "ui/ViewKeys.h"

namespace {

constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 768;
constexpr int kTitleLineHeight = 25;
constexpr int kTitleCharHeight = 18;

}  // namespace

CSaltaroQmView::CSaltaroQmView(CSaltaroQmDoc& document, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_graphs(document),
      m_pacer(this, [this] { RequestFrame(); }),
      m_host(*this),
      m_bridge(*this, m_host) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    m_host.SetTimerHandler([this](uint32_t id) {
        if (m_controller) {
            m_controller->OnTimer(id);
        }
    });
    m_host.SetNoticeServer([this] { m_bridge.ServePendingNotices(); });
    m_bridge.SetMessageHandler([this](uint32_t message) {
        if (m_controller) {
            m_controller->OnThreadMessage(message);
        }
    });
    m_bridge.SetReplyTextHandler([this](const std::string& text) { SetReplyText(text); });
    document.SetView(this);
}

void CSaltaroQmView::SetController(std::unique_ptr<CMeasurementController> controller) {
    m_controller = std::move(controller);
    m_controller->SetMessageSink(&m_bridge);
    m_controller->Device().SetReaderNotice(&m_bridge);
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
    m_notReady = false;
    // The layers are made once the first dialog is up, or at the first paint: their megabytes
    // of white only delayed the dialog.
    QTimer::singleShot(0, this, [this] { EnsureSurfaces(); });
    // A measurement a crash left unsaved is offered before anything else can replace it.
    m_document.OfferRecovery();
    if (m_controller) {
        m_controller->OnConditions();
    }
}

// A series that cannot be reserved keeps the planned count it had.
void CSaltaroQmView::ApplyConditions() {
    const auto report = [this](const std::string& text) { m_host.ShowMessage(text); };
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
    m_countdownPicture.Forget();
}

void CSaltaroQmView::EnsureSurfaces() {
    if (m_backBuffer.isNull() && !m_notReady) {
        CreateSurfaces();
        RelayoutNow(false);
    }
}

// ---- Layout and static layer -------------------------------------------------------------------

bool CSaltaroQmView::LayoutGraphs() {
    const SaltaroSettings& settings = m_document.settings;
    const std::size_t graphCount =
        std::min<std::size_t>(settings.graphCount, MetricCatalogue::kMetricCount);
    MetricCatalogue::PerMetric<bool> shown{};
    for (std::size_t k = 0; k < graphCount; ++k) {
        shown[k] = settings.graphFlags[k];
    }
    const ViewLayout::Result layout = ViewLayout::Compute(
        {0, 0, width(), height()}, shown, settings.showCurrentValues, settings.showStatistics);
    m_layoutSize = size();
    m_layoutCurrentValues = settings.showCurrentValues;
    m_layoutStatistics = settings.showStatistics;
    if (!m_graphs.Layout(shown, layout, &m_staticLayer,
                         [this](const char* text) { m_host.ShowMessage(text); })) {
        return false;
    }
    m_currentValues.SetArea(layout.currentValuePanel);
    m_statisticsTop = layout.statisticsTop;
    m_panel.Layout(settings, 0, 0, width(), height(), m_statisticsTop);
    return true;
}

void CSaltaroQmView::PaintStaticLayer(const QRect& area) {
    if (m_staticLayer.isNull()) {
        return;
    }
    const QRect clip = area.isNull() ? rect() : area.intersected(rect());
    LayerPixels::Fill(m_staticLayer, clip, qRgb(255, 255, 255));
    m_graphs.CopyFrames(m_staticLayer, clip);
    QPainter painter(&m_staticLayer);
    painter.setClipRect(clip);
    const SaltaroSettings& settings = m_document.settings;
    if (settings.showCurrentValues) {
        m_currentValues.PaintOutline(painter);
    }
    if (settings.showStatistics && clip.intersects(PanelBand())) {
        m_panel.PaintHeadings(painter);
    }
}

// ---- Painting ----------------------------------------------------------------------------------

void CSaltaroQmView::paintEvent(QPaintEvent* event) {
    m_frameUnpainted = false;
    EnsureSurfaces();
    if (m_notReady || m_backBuffer.isNull()) {
        return;
    }
    OnDraw(event->region());
    QPainter screen(this);
    for (const QRect& area : event->region()) {
        LayerPixels::DrawInBands(screen, m_backBuffer, area);
    }
    // A client grown during a measurement shows white beyond the old layers.
    const QRegion beyond = QRegion(rect()).subtracted(QRegion(m_backBuffer.rect()));
    for (const QRect& area : beyond) {
        screen.fillRect(area, Qt::white);
    }
    emit FramePainted();
}

const QImage& CSaltaroQmView::RenderFrame() {
    EnsureSurfaces();
    CatchUpGraphs();
    if (!m_notReady && !m_backBuffer.isNull()) {
        OnDraw(QRegion(m_backBuffer.rect()), true);
    }
    return m_backBuffer;
}

// Clipped drawing leaves every pixel inside the region as a full composition would make it.
void CSaltaroQmView::OnDraw(const QRegion& paintRegion, bool everyLayer) {
    m_lastPaintedRegion = paintRegion;
    QRegion region = paintRegion;
    if (m_countdown == 0 && !everyLayer) {
        // Where a graph lies outside every text band (the texts stay inside their bands, which
        // is what repainting a band on a text change relies on too), the data over the static
        // layer is the whole picture: one pass instead of copy, fill, blit and combine.
        QRegion texts = QRect(0, 0, BandWidth(), kTitleLineHeight);
        if (m_document.settings.showCurrentValues) {
            texts += CurrentValueBand();
        }
        if (m_document.settings.showStatistics) {
            texts += PanelBand();
        }
        const QRegion direct = (region & m_graphs.GraphRegion()) - texts;
        if (!direct.isEmpty()) {
            m_graphs.ComposeData(m_backBuffer, m_staticLayer, direct);
            region -= direct;
        }
        if (region.isEmpty()) {
            return;
        }
    }
    const QImage& under = m_countdown > 0 ? m_countdownPicture.Image() : m_staticLayer;
    for (const QRect& area : region) {
        LayerPixels::Copy(m_backBuffer, under, area);
    }
    if (m_countdown > 0) {
        return;
    }
    for (const QRect& area : region) {
        LayerPixels::Fill(m_dynamicLayer, area, qRgb(255, 255, 255));
    }
    MarkTextsDrawn(region);
    m_graphs.CopyData(m_dynamicLayer, region);
    {
        QPainter dynamic(&m_dynamicLayer);
        dynamic.setClipRegion(region);
        if (region.intersects(QRect(0, 0, width(), kTitleLineHeight))) {
            DrawTitleLine(dynamic);
        }
        DrawValues(dynamic, region);
    }
    for (const QRect& area : region) {
        LayerPixels::And(m_backBuffer, m_dynamicLayer, area);
    }
}

std::array<std::string, 3> CSaltaroQmView::CurrentValueTexts() const {
    return m_currentValues.Texts();
}

void CSaltaroQmView::DrawTitleLine(QPainter& painter) const {
    painter.setFont(ViewFont::ForCharHeight(FontFace(), kTitleCharHeight));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, width(), kTitleLineHeight),
                     Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     QString::fromStdString(ViewTitleLineText(m_document)));
}

void CSaltaroQmView::DrawValues(QPainter& painter, const QRegion& region) const {
    const SaltaroSettings& settings = m_document.settings;
    if (settings.showCurrentValues && region.intersects(CurrentValueBand())) {
        m_currentValues.PaintTexts(painter, FontFace(),
                                   static_cast<int>(settings.currentValueFontPoint));
    }
    if (settings.showStatistics && region.intersects(PanelBand())) {
        if (m_panel.IsStatisticsMode()) {
            m_panel.PaintStatistics(painter, m_document.statistics);
        } else {
            m_panel.PaintList(painter, m_document.sorter, m_document.scoreRule);
        }
    }
}

QString CSaltaroQmView::FontFace() const {
    return QString::fromStdString(m_document.settings.fontName);
}

void CSaltaroQmView::PaintCountdown(int32_t countdown) {
    MarkAllChanged();
    m_countdown = countdown;
    if (!m_backBuffer.isNull()) {
        m_countdownPicture.Paint(m_backBuffer.size(), rect(), FontFace(), countdown);
    }
}

// ---- Display operations of the controller ------------------------------------------------------

void CSaltaroQmView::ClearStatistics() {
    MarkAllChanged();
    m_currentValues.Clear();
}

void CSaltaroQmView::ResetPlot() {
    MarkAllChanged();
    m_graphs.ResetPlots();
    m_document.sorter.Clear();
    emit PlotReset();
}

void CSaltaroQmView::ClearPlots() {
    CatchUpGraphs();
    MarkAllChanged();
    m_graphs.ClearPlots();
}

void CSaltaroQmView::Relayout(bool erase) {
    if (erase || !m_graphs.IsRescaleInPlacePending() || !RescaleInPlace()) {
        RelayoutNow(erase);
    }
}

void CSaltaroQmView::RelayoutNow(bool erase) {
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
    m_document.FollowRecordInJumpList();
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
    // Behind a rescale that waits for the frame, the next jump waits with it.
    const bool queued = m_graphs.QueueJump(jumpCount);
    if (!queued) {
        CatchUpGraphs();
        m_graphs.PlotJump(jumpCount, metrics);
    }
    m_currentValues.Show(static_cast<int>(jumpCount), metrics.landingTime, metrics.height);
    // A jump plotted is a jump listed, whoever plots it.
    m_document.FollowRecordInJumpList();
    emit JumpPlotted(jumpCount);
    if (!m_replotting) {
        MarkJumpChanged(!queued);
        Repaint(false);
    }
}

bool CSaltaroQmView::AutoScaleUpdate(bool force) {
    SaltaroSettings& settings = m_document.settings;
    const auto uppers = settings.effectiveUppers;
    const auto lowers = settings.effectiveLowers;
    const uint32_t planned = m_document.plannedJumpCount;
    const bool changed = GraphConfiguration::AutoScaleUpdate(
        settings, m_document.plannedJumpCount, m_document.record.GetJumpCount(),
        m_document.statistics, force);
    if (changed) {
        m_graphs.NoteRescale(uppers, lowers, planned, force);
    }
    return changed;
}

bool CSaltaroQmView::CanRescaleInPlace() const {
    const SaltaroSettings& settings = m_document.settings;
    const uint32_t jumps = m_document.record.GetJumpCount();
    const uint32_t taken = m_graphs.JumpsTaken();
    return !m_notReady && !m_backBuffer.isNull() && m_graphs.SeriesReach(m_graphs.SeriesJumps()) &&
           (jumps == taken || jumps == taken + 1) && size() == m_layoutSize &&
           m_backBuffer.size() == size().expandedTo(QSize(1, 1)) &&
           settings.showCurrentValues == m_layoutCurrentValues &&
           settings.showStatistics == m_layoutStatistics && m_graphs.MatchSettings();
}

bool CSaltaroQmView::RescaleInPlace() {
    if (!CanRescaleInPlace()) {
        return false;
    }
    const uint32_t jumps = m_document.record.GetJumpCount();
    const bool newJump = jumps == m_graphs.JumpsTaken() + 1;
    JumpMetrics metrics;
    int32_t error = 0;
    if (newJump && !m_document.record.GetJumpMetrics(jumps, metrics, error)) {
        return false;
    }
    m_graphs.Wait();
    if (newJump) {
        m_graphs.QueueJump(jumps);
        m_currentValues.Show(static_cast<int>(jumps), metrics.landingTime, metrics.height);
        m_document.FollowRecordInJumpList();
        SortList();
        // The score band counts the jumps it is told of, however the graphs took them.
        emit JumpPlotted(jumps);
    }
    Repaint(false);
    return true;
}

void CSaltaroQmView::CatchUpGraphs() {
    if (!m_graphs.IsWaiting()) {
        return;
    }
    // What changed since the rescale was taken (a resize, other settings) needs the layout.
    const auto changed = m_graphs.CatchUp([this](const QRect& area) { PaintStaticLayer(area); },
                                          CanRescaleInPlace());
    if (changed) {
        m_changed += *changed;
        Repaint(false);
    } else {
        RelayoutNow(false);
    }
}

// Every pixel is painted from the back buffer: there is never a background to erase. Only what
// changed goes to the screen: after a jump its graph segments, the current values and the panel.
// At 200 jumps a second one paint per frame interval keeps up with the edges (an edge waits at
// most one interval and its grace) without painting what the next edge changes again. 12 ms
// keeps a painted jump within one 60 Hz frame of its edge, with room for the paint itself.
void CSaltaroQmView::Repaint(bool) {
    FoldChanges();
    ScheduleFrame();
}

void CSaltaroQmView::FoldChanges() {
    if (m_allChanged) {
        m_pendingPaint += rect();
    } else {
        m_pendingPaint += m_changed;
    }
    m_allChanged = false;
    m_changed = QRegion();
}

// The texts a jump changed (the statistics, the current values) are found when the frame goes
// out: once per frame, not once per jump. A frame being sent takes every change made while it
// is put together.
void CSaltaroQmView::ScheduleFrame() {
    if (!m_sendingFrame && (!m_pendingPaint.isEmpty() || m_replyTextPending ||
                            m_graphs.IsWaiting() || !AreTextsMarked())) {
        m_pacer.Request();
    }
}

// The view and the reply pane change in the same frame, so the window system gets one update
// for both.
void CSaltaroQmView::RequestFrame() {
    m_sendingFrame = true;
    CatchUpGraphs();
    m_sendingFrame = false;
    if (!m_allChanged) {
        MarkChangedTexts();
    }
    FoldChanges();
    if (!m_pendingPaint.isEmpty()) {
        update(m_pendingPaint);
        m_pendingPaint = QRegion();
        m_frameUnpainted = true;
    }
    if (m_replyTextPending) {
        m_replyTextPending = false;
        emit ReplyTextChanged(m_replyText);
    }
    emit FrameSent();
    m_pacer.FrameSent();
}

// A new jump changes the current values and the mean and the deviation, mostly their last
// digits; the extremes and their rows change seldom.
void CSaltaroQmView::MarkChangedTexts() {
    const SaltaroSettings& settings = m_document.settings;
    if (settings.showCurrentValues && !m_currentValues.IsMarkCurrent()) {
        m_changed += m_currentValues.MarkChanged(
            FontFace(), static_cast<int>(settings.currentValueFontPoint), BandWidth());
    }
    if (!settings.showStatistics || m_statisticsMarks.IsCurrent(m_document.statistics)) {
        return;
    }
    if (!m_panel.IsStatisticsMode()) {
        m_statisticsMarks.Remember(m_document.statistics);
        m_changed += PanelBand();
        return;
    }
    m_changed += m_panel.StatisticsChanges(m_statisticsMarks.MarkChanged(m_document.statistics),
                                           BandWidth());
}

bool CSaltaroQmView::AreTextsMarked() const {
    const SaltaroSettings& settings = m_document.settings;
    return (!settings.showCurrentValues || m_currentValues.IsMarkCurrent()) &&
           (!settings.showStatistics || m_statisticsMarks.IsCurrent(m_document.statistics));
}

// The texts are drawn as they are now: a jump come since the frame's marking is marked before
// they are drawn, and what it changed beyond this paint goes out with a frame.
void CSaltaroQmView::MarkTextsDrawn(const QRegion& region) {
    if (!AreTextsMarked() &&
        (region.intersects(PanelBand()) || region.intersects(CurrentValueBand()))) {
        MarkChangedTexts();
        QTimer::singleShot(0, this, [this] { m_pacer.Request(); });
    }
}

// Texts may reach past their cells sideways (they are not clipped): the bands span the width.
QRect CSaltaroQmView::PanelBand() const {
    return QRect(0, m_statisticsTop, BandWidth(),
                 std::max(height(), m_backBuffer.height()) - m_statisticsTop);
}

QRect CSaltaroQmView::CurrentValueBand() const {
    return m_currentValues.Band(BandWidth());
}

int CSaltaroQmView::BandWidth() const {
    return std::max(width(), m_backBuffer.width());
}

void CSaltaroQmView::MarkJumpChanged(bool plotted) {
    if (plotted) {
        m_changed += m_graphs.LastPlotRegion();
    }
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
    return m_controller && m_controller->IsMeasurementRunning();
}

// ---- Resizing and keys -------------------------------------------------------------------------

void CSaltaroQmView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MarkAllChanged();
    // While measuring the layers keep their size until the next layout.
    if (m_notReady || (m_controller && m_controller->State() == ControllerState::Measuring)) {
        return;
    }
    CreateSurfaces();
    if (m_countdown > 0) {
        PaintCountdown(m_countdown);
    }
    RelayoutNow(false);
}

void CSaltaroQmView::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event->key())) {
        QWidget::keyPressEvent(event);
    }
}

bool CSaltaroQmView::HandleKey(int key) {
    const uint32_t command = StartStopCommandForKey(key);
    if (command != 0 && m_controller &&
        IsCommandEnabled(command, static_cast<int32_t>(m_controller->State()))) {
        m_controller->OnStartStop(command);
    }
    return command != 0;
}

void CSaltaroQmView::ReleaseDevice() {
    if (m_released) {
        return;
    }
    m_released = true;
    m_bridge.Close();
    m_host.StopTimers();
    if (m_controller) {
        m_controller->ReleaseDevice();
    }
}
