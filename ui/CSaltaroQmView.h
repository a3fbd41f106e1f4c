#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/model/IDocumentView.h"
#include "control/IControllerHost.h"
#include "control/IMeasurementDisplay.h"
#include "device/IReaderNotice.h"
#include "device/IThreadMessageSink.h"
#include "measurement/JumpStatistics.h"
#include "ui/CJumpGraph.h"
#include "ui/CStatisticsPanel.h"
#include "ui/JumpSeriesColumns.h"
#include "ui/StatisticsPanelLayout.h"
#include "ui/ViewLayout.h"

class CMeasurementController;
class CSaltaroQmDoc;
class IDeviceLink;
class QTimer;

// The measurement view: title line, one strip chart per shown metric, the current values and the
// statistics or list table, or the full-window countdown. It owns the measurement controller and
// serves as its display, its window services, the worker threads' message sink and the reply
// reader's notice. Painting goes through a static layer (frames, outlines, headings), a dynamic
// layer (polylines and texts) and a back buffer in which the two are combined by a bitwise AND.
class CSaltaroQmView : public QWidget,
                       public IMeasurementDisplay,
                       public IDocumentView,
                       public IControllerHost,
                       public IThreadMessageSink,
                       public IReaderNotice {
    Q_OBJECT

public:
    using ConditionsDialogRunner =
        std::function<bool(CSaltaroQmDoc& document, IDeviceLink& device, QWidget* parent)>;
    using MessagePresenter = std::function<void(const std::string& text)>;
    using QuestionPresenter = std::function<bool(const std::string& text)>;

    struct PlotState {
        int xAdvance = 0;
        double carry = 0.0;
        bool first = true;
    };

    explicit CSaltaroQmView(CSaltaroQmDoc& document, QWidget* parent = nullptr);
    ~CSaltaroQmView() override;

    // Replaces the conditions dialog (tests, scripted runs); nullptr restores the dialog.
    void SetConditionsDialogRunner(ConditionsDialogRunner runner) {
        m_runDialog = std::move(runner);
    }
    // Replace the message boxes (tests, scripted runs); nullptr restores the boxes.
    void SetMessagePresenter(MessagePresenter presenter) { m_showMessage = std::move(presenter); }
    void SetQuestionPresenter(QuestionPresenter presenter) { m_askQuestion = std::move(presenter); }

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

    // Paints a frame into the back buffer as a repaint would and returns it.
    const QImage& RenderFrame();
    const QImage& StaticLayer() const { return m_staticLayer; }
    // The back buffer as the last paints left it, and the region the last paint composed.
    const QImage& BackBuffer() const { return m_backBuffer; }
    const QRegion& LastPaintedRegion() const { return m_lastPaintedRegion; }
    // True while changes wait for the next frame (at most kFrameIntervalMs + kFrameGraceMs after
    // the last one).
    bool HasPendingPaint() const { return !m_pendingPaint.isEmpty(); }
    static constexpr int kFrameIntervalMs = 12;
    // How much later than due the timer sends a frame that no reply sent.
    static constexpr int kFrameGraceMs = 3;
    const QImage& DynamicLayer() const { return m_dynamicLayer; }
    const QImage& CountdownImage() const { return m_countdownImage; }
    const CJumpGraph& Graph(int metric) const { return m_graphs[metric]; }
    bool IsGraphShown(int metric) const { return m_graphShown[metric]; }
    const PlotState& GraphPlotState(int metric) const { return m_plotStates[metric]; }
    const ViewLayout::Rect& CurrentValuePanel() const { return m_currentValuePanel; }
    int StatisticsTop() const { return m_statisticsTop; }
    const CStatisticsPanel& Panel() const { return m_panel; }
    int CurrentJumpNumber() const { return m_currentJump; }
    const QString& ReplyText() const { return m_replyText; }
    bool IsNotReady() const { return m_notReady; }

    // Texts of the title line and the three current-value cells as they are drawn.
    std::string TitleLineText() const;
    std::array<std::string, 3> CurrentValueTexts() const;

    // IMeasurementDisplay and IDocumentView
    // Whoever takes the statistics to change them changes the panel.
    JumpStatisticsSet& Statistics() override;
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

    // IControllerHost
    void StartTimer(uint32_t id, uint32_t intervalMs) override;
    void KillTimer(uint32_t id) override;
    void Pause(uint32_t ms) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool RunConditionsDialog(CSaltaroQmDoc& document, IDeviceLink& device) override;
    void ServePendingNotices() override;

    // IThreadMessageSink, called on worker threads
    void PostMessage(uint32_t message) override;
    void ShowNotice(const std::string& title, const std::string& text) override;

    // IReaderNotice, called on the event thread: through the same hand-over as the notices.
    void ShowReaderMessage(const std::string& text) override;
    void ReportDroppedReply(int32_t errorCode) override;

signals:
    // For the status-bar pane of the device replies.
    void ReplyTextChanged(const QString& text);
    // A paint of the view has ended (for latency measurements).
    void FramePainted();
    // The plots start again from the record's first jump (a load, a new measurement).
    void PlotReset();
    // A jump of the record was plotted (for the score band).
    void JumpPlotted(uint32_t jump);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Notice {
        std::string title;
        std::string text;
        std::promise<void> done;
    };

    void ApplyConditions();
    void CreateSurfaces();
    bool LayoutGraphs();
    bool ConfigureGraph(const ViewLayout::GraphPlacement& placement);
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
    FrameKey GraphFrameKey(int metric, bool xLabels) const;
    void DrawGraphFrame(int metric, bool xLabels);
    // Draws what the last auto-scale update changed, and the new jump; false when that cannot
    // be done in place and the whole layout is needed.
    bool RescaleInPlace();
    void PlotMetricValue(int metric, double value);
    int PlannedForPlot() const;
    // The whole layer, or only what lies in area (the same pixels there).
    void PaintStaticLayer(const QRect& area = QRect());
    void PaintCurrentValueOutline(QPainter& painter) const;
    // Composes the back buffer inside region only; the rest keeps what it showed.
    void OnDraw(const QRegion& region);
    // What the next Repaint has to bring to the screen: everything, or the parts a jump changed.
    void MarkAllChanged() {
        m_allChanged = true;
        m_statisticsMarked = false;
    }
    void MarkJumpChanged();
    void RequestFrame();
    // Marks the statistics rows whose texts differ from the ones marked last.
    void MarkChangedStatisticsRows();
    void ScheduleFrame();
    QRect PanelBand() const;
    QRect CurrentValueBand() const;
    void DrawTitleLine(QPainter& painter) const;
    void DrawValues(QPainter& painter, const QRegion& region) const;
    void ReplotAll();
    void SortList();
    void DispatchThreadMessage(uint32_t message);
    void ShowNoticeBox(Notice& notice);
    QString FontFace() const;
    // The current-value font for the settings of the moment, made again only when they change.
    const QFont& CurrentValueFont() const;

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
    // What the graphs were laid out for.
    QSize m_layoutSize;
    bool m_layoutCurrentValues = false;
    bool m_layoutStatistics = false;
    JumpStatisticsSet m_statistics{};
    int m_currentJump = 0;
    double m_currentLandingTime = 0.0;
    double m_currentHeight = 0.0;
    ViewLayout::Rect m_currentValuePanel;
    int m_statisticsTop = 0;
    int32_t m_countdown = 0;
    bool m_notReady = true;
    bool m_allChanged = true;
    QRegion m_changed;
    QRegion m_lastPaintedRegion;
    mutable QFont m_currentValueFont;
    mutable QString m_currentValueFontFace;
    mutable int m_currentValueFontPoint = -1;
    bool m_replotting = false;
    bool m_statisticsTouched = false;
    bool m_statisticsMarked = false;
    std::array<MetricCatalogue::PerMetric<std::string>, StatisticsPanelLayout::kStatisticsEntries>
        m_markedStatisticsTexts;
    // Repaint requests closer together than a frame share one paint.
    QRegion m_pendingPaint;
    QElapsedTimer m_sinceFrame;
    QTimer* m_frameTimer = nullptr;
    // The reply pane gets its newest text with the next frame.
    bool m_replyTextPending = false;
    // A frame was asked of the window and not painted yet: a text set now still joins it.
    bool m_frameUnpainted = false;
    QImage m_backBuffer;
    QImage m_dynamicLayer;
    QImage m_staticLayer;
    QImage m_countdownImage;
    CStatisticsPanel m_panel;
    QString m_replyText;

    std::map<uint32_t, QTimer*> m_timers;
    ConditionsDialogRunner m_runDialog;
    MessagePresenter m_showMessage;
    QuestionPresenter m_askQuestion;

    std::mutex m_noticeMutex;
    std::deque<std::shared_ptr<Notice>> m_notices;
    std::atomic<bool> m_closing{false};
    bool m_released = false;

    std::unique_ptr<CMeasurementController> m_controller;
};
