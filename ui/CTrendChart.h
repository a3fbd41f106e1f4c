#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "measurement/MetricCatalogue.h"
#include "measurement/TrialSummary.h"

// Line chart of one metric across trials: x is the trial's start time, y its mean (one series)
// and its best jump (a second series); or of the score: the mean RJ index of the best k and the
// best scored jump's RJ index. Drawn with QPainter; the points are worked out when the
// data or the size change, so that they can be checked apart from the painting.
class CTrendChart : public QWidget {
    Q_OBJECT

public:
    struct Point {
        std::int64_t seconds = 0;  // start time
        double value = 0.0;        // shown units
        QPoint pixel;
    };
    // A mark under the x axis: the trial's date, and its time when another mark has that date.
    struct TimeLabel {
        std::int64_t seconds = 0;
        int x = 0;
        QString date;
        QString time;  // empty when the date alone tells the mark apart
    };

    static constexpr QRgb kMeanColor = 0x0000C0;
    static constexpr QRgb kBestColor = 0xD00000;
    static constexpr int kLeftMargin = 64;
    static constexpr int kRightMargin = 40;
    static constexpr int kTopMargin = 28;
    static constexpr int kBottomMargin = 40;
    // The item after the metrics: the score, of the trials with both values defined.
    static constexpr std::size_t kScoreItem = MetricCatalogue::kMetricCount;
    static constexpr const char* kScoreTitle = QT_TRANSLATE_NOOP("CTrendChart", "採点 ＲＪ指数");

    explicit CTrendChart(QWidget* parent = nullptr);

    // Trials without a jump have no value and are left out. item: a metric or kScoreItem.
    void SetTrials(const std::vector<TrialSummary>& trials, std::size_t item);
    void Clear();

    const std::vector<Point>& MeanPoints() const { return m_mean; }
    const std::vector<Point>& BestPoints() const { return m_best; }
    // The plot's value range after padding, lower and upper; both are ticks of the grid, so
    // every value lies between two labelled ticks.
    double LowerValue() const { return m_lower; }
    double UpperValue() const { return m_upper; }
    // The labelled values of the y axis, bottom up.
    std::vector<double> ValueTicks() const;
    // The marks of the x axis: the first and the last trial, and one between when there is room.
    std::vector<TimeLabel> TimeLabels() const;
    // The plotting rectangle: the axes' corner is its bottom-left.
    QRect PlotRect() const;

    QSize sizeHint() const override { return {640, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ComputeRanges();
    void PlacePoints();
    void DrawGrid(QPainter& painter, const QRect& plot) const;
    void DrawTimeLabels(QPainter& painter, const QRect& plot) const;
    void DrawSeries(QPainter& painter, const std::vector<Point>& points, QRgb color,
                    bool squares) const;
    void DrawLegend(QPainter& painter, const QRect& plot) const;
    int PixelX(std::int64_t seconds, const QRect& plot) const;
    int PixelY(double value, const QRect& plot) const;
    static double NiceStep(double span);

    std::size_t m_metric = 0;
    std::vector<Point> m_mean;
    std::vector<Point> m_best;
    std::int64_t m_first = 0;
    std::int64_t m_last = 0;
    double m_lower = 0.0;
    double m_upper = 1.0;
    double m_step = 1.0;  // between the grid's ticks
};
