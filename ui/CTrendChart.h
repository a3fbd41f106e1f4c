#pragma once

#include <QPoint>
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

    static constexpr QRgb kMeanColor = 0x0000C0;
    static constexpr QRgb kBestColor = 0xD00000;
    static constexpr int kLeftMargin = 64;
    static constexpr int kRightMargin = 40;
    static constexpr int kTopMargin = 28;
    static constexpr int kBottomMargin = 40;
    // The item after the metrics: the score, of the trials with both values defined.
    static constexpr std::size_t kScoreItem = MetricCatalogue::kMetricCount;
    static constexpr const char* kScoreTitle = "採点 ＲＪ指数";

    explicit CTrendChart(QWidget* parent = nullptr);

    // Trials without a jump have no value and are left out. item: a metric or kScoreItem.
    void SetTrials(const std::vector<TrialSummary>& trials, std::size_t item);
    void Clear();

    const std::vector<Point>& MeanPoints() const { return m_mean; }
    const std::vector<Point>& BestPoints() const { return m_best; }
    // The plot's value range after padding, lower and upper.
    double LowerValue() const { return m_lower; }
    double UpperValue() const { return m_upper; }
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
};
