/*
 * Renders one jump trial as a multi-page A4 PDF held in memory. The constructor copies everything
 * it needs out of the record once: subject data, start time, per-jump metrics, statistics and
 * score. After that, rendering reads only those copies and the settings. RenderPdf drives a
 * QPdfWriter over a buffer and calls PaintPage once per page. The first page carries the header,
 * one graph per metric, statistics and score; later pages carry a running head; every page carries
 * its slice of the jump list and a page number. Positions come from ReportLayout boxes in
 * millimetres, turned into device units by ToDevice.
 */
#include "ui/CJumpReport.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <climits>
#include <utility>

#include "measurement/CJumpResultIo.h"
#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/ResultFileText.h"
#include "platform/UserText.h"
#include "ui/CJumpGraph.h"
#include "ui/GraphConfiguration.h"
#include "ui/JumpGraphMath.h"
#include "ui/ReportLayout.h"
#include "ui/StatisticsPanelLayout.h"
#include "ui/TitleLineText.h"
#include "ui/TrialScoreText.h"
#include "ui/ViewFont.h"

namespace {

// 254 dots per inch: ten device units to the millimetre.
constexpr int kResolution = 254;
// Must agree with kResolution: 254 dots per inch over 25.4 mm per inch gives 10, and ToDevice
// multiplies every layout millimetre by it.
constexpr double kUnitsPerMm = 10.0;
constexpr double kTitlePoints = 14.0;
constexpr double kBodyPoints = 10.0;
constexpr double kTablePoints = 8.5;
constexpr double kHeadPoints = 9.0;
constexpr double kGridPen = 1.5;       // device units
constexpr double kCellPadding = 10.0;  // device units beside a right-aligned number
// Face used when the settings name no font.
const char* const kDefaultFace = "ＭＳ Ｐゴシック";
const char* const kCreator = "SaltaroQm";
// These texts are looked up through UserText with the same context when they are drawn.
const char* const kStatisticsHeading = USER_TEXT_NOOP("CJumpReport", "統計情報");
const char* const kListHeading = USER_TEXT_NOOP("CJumpReport", "計測値一覧");
const char* const kScoreHeading = USER_TEXT_NOOP("CJumpReport", "採点");
const char* const kStartTimeFormat =
    USER_TEXT_NOOP("CJumpReport", "計測開始時刻：%02u/%02u/%02u %02u:%02u:%02u");
const char* const kJumpCountFormat = USER_TEXT_NOOP("CJumpReport", "跳躍回数：%u 回");
// Passed to FormatText untranslated.
const char* const kPageNumberFormat = "%d / %d";
// The columns of the result file's data lines before the metrics.
const char* const kListTitles[ReportLayout::kListLeadingColumns] = {
    "No.", USER_TEXT_NOOP("CJumpReport", "着地時間"), USER_TEXT_NOOP("CJumpReport", "離地時間")};
// Indexed alongside kListTitles, so both arrays keep the order of the leading columns.
const char* const kListUnits[ReportLayout::kListLeadingColumns] = {"", "(sec)", "(sec)"};

// Scales each edge by kUnitsPerMm; a box at left 20 mm, width 50 mm becomes x 200, width 500
// device units.
QRectF ToDevice(const ReportLayout::Box& box) {
    return QRectF(box.left * kUnitsPerMm, box.top * kUnitsPerMm, box.width * kUnitsPerMm,
                  box.height * kUnitsPerMm);
}

// Same three-decimal text as the result file's data lines, so the list matches the saved file.
QString Fixed3(double value) {
    std::string text;
    ResultFileText::AppendFixed3(text, value);
    return QString::fromStdString(text);
}

// Draws the cell border with the painter's current pen, then single-line, vertically centred text
// inset by kCellPadding on the left and right.
void DrawCell(QPainter& painter, const ReportLayout::Box& box, const QString& text,
              Qt::Alignment alignment) {
    const QRectF cell = ToDevice(box);
    painter.drawRect(cell);
    const QRectF inner = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    painter.drawText(inner, alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace

// Jumps whose metrics cannot be read are skipped, so later jumps move up and the list numbers them
// by position in m_jumps.
CJumpReport::CJumpReport(const CJumpResultIo& record, const SaltaroSettings& settings,
                         std::uint32_t plannedJumps, const TrialScoreRule& scoreRule)
    : m_subjectName(record.GetSubjectName()),
      m_subjectNumber(record.subjectNumber),
      m_bodyWeight(record.bodyWeight),
      m_trialNumber(record.trialNumber),
      m_settings(settings) {
    const CJumpResultIo::StartTime& t = record.startTime;
    // Stored year-to-second; StartTimeText reads the six bytes in this order.
    const std::uint8_t start[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    std::copy(std::begin(start), std::end(start), m_startTime);
    const std::uint32_t jumps = record.GetJumpCount();
    m_jumps.reserve(jumps);
    std::int32_t error = 0;
    for (std::uint32_t n = 1; n <= jumps; ++n) {
        JumpMetrics metrics;
        if (record.GetJumpMetrics(n, metrics, error)) {
            m_jumps.push_back(metrics);
        }
    }
    record.CalcStatistics(m_statistics, error);
    m_score = TrialScore::Of(record, scoreRule);
    // Serves both as the x-axis right label and as the planned count each graph plots against.
    m_plannedJumps =
        GraphConfiguration::XAxisMaximum(plannedJumps, static_cast<std::uint32_t>(m_jumps.size()));
    m_face = QString::fromStdString(settings.fontName.empty() ? kDefaultFace : settings.fontName);
}

int CJumpReport::PageCount() const {
    return ReportLayout::PageCount(static_cast<std::uint32_t>(m_jumps.size()));
}

// Returns false if the painter cannot begin, a new page cannot be started, the painter cannot end,
// or the output is empty. The inner block ends the painter and the writer before the buffer's
// bytes are copied into pdf.
bool CJumpReport::RenderPdf(std::string& pdf) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // 254 dpi makes one device unit a tenth of a millimetre, which ToDevice relies on.
        writer.setResolution(kResolution);
        // Zero margins put the device origin at the sheet's corner, so layout boxes are measured
        // from the paper edge.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(TitleLine());
        writer.setCreator(kCreator);
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        const int pages = PageCount();
        for (int page = 0; page < pages; ++page) {
            // Each page after the first needs its own newPage; on failure the painter is ended
            // before returning.
            if (page > 0 && !writer.newPage()) {
                painter.end();
                return false;
            }
            PaintPage(painter, page);
        }
        if (!painter.end()) {
            return false;
        }
    }
    const QByteArray& bytes = buffer.data();
    pdf.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return !pdf.empty();
}

// The pen and brush are reset on every page because the painting helpers change fonts and state as
// they go.
void CJumpReport::PaintPage(QPainter& painter, int page) const {
    painter.setPen(QPen(Qt::black, kGridPen));
    painter.setBrush(Qt::NoBrush);
    if (page == 0) {
        PaintHeader(painter);
        for (int metric = 0; metric < static_cast<int>(MetricCatalogue::kMetricCount); ++metric) {
            PaintGraph(painter, metric);
        }
        PaintStatistics(painter);
        PaintScore(painter);
    } else {
        PaintRunningHead(painter);
    }
    PaintJumpList(painter, page);
    PaintPageNumber(painter, page);
}

// EnsureFace runs before each QFont is built, so the face is set up before any text is measured.
QFont CJumpReport::TextFont(double points) const {
    ViewFont::EnsureFace(m_face);
    QFont font(m_face);
    font.setWeight(QFont::Normal);
    font.setPointSizeF(points);
    return font;
}

QString CJumpReport::TitleLine() const {
    return QString::fromStdString(
        TitleLineText(m_subjectNumber, m_subjectName, m_bodyWeight, m_trialNumber));
}

QString CJumpReport::StartTimeText() const {
    const std::uint8_t* t = m_startTime;
    return QString::fromStdString(FormatText(UserText("CJumpReport", kStartTimeFormat),
                                             unsigned{t[0]}, unsigned{t[1]}, unsigned{t[2]},
                                             unsigned{t[3]}, unsigned{t[4]}, unsigned{t[5]}));
}

void CJumpReport::PaintHeader(QPainter& painter) const {
    painter.setFont(TextFont(kTitlePoints));
    painter.drawText(ToDevice(ReportLayout::TitleLine()), Qt::AlignCenter | Qt::TextSingleLine,
                     TitleLine());
    painter.setFont(TextFont(kBodyPoints));
    const QString jumps = QString::fromStdString(FormatText(
        UserText("CJumpReport", kJumpCountFormat), static_cast<unsigned>(m_jumps.size())));
    painter.drawText(ToDevice(ReportLayout::StartTimeLine()), Qt::AlignCenter | Qt::TextSingleLine,
                     StartTimeText() + QStringLiteral("　　") + jumps);
}

void CJumpReport::PaintRunningHead(QPainter& painter) const {
    painter.setFont(TextFont(kHeadPoints));
    painter.drawText(ToDevice(ReportLayout::RunningHead()), Qt::AlignCenter | Qt::TextSingleLine,
                     TitleLine() + QStringLiteral("　　") + StartTimeText());
}

// Builds the graph as the view does. Grid step, pen and zero line are set before DrawBackground
// draws the frame, and ClearPlot comes before any PlotValue. The frame uses the display range,
// while the points use PlotRange, which may differ. xAdvance, carry and first carry the plotting
// state from one PlotValue call to the next; first is true only for the first jump.
QImage CJumpReport::GraphImage(int metric) const {
    using namespace ReportLayout;
    const auto k = static_cast<std::size_t>(metric);
    QImage target(kGraphWidthPx, kGraphHeightPx, QImage::Format_RGB32);
    CJumpGraph graph;
    graph.Create(&target, 0, 0, kGraphWidthPx, kGraphHeightPx, kPlotWidthPx, kPlotHeightPx);
    graph.SetGridStep(GraphConfiguration::GridStep(metric));
    graph.SetFgColor(GraphConfiguration::Series(metric));
    const float upper = m_settings.effectiveUppers[k];
    const float lower = m_settings.effectiveLowers[k];
    graph.SetZeroLineOffset(GraphConfiguration::ZeroLine(upper, lower, kPlotHeightPx));
    const GraphConfiguration::Range shown =
        GraphConfiguration::DisplayRange(metric, m_settings.graphRangeTypes[k], upper, lower);
    graph.DrawBackground(static_cast<float>(shown.upper), static_cast<float>(shown.lower));
    graph.ClearPlot(kPlotWidthPx);
    const GraphConfiguration::Range range = GraphConfiguration::PlotRange(metric, m_settings);
    // PlotValue takes an int, so a planned count above INT_MAX is clamped.
    const int planned = static_cast<int>(std::min<std::uint32_t>(m_plannedJumps, INT_MAX));
    int xAdvance = 0;
    double carry = 0.0;
    bool first = true;
    for (const JumpMetrics& jump : m_jumps) {
        graph.PlotValue(jump.Metric(k), range.upper, range.lower, planned, xAdvance, carry, first);
        first = false;
    }
    // The view's composition: white is neutral under AND.
    QImage combined = graph.FrameLayer().copy();
    // Under AND, white data pixels leave the frame unchanged, and drawn segments darken whatever
    // frame pixel lies below them.
    QPainter painter(&combined);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(0, 0, graph.DataLayer());
    return combined;
}

// Moves the origin to the graph's box and scales so one graph pixel spans kGraphPixelMm
// millimetres, that is kGraphPixelMm × 10 device units. save/restore keep this transform from
// reaching later drawing.
void CJumpReport::PaintGraph(QPainter& painter, int metric) const {
    const ReportLayout::Box box = ReportLayout::Graph(metric);
    painter.save();
    painter.translate(box.left * kUnitsPerMm, box.top * kUnitsPerMm);
    const double scale = ReportLayout::kGraphPixelMm * kUnitsPerMm;
    painter.scale(scale, scale);
    // Lossless, so the one-pixel lines keep their colours exactly.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPointF(0, 0), GraphImage(metric));
    PaintGraphLabels(painter, metric);
    painter.restore();
}

// The labels the view draws into its graphs, as text at the same places.
void CJumpReport::PaintGraphLabels(QPainter& painter, int metric) const {
    using JumpGraphMath::LabelSlot;
    const auto k = static_cast<std::size_t>(metric);
    const GraphConfiguration::Range shown = GraphConfiguration::DisplayRange(
        metric, m_settings.graphRangeTypes[k], m_settings.effectiveUppers[k],
        m_settings.effectiveLowers[k]);
    // The same texts the view gives its labels, taken from the same display range the frame was
    // drawn for.
    const std::pair<LabelSlot, std::string> labels[] = {
        {LabelSlot::YBottom, GraphConfiguration::YLabel(shown.lower)},
        {LabelSlot::YTop, GraphConfiguration::YLabel(shown.upper)},
        {LabelSlot::XLeft, "1"},
        {LabelSlot::XRight, GraphConfiguration::XAxisRightLabel(m_plannedJumps)},
        {LabelSlot::Title, UserText("MetricCatalogue", MetricCatalogue::Info(k).title)},
    };
    // Must use the plot size GraphImage passes to Create; otherwise LabelOrigin would place the
    // labels away from the drawn frame.
    const JumpGraphMath::PlotArea area{JumpGraphMath::kPlotLeft, JumpGraphMath::kPlotTop,
                                       ReportLayout::kPlotWidthPx, ReportLayout::kPlotHeightPx};
    const int h = JumpGraphMath::kLabelFontHeight;
    painter.setFont(ViewFont::ForCellHeight(m_face, h));
    painter.setPen(Qt::black);
    // An opaque white background hides the grid lines under each label.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    for (const auto& [slot, text] : labels) {
        // The text box is units × h wide; TextDontClip lets a wider rendering run past it rather
        // than be cut.
        const int units = JumpGraphMath::HalfWidthUnits(text);
        const JumpGraphMath::Point at = JumpGraphMath::LabelOrigin(slot, units, area);
        painter.drawText(QRectF(at.x, at.y, units * h, h),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         QString::fromStdString(text));
    }
}

// Header rows come from HeadingText, and below them column 0 holds the row names. Every other
// column c shows statistic c − 1 for the body row.
void CJumpReport::PaintStatistics(QPainter& painter) const {
    using namespace StatisticsPanelLayout;
    painter.setFont(TextFont(kBodyPoints));
    painter.drawText(ToDevice(ReportLayout::StatisticsHeading()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(UserText("CJumpReport", kStatisticsHeading)));
    painter.setFont(TextFont(kTablePoints));
    for (int row = 0; row < ReportLayout::kStatisticsRows; ++row) {
        for (int column = 0; column < ReportLayout::kStatisticsColumns; ++column) {
            QString text;
            if (row < kHeadingRows) {
                text = QString::fromStdString(HeadingText(row, column));
            } else if (column == 0) {
                text = QString::fromStdString(StatisticsRowName(row - kHeadingRows));
            } else {
                const auto k = static_cast<std::size_t>(column - 1);
                text = QString::fromStdString(
                    StatisticsText(column - 1, row - kHeadingRows, m_statistics[k]));
            }
            DrawCell(painter, ReportLayout::StatisticsCell(row, column), text, Qt::AlignHCenter);
        }
    }
}

// Draws three lines (rule, best, summary), each in its own ReportLayout box.
void CJumpReport::PaintScore(QPainter& painter) const {
    painter.setFont(TextFont(kBodyPoints));
    painter.drawText(ToDevice(ReportLayout::ScoreHeading()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(UserText("CJumpReport", kScoreHeading)));
    painter.setFont(TextFont(kTablePoints));
    const std::string lines[ReportLayout::kScoreLines] = {TrialScoreText::RuleLine(m_score.Rule()),
                                                          TrialScoreText::BestLine(m_score),
                                                          TrialScoreText::SummaryLine(m_score)};
    for (int line = 0; line < ReportLayout::kScoreLines; ++line) {
        painter.drawText(ToDevice(ReportLayout::ScoreLine(line)),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(lines[line]));
    }
}

// The list heading appears only on the first page, but each page repeats the two header rows:
// titles in row 0, units in row 1. Jump rows follow from kListHeadingRows. Their numbers are
// 1-based, so jump n is m_jumps[n − 1].
void CJumpReport::PaintJumpList(QPainter& painter, int page) const {
    if (page == 0) {
        painter.setFont(TextFont(kBodyPoints));
        painter.drawText(ToDevice(ReportLayout::ListHeading()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(UserText("CJumpReport", kListHeading)));
    }
    painter.setFont(TextFont(kTablePoints));
    for (int column = 0; column < ReportLayout::kListColumns; ++column) {
        const int first = ReportLayout::kListLeadingColumns;
        const bool metric = column >= first;
        const MetricCatalogue::MetricInfo* info =
            metric ? &MetricCatalogue::Info(static_cast<std::size_t>(column - first)) : nullptr;
        DrawCell(painter, ReportLayout::ListCell(page, 0, column),
                 QString::fromStdString(metric ? UserText("MetricCatalogue", info->title)
                                               : UserText("CJumpReport", kListTitles[column])),
                 Qt::AlignHCenter);
        DrawCell(painter, ReportLayout::ListCell(page, 1, column),
                 QString::fromUtf8(metric ? info->fileUnit : kListUnits[column]), Qt::AlignHCenter);
    }
    const ReportLayout::JumpSpan span =
        ReportLayout::JumpsOnPage(page, static_cast<std::uint32_t>(m_jumps.size()));
    for (std::uint32_t i = 0; i < span.count; ++i) {
        const std::uint32_t number = span.first + i;
        const JumpMetrics& jump = m_jumps[number - 1];
        const int row = ReportLayout::kListHeadingRows + static_cast<int>(i);
        DrawCell(painter, ReportLayout::ListCell(page, row, 0), QString::number(number),
                 Qt::AlignRight);
        DrawCell(painter, ReportLayout::ListCell(page, row, 1), Fixed3(jump.landingTime),
                 Qt::AlignRight);
        DrawCell(painter, ReportLayout::ListCell(page, row, 2), Fixed3(jump.takeOffTime),
                 Qt::AlignRight);
        for (std::size_t k = 0; k < MetricCatalogue::kMetricCount; ++k) {
            // displayScale applies only to the list; the graphs plot the unscaled Metric(k).
            const double value = jump.Metric(k) * MetricCatalogue::Info(k).displayScale;
            DrawCell(painter,
                     ReportLayout::ListCell(
                         page, row, ReportLayout::kListLeadingColumns + static_cast<int>(k)),
                     Fixed3(value), Qt::AlignRight);
        }
    }
}

// Pages are shown 1-based: page index 0 of 3 prints "1 / 3".
void CJumpReport::PaintPageNumber(QPainter& painter, int page) const {
    painter.setFont(TextFont(kHeadPoints));
    painter.drawText(ToDevice(ReportLayout::PageNumber()), Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromStdString(FormatText(kPageNumberFormat, page + 1, PageCount())));
}
