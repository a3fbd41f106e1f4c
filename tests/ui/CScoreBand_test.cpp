/*
 * Drives CScoreBand through a CJumpResultIo record filled from fixed strides, and checks its two
 * text lines, its pixels and when it repaints. The fixture appends each stride's contact and
 * flight times to the record, then calls OnJumpsAdded. Lines() shows the new score at once.
 * Painting waits for OnFrame, and in the clocked tests it takes new lines at most once per refresh
 * interval. Expected strings are rebuilt from the same strides with Height, RjIndex and Fixed3, so
 * the band's arithmetic is checked against a separate computation.
 */
#include "ui/CScoreBand.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"
#include "tests/support/PaintedRegions.h"
#include "tests/support/PumpUntil.h"
#include "tests/ui/ManualFrameClock.h"
#include "tests/ui/ViewTestSupport.h"

namespace {

// Durations of one jump in microseconds (Height divides by 1e6). AddJumps appends the contact
// first, then the flight.
struct Stride {
    std::uint32_t contact;
    std::uint32_t flight;
};

// Jump 1 left out by S = 1, jump 2 a double contact, jumps 3, 4 and 5 scored.
const Stride kStrides[] = {
    {180123, 401777}, {10004, 402311}, {175321, 409453}, {169555, 412089}, {190987, 398211}};

// Height in metres from flight time alone, g·t²/8. For jump 3, 0.409453 s gives about 0.206 m.
double Height(const Stride& s) {
    const double f = s.flight / 1e6;
    return 9.81 * f * f / 8.0;
}
// Height divided by contact time in seconds. Jump 3 gives about 0.206 / 0.175321 ≈ 1.173.
double RjIndex(const Stride& s) {
    return Height(s) / (s.contact / 1e6);
}
// Three decimals, the precision the band's lines use for every value these tests compare.
std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

class ScoreBandTest : public testing::Test {
protected:
    void SetUp() override {
        // Two times are recorded before any stride, yet the band still reports 0 / 0 jumps. So
        // this first pair forms no jump, and each later pair does.
        record.AddTime(now);
        record.AddTime(now += 300211);
        // Skip 1 jump, require at least 0.050 s contact and 0.100 s flight, and average the best
        // 2. This is the field order the rule dialog test reads back.
        band.SetRule({1, 0.050, 0.100, 2});
        // The width stays fixed and the height comes from sizeHint, so grabs match the height the
        // pixel test asserts.
        band.resize(900, band.sizeHint().height());
    }
    void AddJumps(std::size_t from, std::size_t to) {
        for (std::size_t j = from; j < to; ++j) {
            record.AddTime(now += kStrides[j].contact);
            record.AddTime(now += kStrides[j].flight);
        }
        // The band is told once per batch, after all of the batch's times are in the record.
        band.OnJumpsAdded();
    }
    // Pixels darker than the background in a rectangle.
    static int Inked(const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += QColor(image.pixel(x, y)).lightness() < 128 ? 1 : 0;
            }
        }
        return count;
    }

    // Start time in microseconds. Every AddTime advances it, so the record's times only grow.
    std::uint32_t now = 1000037;
    CJumpResultIo record;
    CScoreBand band{record};
};

TEST_F(ScoreBandTest, ShowsDashesUntilJumpsAreScoredThenTheScoreJumpByJump) {
    // With no jump yet, every value is a dash.
    EXPECT_EQ(band.Lines()[0].toStdString(), "採点跳躍：0 / 0 回　最高：—");
    EXPECT_EQ(band.Lines()[1].toStdString(),
              "上位 2 回平均 RJ指数：—　疲労 跳躍高：—　RJ指数：—　変動係数 RJ指数：—");

    // Of jumps 1 to 3, jump 1 is skipped and jump 2's 0.010 s contact is under 0.050 s. Only jump
    // 3 counts, so it is also the best.
    AddJumps(0, 3);
    EXPECT_EQ(band.Lines()[0].toStdString(),
              "採点跳躍：1 / 3 回　最高：第 3 回 RJ指数 " + Fixed3(RjIndex(kStrides[2])) +
                  "（跳躍高 " + Fixed3(100 * Height(kStrides[2])) + " cm、接地時間 0.175 秒）");
    // A single scored jump leaves the top-2 average and the spread as dashes.
    EXPECT_EQ(band.Lines()[1].toStdString(),
              "上位 2 回平均 RJ指数：—　疲労 跳躍高：—　RJ指数：—　変動係数 RJ指数：—");

    // RJ indices come to about 1.173, 1.228 and 1.018 for jumps 3, 4 and 5. So jump 4 is best and
    // the top two are jumps 4 and 3.
    AddJumps(3, 5);
    const double rj[] = {RjIndex(kStrides[2]), RjIndex(kStrides[3]), RjIndex(kStrides[4])};
    const double mean = (rj[0] + rj[1] + rj[2]) / 3.0;
    // Coefficient of variation over the three scored jumps, using the population deviation (divide
    // by 3), as a percentage of their mean.
    double squares = 0.0;
    for (double v : rj) {
        squares += (v - mean) * (v - mean);
    }
    EXPECT_EQ(band.Lines()[0].toStdString(),
              "採点跳躍：3 / 5 回　最高：第 4 回 RJ指数 " + Fixed3(rj[1]) + "（跳躍高 " +
                  Fixed3(100 * Height(kStrides[3])) + " cm、接地時間 0.170 秒）");
    // Fatigue stays a dash with three scored jumps, while the average and the spread are filled.
    EXPECT_EQ(band.Lines()[1].toStdString(),
              "上位 2 回平均 RJ指数：" + Fixed3((rj[1] + rj[0]) / 2.0) +
                  "　疲労 跳躍高：—　RJ指数：—　変動係数 RJ指数：" +
                  Fixed3(std::sqrt(squares / 3.0) / mean * 100.0) + " %");
}

TEST_F(ScoreBandTest, ARecordEmptiedOrANewRuleIsScoredFromTheFirstJump) {
    AddJumps(0, 5);
    // No skip and a 0.005 s contact floor let jump 2 count. Its 0.010 s contact gives an RJ index
    // near 19.8, so it becomes best and all 5 jumps are scored.
    band.SetRule({0, 0.005, 0.100, 2});
    // Only the prefix is compared, so the exact digits of jump 2's score do not matter.
    EXPECT_EQ(band.Lines()[0].toStdString().rfind("採点跳躍：5 / 5 回　最高：第 2 回", 0), 0u)
        << band.Lines()[0].toStdString();
    // The record is emptied before the band is told, and the lines fall back to the dashes of an
    // empty record.
    record.Clear();
    band.OnRecordReset();
    EXPECT_EQ(band.Lines()[0].toStdString(), "採点跳躍：0 / 0 回　最高：—");
}

// Offscreen: the parting line on top, then the two lines of text, each inside its own rectangle.
TEST_F(ScoreBandTest, PixelsShowThePartingLineAndBothLines) {
    AddJumps(0, 5);
    band.OnFrame();
    const QImage image = band.grab().toImage();
    ASSERT_EQ(image.height(), band.sizeHint().height());
    // Row 0 is the grey parting line across the full width, and row 1 below it at the right edge
    // is the white background.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(image.pixel(band.width() - 1, 0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(image.pixel(band.width() - 1, 1) & 0xFFFFFF, 0xFFFFFFu);
    for (int line = 0; line < CScoreBand::kLines; ++line) {
        const QRect rect = band.LineRect(line);
        EXPECT_TRUE(image.rect().contains(rect)) << line;
        // More than 100 dark pixels per rectangle shows text was actually drawn there, not just
        // that the rectangle fits.
        EXPECT_GT(Inked(image, rect), 100) << line;
    }
    // Nothing is drawn between the text and the band's right end beyond the longer line.
    const QRect tail(band.width() - 40, 1, 40, image.height() - 1);
    EXPECT_EQ(Inked(image, tail), 0);
    SaveRendered(image, "score-band.png");
}

// The lines' pixels are drawText's, also for a band too narrow for them, which cuts them at
// their rectangles.
TEST_F(ScoreBandTest, LinesAreDrawnAsDrawTextDrawsThem) {
    ManualFrameClock clock;
    // The band reads time from this manual clock, so the refresh interval passes only when Advance
    // is called.
    band.SetRefreshClock(clock.Function());
    AddJumps(0, 7);
    clock.Advance(std::chrono::milliseconds(CScoreBand::kRefreshIntervalMs));
    band.OnFrame();
    ASSERT_NE(band.Lines()[0].toStdString().find(" / 7 回"), std::string::npos)
        << band.Lines()[0].toStdString();
    // At 230 pixels the lines are wider than the band, so the comparison depends on drawText
    // clipping at each LineRect exactly as the band does.
    for (const int width : {900, 230}) {
        band.resize(width, band.sizeHint().height());
        const QImage image = band.grab().toImage();
        // The expected image rebuilds the band by hand: a white ground, a 1-pixel grey line, then
        // each line in black with the band's own font and alignment flags.
        QImage expected(image.size(), image.format());
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.fillRect(0, 0, width, 1, QColor(0x80, 0x80, 0x80));
        painter.setFont(band.font());
        painter.setPen(Qt::black);
        for (int line = 0; line < CScoreBand::kLines; ++line) {
            painter.drawText(band.LineRect(line),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             band.Lines()[static_cast<std::size_t>(line)]);
        }
        painter.end();
        // Exact equality, so any extra ink, offset or different cut of the text fails.
        EXPECT_EQ(image, expected) << "width " << width;
    }
}

// Jumps come faster than frames: the band is scored at once but paints with the view's frames,
// at most once per refresh interval.
TEST_F(ScoreBandTest, ChangedLinesReachTheScreenWithAFrameAtMostOncePerInterval) {
    ManualFrameClock clock;
    band.SetRefreshClock(clock.Function());
    AddJumps(0, 3);
    band.OnFrame();
    const QImage before = band.grab().toImage();
    AddJumps(3, 4);
    // Lines() already holds jump 4's text although nothing has been painted for it yet.
    const std::array<QString, CScoreBand::kLines> next = band.Lines();
    EXPECT_EQ(band.grab().toImage(), before) << "painted before its frame";
    // One millisecond short of the interval, so this frame must not paint.
    clock.Advance(std::chrono::milliseconds(CScoreBand::kRefreshIntervalMs - 1));
    band.OnFrame();
    EXPECT_EQ(band.grab().toImage(), before) << "painted again within the interval";
    // This millisecond completes the interval, so this frame paints the lines captured after jump
    // 4.
    clock.Advance(std::chrono::milliseconds(1));
    band.OnFrame();
    EXPECT_EQ(band.Lines(), next);
    const QImage after = band.grab().toImage();
    // Only the first line's rectangle is compared. It must differ because jump 4 changes the jump
    // count.
    EXPECT_NE(after.copy(band.LineRect(0)), before.copy(band.LineRect(0)));
}

// A jump changes a few numbers of each line: the band repaints their columns alone, and what the
// window shows is the band painted whole.
TEST_F(ScoreBandTest, AJumpRepaintsTheChangedColumnsAloneYetShowsTheWholeNewLines) {
    ManualFrameClock clock;
    band.SetRefreshClock(clock.Function());
    PaintedRegions painted;
    // Installed as an event filter, it fills regions. The loop clears it before each jump and sums
    // its Area().
    band.installEventFilter(&painted);
    band.show();
    // Waits for the first paint after show, so the initial full paint is not counted.
    ASSERT_TRUE(PumpUntil([&] { return !painted.regions.empty(); }));
    long long repainted = 0;
    long long lines = 0;
    for (std::size_t j = 0; j < std::size(kStrides); ++j) {
        SCOPED_TRACE(j);
        painted.regions.clear();
        AddJumps(j, j + 1);
        clock.Advance(std::chrono::milliseconds(CScoreBand::kRefreshIntervalMs));
        band.OnFrame();
        ASSERT_TRUE(PumpUntil([&] { return !painted.regions.empty(); }));
        // Flushes the remaining events so every paint of this frame is included in the sum.
        QCoreApplication::processEvents();
        repainted += painted.Area();
        lines += 2LL * band.LineRect(0).width() * band.LineRect(0).height();
        // What the screen shows must equal a full grab of the band, so partial repaints may leave
        // no stale text behind.
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(band.winId()).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
                  band.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    // Over five jumps, the repainted area stays under half of what repainting both lines every
    // time would cover.
    EXPECT_LT(repainted, lines / 2);
}

}  // namespace
