/*
 * Gathers one value per trial into two point series, a mean and a best (or, for the score, a mean
 * of the best jumps and the best scored jump's RJ index), and draws them as a line chart against
 * start time. SetTrials fills the series, then ComputeRanges fixes the time span and a padded
 * value range on whole grid steps, then PlacePoints turns every point into a pixel; the pixels
 * depend on both the ranges and the widget's size, so resizeEvent repeats PlacePoints. paintEvent
 * only reads this state and draws title, grid, time marks, both series and the legend.
 */
#include "ui/CTrendChart.h"

#include <QDateTime>
#include <QPainter>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "measurement/MetricCatalogue.h"
#include "platform/UserText.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kMarkerRadius = 3;
constexpr int kTargetGridLines = 5;

// The start times are wall-clock times held as if they were UTC.
QString DateText(std::int64_t seconds) {
    // Read and printed in UTC so that no local offset shifts the stored wall-clock time.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString("yyyy/MM/dd");
}

QString TimeText(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString("HH:mm");
}

// Decimal places for tick labels, from the step's order of magnitude: step 0.2 gives floor(-0.70)
// = -1, so 1 place; 0.05 gives 2 places; 5 or more gives 0.
int Decimals(double step) {
    return std::max(0, -static_cast<int>(std::floor(std::log10(step))));
}

}  // namespace

CTrendChart::CTrendChart(QWidget* parent) : QWidget(parent) {
    setObjectName("TrendChart");
    setMinimumSize(320, 160);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
}

// Both series are filled together, so they always hold the same trials in the same order with the
// same start times.
void CTrendChart::SetTrials(const std::vector<TrialSummary>& trials, std::size_t item) {
    m_metric = item;
    m_mean.clear();
    m_best.clear();
    for (const TrialSummary& trial : trials) {
        if (item == kScoreItem) {
            // A score point needs both optional values; a trial with either undefined is left out
            // of both series.
            if (trial.scoreMeanOfBest && trial.scoreBestRjIndex) {
                m_mean.push_back({trial.StartSeconds(), *trial.scoreMeanOfBest, {}});
                m_best.push_back({trial.StartSeconds(), *trial.scoreBestRjIndex, {}});
            }
            continue;
        }
        if (trial.jumpCount == 0) {
            continue;
        }
        m_mean.push_back({trial.StartSeconds(), trial.mean[item], {}});
        m_best.push_back({trial.StartSeconds(), trial.best[item], {}});
    }
    // Ranges first: PlacePoints maps through m_first, m_last, m_lower and m_upper.
    ComputeRanges();
    PlacePoints();
    update();
}

// The ranges are left as they were; with empty series paintEvent shows only the hint text.
void CTrendChart::Clear() {
    m_mean.clear();
    m_best.clear();
    update();
}

QRect CTrendChart::PlotRect() const {
    // Held to at least 1×1 so a widget smaller than the margins still yields a usable rectangle.
    return QRect(kLeftMargin, kTopMargin, std::max(1, width() - kLeftMargin - kRightMargin),
                 std::max(1, height() - kTopMargin - kBottomMargin));
}

void CTrendChart::ComputeRanges() {
    if (m_mean.empty()) {
        return;
    }
    // The earliest and latest start times are searched for rather than taken from the ends, so the
    // order of the trials does not matter here.
    const auto [firstPoint, lastPoint] =
        std::minmax_element(m_mean.begin(), m_mean.end(),
                            [](const Point& a, const Point& b) { return a.seconds < b.seconds; });
    m_first = firstPoint->seconds;
    m_last = lastPoint->seconds;
    if (m_first == m_last) {
        // One day either side keeps a single trial in the middle.
        m_first -= kSecondsPerDay;
        m_last += kSecondsPerDay;
    }
    // Both series share one value axis, so low and high span the means and the bests.
    double low = m_mean.front().value;
    double high = low;
    for (const auto* series : {&m_mean, &m_best}) {
        for (const Point& p : *series) {
            low = std::min(low, p.value);
            high = std::max(high, p.value);
        }
    }
    const double span = high - low;
    // Example: values 20 to 30 give span 10 and pad 0.8; NiceStep(11.6) is 5, so the axis runs
    // from floor(19.2/5)*5 = 15 to ceil(30.8/5)*5 = 35. All values 50 give pad 5, step 2, axis 44
    // to 56; all values 0 give pad 1, step 0.5, axis -1 to 1.
    const double pad = span > 0.0 ? span * 0.08 : std::max(std::abs(high) * 0.1, 1.0);
    // Out to the next ticks: a value below the lowest tick would have no label under it.
    m_step = NiceStep(span + 2 * pad);
    m_lower = std::floor((low - pad) / m_step) * m_step;
    m_upper = std::ceil((high + pad) / m_step) * m_step;
}

std::vector<double> CTrendChart::ValueTicks() const {
    std::vector<double> ticks;
    // Counting whole steps from a rounded index keeps each tick an exact multiple of the step; the
    // 1e-9 step allowance keeps the upper tick despite rounding, so 15 to 35 by 5 yields 15, 20,
    // 25, 30, 35.
    const double first = std::round(m_lower / m_step);
    for (double n = first; n * m_step <= m_upper + m_step * 1e-9; n += 1.0) {
        ticks.push_back(n * m_step);
    }
    return ticks;
}

std::vector<CTrendChart::TimeLabel> CTrendChart::TimeLabels() const {
    std::vector<TimeLabel> labels;
    if (m_mean.empty()) {
        return labels;
    }
    const QRect plot = PlotRect();
    std::vector<std::int64_t> marks{m_mean.front().seconds};
    // The middle mark goes to the trial at index size/2 (index 2 of 5), only with more than 2
    // trials and a plot wider than 360 pixels.
    if (plot.width() > 360 && m_mean.size() > 2) {
        marks.push_back(m_mean[m_mean.size() / 2].seconds);
    }
    marks.push_back(m_mean.back().seconds);
    // With a single trial first and last are the same start time, and unique leaves one mark.
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    for (const std::int64_t seconds : marks) {
        labels.push_back({seconds, PixelX(seconds, plot), DateText(seconds), {}});
    }
    for (TimeLabel& label : labels) {
        // A time line is added to every label whose date another label also shows, so two trials
        // on one day stay distinguishable.
        const auto sameDate = std::count_if(
            labels.begin(), labels.end(), [&](const TimeLabel& o) { return o.date == label.date; });
        if (sameDate > 1) {
            label.time = TimeText(label.seconds);
        }
    }
    return labels;
}

void CTrendChart::PlacePoints() {
    const QRect plot = PlotRect();
    for (auto* series : {&m_mean, &m_best}) {
        for (Point& p : *series) {
            p.pixel = QPoint(PixelX(p.seconds, plot), PixelY(p.value, plot));
        }
    }
}

int CTrendChart::PixelX(std::int64_t seconds, const QRect& plot) const {
    // The span is never zero here once ComputeRanges ran on data, since equal first and last times
    // are widened by a day.
    const double share =
        static_cast<double>(seconds - m_first) / static_cast<double>(m_last - m_first);
    // Scaling by width - 1 puts the last trial on the plot's right-most pixel column: left 64,
    // width 537 maps m_last to 600.
    return plot.left() + static_cast<int>(std::lround(share * (plot.width() - 1)));
}

int CTrendChart::PixelY(double value, const QRect& plot) const {
    const double share = (value - m_lower) / (m_upper - m_lower);
    // Pixel y grows downwards, so the share is taken up from the bottom edge.
    return plot.bottom() - static_cast<int>(std::lround(share * (plot.height() - 1)));
}

double CTrendChart::NiceStep(double span) {
    // Returns the smallest of 1, 2 or 5 times a power of ten that is at least a fifth of the span:
    // 11.6 gives raw 2.32 and step 5, 10 gives raw 2 and step 2.
    const double raw = span / kTargetGridLines;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (raw <= factor * magnitude) {
            return factor * magnitude;
        }
    }
    return 10.0 * magnitude;
}

void CTrendChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The plot rectangle follows the widget size, so the stored pixels must be placed again.
    PlacePoints();
}

void CTrendChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect plot = PlotRect();
    const bool score = m_metric == kScoreItem;
    const MetricCatalogue::MetricInfo& info =
        MetricCatalogue::Info(score ? MetricCatalogue::kRjIndex : m_metric);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 4, width(), kTopMargin - 8), Qt::AlignHCenter | Qt::AlignVCenter,
                     score ? tr(kScoreTitle)
                           : QString::fromStdString(UserText("MetricCatalogue", info.title)) + " " +
                                 QString::fromUtf8(info.fileUnit));
    if (m_mean.empty()) {
        painter.drawText(plot, Qt::AlignCenter, tr("被験者を選ぶと推移が表示されます"));
        return;
    }
    DrawGrid(painter, plot);
    DrawTimeLabels(painter, plot);
    // Best is drawn first so the mean series lies on top where they overlap.
    DrawSeries(painter, m_best, kBestColor, true);
    DrawSeries(painter, m_mean, kMeanColor, false);
    DrawLegend(painter, plot);
}

void CTrendChart::DrawGrid(QPainter& painter, const QRect& plot) const {
    const int decimals = Decimals(m_step);
    for (const double v : ValueTicks()) {
        const int y = PixelY(v, plot);
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y - 8, kLeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(v, 'f', decimals));
    }
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

void CTrendChart::DrawTimeLabels(QPainter& painter, const QRect& plot) const {
    painter.setPen(Qt::black);
    for (const TimeLabel& label : TimeLabels()) {
        painter.drawLine(label.x, plot.bottom(), label.x, plot.bottom() + 4);
        // Kept whole inside the widget at either end; the time goes on a second line.
        const int left = std::clamp(label.x - 50, 0, std::max(0, width() - 100));
        painter.drawText(QRect(left, plot.bottom() + 6, 100, 16), Qt::AlignHCenter | Qt::AlignTop,
                         label.date);
        if (!label.time.isEmpty()) {
            painter.drawText(QRect(left, plot.bottom() + 20, 100, 16),
                             Qt::AlignHCenter | Qt::AlignTop, label.time);
        }
    }
}

void CTrendChart::DrawSeries(QPainter& painter, const std::vector<Point>& points, QRgb color,
                             bool squares) const {
    painter.setPen(QPen(QColor(color), 1));
    for (std::size_t i = 1; i < points.size(); ++i) {
        painter.drawLine(points[i - 1].pixel, points[i].pixel);
    }
    painter.setBrush(QColor(color));
    for (const Point& p : points) {
        const QRect marker(p.pixel.x() - kMarkerRadius, p.pixel.y() - kMarkerRadius,
                           2 * kMarkerRadius, 2 * kMarkerRadius);
        if (squares) {
            painter.drawRect(marker);
        } else {
            painter.drawEllipse(marker);
        }
    }
    // The brush is reset so later drawing of this painter is not filled in the series colour.
    painter.setBrush(Qt::NoBrush);
}

void CTrendChart::DrawLegend(QPainter& painter, const QRect& plot) const {
    const bool score = m_metric == kScoreItem;
    const int textWidth = score ? 64 : 40;
    const std::pair<QString, QRgb> entries[] = {{score ? tr("上位平均") : tr("平均"), kMeanColor},
                                                {score ? tr("最高") : tr("最良"), kBestColor}};
    // A longer word (another language) widens its entry and moves the legend left.
    int extra = 0;
    for (const auto& [text, color] : entries) {
        // Only the part of each word wider than the fixed text width counts: a 60-pixel word in
        // the metric legend adds 20 pixels.
        extra += std::max(0, painter.fontMetrics().horizontalAdvance(text) - textWidth);
    }
    // The legend ends near the plot's right edge: a score legend with short words starts 150
    // pixels left of it, a metric legend 120.
    int x = plot.right() - (score ? 150 : 120) - extra;
    const int y = 4;
    for (const auto& [text, color] : entries) {
        painter.fillRect(x, y + 6, 12, 8, QColor(color));
        painter.setPen(Qt::black);
        const int width = std::max(textWidth, painter.fontMetrics().horizontalAdvance(text));
        painter.drawText(QRect(x + 16, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += width + 20;
    }
}
