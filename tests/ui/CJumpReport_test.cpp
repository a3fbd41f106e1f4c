#include "ui/CJumpReport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegion>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PdfTools.h"
#include "ViewTestSupport.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/Cp932Text.h"
#include "tests/measurement/ExampleResultFile.h"
#include "tests/measurement/MicrosecondSeries.h"
#include "ui/CJumpGraph.h"
#include "ui/GraphConfiguration.h"
#include "ui/JumpGraphMath.h"
#include "ui/ReportLayout.h"

namespace {

// pdftoppm at this resolution gives two pixels to a graph pixel (eight to the millimetre while the
// graphs are drawn at a quarter millimetre per pixel), so the graphs' lines keep their colours.
constexpr double kPixelsPerMm = 2.0 / ReportLayout::kGraphPixelMm;
constexpr double kDotsPerInch = kPixelsPerMm * 25.4;

// A result-file line as a reader of the report sees its row: the cells without the empty ones,
// one blank apart ("平均,,,0.230,0.510," reads "平均 0.230 0.510").
std::string Row(const std::string& fileLine) {
    std::string row;
    std::size_t from = 0;
    while (from <= fileLine.size()) {
        std::size_t comma = fileLine.find(',', from);
        if (comma == std::string::npos) {
            comma = fileLine.size();
        }
        const std::string cell = fileLine.substr(from, comma - from);
        if (!cell.empty()) {
            row += (row.empty() ? "" : " ") + cell;
        }
        from = comma + 1;
    }
    return row;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HasLineContaining(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// Page numbers read "1 / 2"; a text extractor may drop the blanks of so short a line.
bool HasPageNumber(const std::string& text, const std::string& number) {
    const std::vector<std::string> lines = PdfTools::Lines(text);
    return std::any_of(lines.begin(), lines.end(), [&](std::string line) {
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        return line == number;
    });
}

// A record's report as the load command leaves the view: auto-scaled ranges fitted to the series.
class ReportTest : public ::testing::Test {
protected:
    void WriteReport(CJumpResultIo& record) {
        ASSERT_TRUE(folder.isValid());
        JumpStatisticsSet statistics{};
        int32_t error = 0;
        ASSERT_TRUE(record.CalcStatistics(statistics, error));
        std::uint32_t planned = record.GetJumpCount();
        GraphConfiguration::AutoScaleUpdate(settings, planned, record.GetJumpCount(), statistics,
                                            true);
        std::string pdf;
        ASSERT_TRUE(CJumpReport(record, settings, planned, scoreRule).RenderPdf(pdf));
        pdfPath = folder.filePath("report.pdf");
        QFile file(pdfPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf.data(), static_cast<qint64>(pdf.size()));
    }

    QTemporaryDir folder;
    SaltaroSettings settings;
    TrialScoreRule scoreRule;
    QString pdfPath;
};

class ExampleReportTest : public ReportTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const QString csv = folder.filePath("example.csv");
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = FileBytes(kExampleLines);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        int32_t error = 0;
        ASSERT_TRUE(record.Open(csv.toStdString(), CJumpResultIo::kOpenRead, error) &&
                    record.ReadHeader(error) && record.Read(error))
            << error;
        record.Close();
        WriteReport(record);
    }

    CJumpResultIo record;
};

TEST_F(ExampleReportTest, TextHoldsTheSubjectEveryStatisticAndEveryJumpRow) {
    const std::vector<std::string> lines = PdfTools::Lines(PdfTools::Text(pdfPath));
    ASSERT_FALSE(lines.empty()) << "pdftotext found no text";
    EXPECT_TRUE(HasLine(lines, "番号：12 テスト (60.50 kg) 試技番号：3"));
    // The start time as the file has it: "計測開始時刻,24/05/06 07:08:09,".
    const std::string start = Row(kExampleLines[1]).substr(Row(kExampleLines[1]).find(' ') + 1);
    EXPECT_TRUE(HasLineContaining(lines, "計測開始時刻：" + start)) << start;
    // Lines 10 to 17 of the file: the statistics; 22 and 23: the jumps.
    for (std::size_t i = 9; i < 17; ++i) {
        EXPECT_TRUE(HasLine(lines, Row(kExampleLines[i]))) << Row(kExampleLines[i]);
    }
    for (std::size_t i = 21; i < kExampleLines.size(); ++i) {
        EXPECT_TRUE(HasLine(lines, Row(kExampleLines[i]))) << Row(kExampleLines[i]);
    }
    EXPECT_EQ(PdfTools::PageCount(pdfPath), 1);
    EXPECT_TRUE(HasPageNumber(PdfTools::Text(pdfPath), "1/1"));
}

TEST_F(ExampleReportTest, TextIsInTheEmbeddedJapaneseFace) {
    const std::vector<std::string> fonts = PdfTools::Lines(PdfTools::Fonts(pdfPath));
    const auto ipa = std::find_if(fonts.begin(), fonts.end(), [](const std::string& line) {
        return line.rfind("IPAPGothic", 0) == 0;
    });
    ASSERT_NE(ipa, fonts.end()) << PdfTools::Fonts(pdfPath);
    EXPECT_NE(ipa->find(" yes "), std::string::npos) << *ipa;  // embedded
}

// A rasteriser places and smooths an image to within a pixel; a colour within this distance of
// the graph's own counts as it.
bool Near(QRgb pixel, QRgb colour) {
    constexpr int kTolerance = 48;
    return std::abs(qRed(pixel) - qRed(colour)) <= kTolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= kTolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= kTolerance;
}

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Smoothing blends a thin line into the white around it: a pixel counts as the line's when it is
// nearer to its colour than to any other colour the graph uses.
bool NearestIs(QRgb pixel, QRgb colour, std::initializer_list<QRgb> others) {
    return std::all_of(others.begin(), others.end(), [&](QRgb other) {
        return Distance(pixel, colour) < Distance(pixel, other);
    });
}

// Points along the line from (x, y) by (dx, dy) per step that have the colour within `slack`
// pixels across the line.
int PointsOnLine(const QImage& image, int x, int y, int dx, int dy, int steps, int slack,
                 QRgb colour) {
    int found = 0;
    for (int i = 0; i < steps; ++i) {
        bool hit = false;
        for (int d = -slack; d <= slack && !hit; ++d) {
            const int px = x + i * dx + (dy != 0 ? d : 0);
            const int py = y + i * dy + (dx != 0 ? d : 0);
            hit = image.rect().contains(px, py) && Near(image.pixel(px, py), colour);
        }
        found += hit ? 1 : 0;
    }
    return found;
}

TEST_F(ExampleReportTest, PageShowsAGraphFrameWithItsSeriesPerMetric) {
    const QImage page = PdfTools::Page(pdfPath, 1, kDotsPerInch);
    // A4 at the chosen resolution (its height in whole points is a little over 297 mm).
    ASSERT_NEAR(page.width(), ReportLayout::kPageWidth * kPixelsPerMm, 1);
    ASSERT_NEAR(page.height(), ReportLayout::kPageHeight * kPixelsPerMm, 2);
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    const QRgb frame = CJumpGraph::FrameColor().rgb();
    const double scale = ReportLayout::kGraphPixelMm * kPixelsPerMm;  // page pixels per graph pixel
    const int left = JumpGraphMath::kPlotLeft - 1;
    const int top = JumpGraphMath::kPlotTop;
    const int width = static_cast<int>((ReportLayout::kPlotWidthPx + 1) * scale);
    const int height = static_cast<int>(ReportLayout::kPlotHeightPx * scale);
    constexpr int kSlack = 2;
    QRegion frames;
    for (int metric = 0; metric < ReportLayout::kMetricColumns; ++metric) {
        SCOPED_TRACE(metric);
        const ReportLayout::Box box = ReportLayout::Graph(metric);
        const int x = static_cast<int>(box.left * kPixelsPerMm + left * scale);
        const int y = static_cast<int>(box.top * kPixelsPerMm + top * scale);
        EXPECT_EQ(PointsOnLine(rgb, x, y, 1, 0, width, kSlack, frame), width);
        EXPECT_EQ(PointsOnLine(rgb, x, y + height, 1, 0, width, kSlack, frame), width);
        EXPECT_EQ(PointsOnLine(rgb, x, y, 0, 1, height, kSlack, frame), height);
        EXPECT_EQ(PointsOnLine(rgb, x + width, y, 0, 1, height, kSlack, frame), height);
        // Nothing of the frame colour in the middle of the plot.
        EXPECT_EQ(PointsOnLine(rgb, x + 10, y + height / 2, 1, 0, width - 20, 0, frame), 0);
        // The series in its own colour inside the frame: at least a line's length of it.
        const QRgb series = CJumpGraph::SeriesColor(GraphConfiguration::Series(metric)).rgb();
        int seriesPixels = 0;
        for (int py = y + 4; py < y + height - 4; ++py) {
            for (int px = x + 4; px < x + width - 4; ++px) {
                seriesPixels +=
                    NearestIs(rgb.pixel(px, py), series,
                              {qRgb(255, 255, 255), frame, CJumpGraph::GridColor().rgb()})
                        ? 1
                        : 0;
            }
        }
        EXPECT_GT(seriesPixels, width / 2);
        frames += QRect(x - 2 * kSlack, y - 2 * kSlack, width + 4 * kSlack, height + 4 * kSlack);
    }
    // A frame per metric and no more: the frame colour appears nowhere else on the page.
    int elsewhere = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            elsewhere += !frames.contains(QPoint(x, y)) && Near(rgb.pixel(x, y), frame) ? 1 : 0;
        }
    }
    EXPECT_EQ(elsewhere, 0);
    SaveRendered(rgb, "report-page-1.png");
}

// A series longer than the first page's list goes on over the next page.
TEST_F(ReportTest, LongSeriesSpillsOntoASecondPageWithPageNumbers) {
    CJumpResultIo record;
    record.subjectNumber = 7;
    record.SetSubjectName("長い列");
    record.bodyWeight = 55.0f;
    record.trialNumber = 2;
    record.startTime = {24, 6, 1, 10, 20, 30};
    const std::uint32_t jumps = static_cast<std::uint32_t>(ReportLayout::FirstPageRows()) + 12;
    std::uint32_t now = 400000;
    record.AddTime(0);
    record.AddTime(now);
    for (std::uint32_t n = 0; n < jumps; ++n) {
        now += 180000 + 1000 * (n % 7);
        record.AddTime(now);
        now += 450000 + 2000 * (n % 5);
        record.AddTime(now);
    }
    ASSERT_EQ(record.GetJumpCount(), jumps);
    WriteReport(record);
    ASSERT_EQ(PdfTools::PageCount(pdfPath), 2);

    const std::vector<std::string> first = PdfTools::Lines(PdfTools::Text(pdfPath, 1, 1));
    const std::vector<std::string> second = PdfTools::Lines(PdfTools::Text(pdfPath, 2, 2));
    std::uint32_t onFirst = 0;
    for (std::uint32_t n = 1; n <= jumps; ++n) {
        std::string line;
        int32_t error = 0;
        ASSERT_TRUE(record.GetDataLine(n, line, error));
        const std::string row = Row(line);
        const long a = std::count(first.begin(), first.end(), row);
        const long b = std::count(second.begin(), second.end(), row);
        EXPECT_EQ(a + b, 1) << row;
        // The first page holds the beginning of the list, the second the rest.
        if (a == 1) {
            EXPECT_EQ(onFirst, n - 1) << row;
            ++onFirst;
        }
    }
    EXPECT_GT(onFirst, 0u);
    EXPECT_LT(onFirst, jumps);
    EXPECT_TRUE(HasLineContaining(second, "番号：7 長い列 (55.00 kg) 試技番号：2"));
    EXPECT_TRUE(HasLine(
        second, "No. 着地時間 離地時間 接地時間 滞空時間 接地滞空比 跳躍高 ＲＪ指数 パワー"));
    EXPECT_TRUE(HasPageNumber(PdfTools::Text(pdfPath, 1, 1), "1/2"));
    EXPECT_TRUE(HasPageNumber(PdfTools::Text(pdfPath, 2, 2), "2/2"));
}

// The report of a saved file shows what the report before the save showed: each jump row and
// each statistic as the file writes them, for edges that are not whole milliseconds.
TEST_F(ReportTest, TheReportOfTheSavedFileShowsWhatTheMeasurementShowed) {
    CJumpResultIo measured;
    MicrosecondSeries::Fill(measured, 8, 30);
    WriteReport(measured);
    const std::vector<std::string> before = PdfTools::Lines(PdfTools::Text(pdfPath));

    const std::string csv = folder.filePath("saved.csv").toStdString();
    ASSERT_TRUE(MicrosecondSeries::Save(measured, csv));
    CJumpResultIo loaded;
    int32_t error = 0;
    ASSERT_TRUE(loaded.Load(csv, error)) << error;
    settings = SaltaroSettings{};
    WriteReport(loaded);
    const std::vector<std::string> after = PdfTools::Lines(PdfTools::Text(pdfPath));

    // The file's lines: the statistics (10 to 17) and the jumps (22 on).
    QFile file(QString::fromStdString(csv));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<std::string> fileLines;
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        std::string line;
        Cp932Text::ToUtf8(bytes.chopped(bytes.endsWith('\r') ? 1 : 0).toStdString(), line);
        fileLines.push_back(line);
    }
    ASSERT_GE(fileLines.size(), 21u + 30u);
    std::vector<std::string> shown(fileLines.begin() + 9, fileLines.begin() + 17);
    shown.insert(shown.end(), fileLines.begin() + 21, fileLines.begin() + 21 + 30);
    for (const std::string& line : shown) {
        EXPECT_TRUE(HasLine(before, Row(line))) << Row(line);
        EXPECT_TRUE(HasLine(after, Row(line))) << Row(line);
    }
    EXPECT_TRUE(HasLine(after, "番号：21 跳 太郎, Jr. (63.46 kg) 試技番号：2"));
    EXPECT_EQ(after.size(), before.size());
}

std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The score section under the statistics: the rule in words, then the score by it, worked out
// here from the microsecond edge times.
TEST_F(ReportTest, ScoreSectionWritesTheRuleInWordsAndTheScoreByIt) {
    struct Stride {
        std::uint32_t contact;
        std::uint32_t flight;
    };
    // Jump 1 is left out (S = 1), jump 2 is a double contact, jump 4 a stumble.
    const Stride strides[] = {{180123, 401777}, {10004, 402311},  {175321, 409453},
                              {182219, 99871},  {169555, 412089}, {190987, 398211}};
    CJumpResultIo record;
    record.subjectNumber = 4;
    record.bodyWeight = 61.0f;
    record.trialNumber = 1;
    std::uint32_t now = 1000037;
    record.AddTime(now);
    now += 300211;
    record.AddTime(now);
    for (const Stride& s : strides) {
        record.AddTime(now += s.contact);
        record.AddTime(now += s.flight);
    }
    const auto height = [&](int jump) {
        const double f = strides[jump - 1].flight / 1e6;
        return 9.81 * f * f / 8.0;
    };
    const auto rj = [&](int jump) { return height(jump) / (strides[jump - 1].contact / 1e6); };
    const double mean = (rj(3) + rj(5) + rj(6)) / 3.0;
    double squares = 0.0;
    for (int jump : {3, 5, 6}) {
        squares += (rj(jump) - mean) * (rj(jump) - mean);
    }
    const double variation = std::sqrt(squares / 3.0) / mean * 100.0;

    scoreRule = {1, 0.050, 0.100, 3};
    WriteReport(record);
    // The extractor gives the full-width blanks between the parts as plain ones.
    const std::vector<std::string> lines = PdfTools::Lines(PdfTools::Text(pdfPath, 1, 1));
    EXPECT_TRUE(HasLine(lines, "採点")) << PdfTools::Text(pdfPath, 1, 1);
    EXPECT_TRUE(HasLine(lines,
                        "採点ルール：最初の 1 回を除き、接地時間 0.050 秒以上かつ滞空時間 "
                        "0.100 秒以上の跳躍を採点（上位 3 回を平均）"));
    EXPECT_TRUE(HasLine(lines, "採点跳躍：3 / 6 回 最高：第 5 回 RJ指数 " + Fixed3(rj(5)) +
                                   "（跳躍高 " + Fixed3(100.0 * height(5)) +
                                   " cm、接地時間 0.170 秒）"))
        << PdfTools::Text(pdfPath, 1, 1);
    EXPECT_TRUE(HasLine(lines, "上位 3 回平均 RJ指数：" + Fixed3(mean) +
                                   " 疲労 跳躍高：— RJ指数：— 変動係数 RJ指数：" +
                                   Fixed3(variation) + " %"));

    // Without a scored jump every value is a dash; the rule without S says nothing about it.
    scoreRule = {0, 0.200, 0.100, 5};
    WriteReport(record);
    const std::vector<std::string> none = PdfTools::Lines(PdfTools::Text(pdfPath, 1, 1));
    EXPECT_TRUE(HasLine(none,
                        "採点ルール：接地時間 0.200 秒以上かつ滞空時間 0.100 秒以上の跳躍を"
                        "採点（上位 5 回を平均）"));
    EXPECT_TRUE(HasLine(none, "採点跳躍：0 / 6 回 最高：—"));
    EXPECT_TRUE(
        HasLine(none, "上位 5 回平均 RJ指数：— 疲労 跳躍高：— RJ指数：— 変動係数 RJ指数：—"));
}

// A graph with manual limits shows them on its axis, as the view does.
TEST_F(ReportTest, GraphsKeepTheirConfiguredRanges) {
    CJumpResultIo record;
    record.subjectNumber = 1;
    record.bodyWeight = 60.5f;
    record.trialNumber = 1;
    for (std::uint32_t time : {300000u, 1000000u, 1250000u, 1750000u, 1960000u, 2480000u}) {
        record.AddTime(time);
    }
    constexpr std::size_t kPower = 5;
    settings.graphRangeTypes[kPower] = SaltaroSettings::kRangeManual;
    settings.graphRangeUppers[kPower] = 1500.0f;
    settings.graphRangeLowers[kPower] = 500.0f;
    ASSERT_TRUE(settings.ApplyRangeType(kPower));
    WriteReport(record);
    const std::vector<std::string> lines = PdfTools::Lines(PdfTools::Text(pdfPath));
    EXPECT_TRUE(HasLineContaining(lines, "1500.000"));
    EXPECT_TRUE(HasLineContaining(lines, "500.000"));
}

// Every jump lands on exactly one page, in order, and no page holds more than it has room for.
TEST(ReportLayoutTest, JumpsShareThePagesInOrder) {
    const std::uint32_t first = static_cast<std::uint32_t>(ReportLayout::FirstPageRows());
    const std::uint32_t later = static_cast<std::uint32_t>(ReportLayout::LaterPageRows());
    ASSERT_GT(first, 0u);
    ASSERT_GT(later, first);
    struct Case {
        std::uint32_t jumps;
        int pages;
    };
    const Case cases[] = {
        {0, 1}, {1, 1}, {first, 1}, {first + 1, 2}, {first + later, 2}, {first + later + 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jumps);
        EXPECT_EQ(ReportLayout::PageCount(c.jumps), c.pages);
        std::uint32_t next = 1;
        for (int page = 0; page < c.pages; ++page) {
            const ReportLayout::JumpSpan span = ReportLayout::JumpsOnPage(page, c.jumps);
            EXPECT_EQ(span.first, next);
            EXPECT_LE(span.count, page == 0 ? first : later);
            next += span.count;
        }
        EXPECT_EQ(next, c.jumps + 1);
    }
    // The list's last row ends above the page number, inside the page.
    for (int page : {0, 1}) {
        const int rows = ReportLayout::kListHeadingRows +
                         (page == 0 ? static_cast<int>(first) : static_cast<int>(later));
        const ReportLayout::Box last =
            ReportLayout::ListCell(page, rows - 1, ReportLayout::kListColumns - 1);
        EXPECT_LE(last.Bottom(), ReportLayout::PageNumber().top);
        EXPECT_LE(last.Right(), ReportLayout::kPageWidth - ReportLayout::kMargin + 1e-9);
    }
}

// Every metric's graph, statistics column and list column is on the first page: the graphs
// apart from each other and above the statistics, the last columns inside the right margin.
TEST(ReportLayoutTest, TheFirstPageHoldsEveryMetric) {
    const double right = ReportLayout::kPageWidth - ReportLayout::kMargin + 1e-9;
    for (int a = 0; a < ReportLayout::kMetricColumns; ++a) {
        SCOPED_TRACE(a);
        const ReportLayout::Box graph = ReportLayout::Graph(a);
        EXPECT_GE(graph.left, ReportLayout::kMargin - 1e-9);
        EXPECT_LE(graph.Right(), right);
        EXPECT_GT(graph.top, ReportLayout::StartTimeLine().Bottom());
        EXPECT_LE(graph.Bottom(), ReportLayout::StatisticsHeading().top);
        for (int b = a + 1; b < ReportLayout::kMetricColumns; ++b) {
            const ReportLayout::Box other = ReportLayout::Graph(b);
            const bool apart = graph.Right() <= other.left || other.Right() <= graph.left ||
                               graph.Bottom() <= other.top || other.Bottom() <= graph.top;
            EXPECT_TRUE(apart) << "graphs " << a << " and " << b;
        }
    }
    const int lastRow = ReportLayout::kStatisticsRows - 1;
    const ReportLayout::Box statistics =
        ReportLayout::StatisticsCell(lastRow, ReportLayout::kStatisticsColumns - 1);
    EXPECT_NEAR(statistics.Right(), right, 1e-6);
    EXPECT_LE(statistics.Bottom(), ReportLayout::ListHeading().top);
    EXPECT_NEAR(ReportLayout::ListCell(0, 0, ReportLayout::kListColumns - 1).Right(), right, 1e-6);
    EXPECT_GE(ReportLayout::FirstPageRows(), 1);
}

}  // namespace
