#pragma once

#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/model/IDocumentView.h"
#include "control/IMeasurementDisplay.h"
#include "measurement/JumpStatistics.h"
#include "ui/CJumpGraph.h"
#include "ui/CStatisticsPanel.h"
#include "ui/CountdownPicture.h"
#include "ui/CurrentValuePanel.h"
#include "ui/FramePacer.h"
#include "ui/StatisticsRowMarks.h"
#include "ui/TitleLineText.h"
#include "ui/ViewControllerHost.h"
#include "ui/ViewGraphSet.h"
#include "ui/ViewLayout.h"
#include "ui/ViewThreadBridge.h"

class CMeasurementController;
class CSaltaroQmDoc;
class IDeviceLink;

// The measurement view: title line, one strip chart per shown metric, the current values and the
// statistics or list table, or the full-window countdown. It is the controller's display and
// owns the controller the program hands it; its window services (`Host`) and the worker
// threads' way in (`ThreadBridge`) are pieces of their own, and so is the pacing of its frames.
// Painting goes through a static layer (frames, outlines, headings), a dynamic layer (polylines
// and texts) and a back buffer in which the two are combined by a bitwise AND.
class CSaltaroQmView : public QWidget, public IMeasurementDisplay, public IDocumentView {
    Q_OBJECT

public:
    using ConditionsDialogRunner = ViewControllerHost::ConditionsDialogRunner;
    using MessagePresenter = ViewControllerHost::MessagePresenter;
    using QuestionPresenter = ViewControllerHost::QuestionPresenter;

    using PlotState = ViewGraphSet::PlotState;

    explicit CSaltaroQmView(CSaltaroQmDoc& document, QWidget* parent = nullptr);
    ~CSaltaroQmView() override;

    // The controller assembled for this view (on this view as its display and on Host() as its
    // window services); the view routes the worker threads and the reader to it. Once, before
    // the initial update.
    void SetController(std::unique_ptr<CMeasurementController> controller);
    ViewControllerHost& Host() { return m_host; }
    ViewThreadBridge& ThreadBridge() { return m_bridge; }
    // The clock the frames are paced by (tests step it by hand).
    void SetFrameClock(FramePacer::Clock clock) { m_pacer.SetClock(std::move(clock)); }

    // Replaces the conditions dialog (tests, scripted runs); nullptr restores the dialog.
    void SetConditionsDialogRunner(ConditionsDialogRunner runner) {
        m_host.SetConditionsDialogRunner(std::move(runner));
    }
    // Replace the message boxes (tests, scripted runs); nullptr restores the boxes.
    void SetMessagePresenter(MessagePresenter presenter) {
        m_host.SetMessagePresenter(std::move(presenter));
    }
    void SetQuestionPresenter(QuestionPresenter presenter) {
        m_host.SetQuestionPresenter(std::move(presenter));
    }

    // Applies the conditions to the record and the sorter, sizes and shows the window, creates the
    // layers, lays out, offers a measurement the journal kept, and ends with the conditions
    // command.
    void OnInitialUpdate();
    // Enter/F1 start, Space/F2 stop, each only when the enabling table allows it; true when the key
    // was one of them (it is consumed either way).
    bool HandleKey(int key);
    // Stops the worker threads and closes the port, reporting a close failure. Also run by the
    // destructor; later calls do nothing.
    void ReleaseDevice();

    CMeasurementController& Controller() { return *m_controller; }
    CSaltaroQmDoc& Document() { return m_document; }

    // Paints the whole frame into the back buffer, every layer composed, and returns it.
    const QImage& RenderFrame();
    const QImage& StaticLayer() const { return m_staticLayer; }
    // The back buffer as the last paints left it, and the region the last paint composed.
    const QImage& BackBuffer() const { return m_backBuffer; }
    const QRegion& LastPaintedRegion() const { return m_lastPaintedRegion; }
    // True while changes wait for the next frame (at most kFrameIntervalMs + kFrameGraceMs after
    // the last one).
    bool HasPendingPaint() const { return !m_pendingPaint.isEmpty() || m_graphs.IsWaiting(); }
    static constexpr int kFrameIntervalMs = FramePacer::kFrameIntervalMs;
    static constexpr int kFrameGraceMs = FramePacer::kFrameGraceMs;
    const QImage& DynamicLayer() const { return m_dynamicLayer; }
    const QImage& CountdownImage() const { return m_countdownPicture.Image(); }
    // The graphs as the next frame shows them.
    const CJumpGraph& Graph(int metric) {
        CatchUpGraphs();
        return m_graphs.Graph(metric);
    }
    bool IsGraphShown(int metric) const { return m_graphs.IsShown(metric); }
    const PlotState& GraphPlotState(int metric) {
        CatchUpGraphs();
        return m_graphs.PlotStateOf(metric);
    }
    const ViewLayout::Rect& CurrentValuePanel() const { return m_currentValues.Area(); }
    int StatisticsTop() const { return m_statisticsTop; }
    const CStatisticsPanel& Panel() const { return m_panel; }
    int CurrentJumpNumber() const { return m_currentValues.Jump(); }
    const QString& ReplyText() const { return m_replyText; }
    bool IsNotReady() const { return m_notReady; }

    // Texts of the title line and the three current-value cells as they are drawn.
    std::string TitleLineText() const { return ViewTitleLineText(m_document); }
    std::array<std::string, 3> CurrentValueTexts() const;

    // IMeasurementDisplay and IDocumentView
    void ClearStatistics() override;
    void ResetPlot() override;
    void ClearPlots() override;
    // After an auto-scale update that changed only ranges or the planned count, with the one new
    // jump since (the intake's case), only the graphs that changed are drawn again, from their
    // series, and only they are repainted; anything else lays out and replots everything.
    void Relayout(bool erase) override;
    void PlotJump(uint32_t jumpCount) override;
    bool AutoScaleUpdate(bool force) override;
    void PaintCountdown(int32_t countdown) override;
    void Repaint(bool erase) override;
    void SetReplyText(const std::string& text) override;
    bool IsMeasurementRunning() const override;

signals:
    // For the status-bar pane of the device replies.
    void ReplyTextChanged(const QString& text);
    // A paint of the view has ended (for latency measurements).
    void FramePainted();
    // The view's changes go to the screen now: what else changes with them joins this frame.
    void FrameSent();
    // The plots start again from the record's first jump (a load, a new measurement).
    void PlotReset();
    // A jump of the record was plotted (for the score band).
    void JumpPlotted(uint32_t jump);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyConditions();
    void CreateSurfaces();
    // The layers, laid out and replotted, where none were made yet.
    void EnsureSurfaces();
    bool LayoutGraphs();
    // Takes the last auto-scale update and the new jump, the graphs left to the next frame;
    // false when that cannot be done in place and the whole layout is needed.
    bool RescaleInPlace();
    bool CanRescaleInPlace() const;
    // Draws into the graphs what waits for the frame: the rescales noted and the jumps since.
    void CatchUpGraphs();
    void RelayoutNow(bool erase);
    // The whole layer, or only what lies in area (the same pixels there).
    void PaintStaticLayer(const QRect& area = QRect());
    // Composes the back buffer inside region only; the rest keeps what it showed.
    // everyLayer: the dynamic layer too is drawn over the whole region (a paint leaves out the
    // graph areas, combined with the static layer directly).
    void OnDraw(const QRegion& region, bool everyLayer = false);
    // What the next Repaint has to bring to the screen: everything, or the parts a jump changed.
    void MarkAllChanged() {
        m_allChanged = true;
        m_statisticsMarks.Forget();
        m_currentValues.Forget();
    }
    // plotted: the graphs drew the jump (they may wait for the frame).
    void MarkJumpChanged(bool plotted = true);
    void RequestFrame();
    // Marks where the panel's and the current values' texts differ from the ones marked last.
    void MarkChangedTexts();
    bool AreTextsMarked() const;
    void MarkTextsDrawn(const QRegion& region);
    void ScheduleFrame();
    // Moves what changed into what the next frame paints.
    void FoldChanges();
    QRect PanelBand() const;
    QRect CurrentValueBand() const;
    int BandWidth() const;
    void DrawTitleLine(QPainter& painter) const;
    void DrawValues(QPainter& painter, const QRegion& region) const;
    void ReplotAll();
    void SortList();
    QString FontFace() const;

    CSaltaroQmDoc& m_document;
    ViewGraphSet m_graphs;
    // What the graphs were laid out for.
    QSize m_layoutSize;
    bool m_layoutCurrentValues = false;
    bool m_layoutStatistics = false;
    ::CurrentValuePanel m_currentValues;
    int m_statisticsTop = 0;
    int32_t m_countdown = 0;
    bool m_notReady = true;
    bool m_allChanged = true;
    QRegion m_changed;
    QRegion m_lastPaintedRegion;
    bool m_replotting = false;
    bool m_sendingFrame = false;
    StatisticsRowMarks m_statisticsMarks;
    // Repaint requests closer together than a frame share one paint.
    QRegion m_pendingPaint;
    FramePacer m_pacer;
    // The reply pane gets its newest text with the next frame.
    bool m_replyTextPending = false;
    // A frame was asked of the window and not painted yet: a text set now still joins it.
    bool m_frameUnpainted = false;
    QImage m_backBuffer;
    QImage m_dynamicLayer;
    QImage m_staticLayer;
    CountdownPicture m_countdownPicture;
    CStatisticsPanel m_panel;
    QString m_replyText;

    ViewControllerHost m_host;
    ViewThreadBridge m_bridge;
    bool m_released = false;

    std::unique_ptr<CMeasurementController> m_controller;
};
