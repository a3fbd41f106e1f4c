#include "ui/CSaltaroQmView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "ManualFrameClock.h"
#include "ViewTestSupport.h"
#include "control/CMeasurementController.h"
#include "control/ConditionsApplication.h"
#include "device/CMervaldoLib.h"
#include "device/IThreadMessageSink.h"
#include "tests/measurement/MicrosecondSeries.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TemporaryHome.h"

namespace {

const QRgb kSeriesColours[6] = {qRgb(0, 0, 0),     qRgb(225, 0, 0),   qRgb(0, 255, 255),
                                qRgb(225, 225, 0), qRgb(225, 0, 225), qRgb(0, 0, 225)};

// Twelve jumps with contact 0.20..0.24 s and flight 0.45..0.48 s.
std::vector<std::pair<uint32_t, uint32_t>> TwelveJumps() {
    std::vector<std::pair<uint32_t, uint32_t>> jumps;
    for (uint32_t k = 1; k <= 12; ++k) {
        jumps.push_back({200000 + 10000 * (k % 5), 450000 + 10000 * (k % 4)});
    }
    return jumps;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& settings = harness.Document().settings;
        settings.subjectNumber = 7;
        settings.subjectName = "山田 太郎";
        settings.subjectWeight = 62.5f;
        settings.trialNumber = 3;
    }

    void StartAndMeasure() {
        harness.Start(1000, 700);
        ReplayEdges(harness.View(), harness.Document(), EdgesOf(TwelveJumps()));
    }

    // Before the harness: a journal the user's own measurement left must not be offered here.
    TemporaryHome home;
    ViewHarness harness;
};

TEST_F(ViewTest, LayoutExampleOfTheThousandBySevenHundredClient) {
    harness.Start(1000, 700);
    CSaltaroQmView& view = harness.View();
    ASSERT_EQ(view.size(), QSize(1000, 700));
    EXPECT_FALSE(view.IsNotReady());
    for (int k = 0; k < 6; ++k) {
        const CJumpGraph& graph = view.Graph(k);
        EXPECT_TRUE(view.IsGraphShown(k));
        EXPECT_EQ(graph.X(), 0);
        EXPECT_EQ(graph.Y(), 30 + 60 * k) << k;
        EXPECT_EQ(graph.Width(), 1000);
        EXPECT_EQ(graph.Height(), k == 5 ? 80 : 60) << k;
        EXPECT_EQ(graph.PlotArea().width, 880);
        EXPECT_EQ(graph.PlotArea().height, 34);
        EXPECT_EQ(graph.Series(), k + 1);
    }
    EXPECT_EQ(view.CurrentValuePanel(), (ViewLayout::Rect{200, 406, 800, 455}));
    EXPECT_EQ(view.StatisticsTop(), 470);
    EXPECT_TRUE(harness.Messages().empty());

    // The frames are in the static layer at their places: graph 6's frame corner.
    EXPECT_EQ(view.StaticLayer().pixel(59, 330 + 21) & 0xFFFFFF, qRgb(0, 225, 0) & 0xFFFFFF);
    // The panel outline and its two dividers.
    EXPECT_EQ(view.StaticLayer().pixel(200, 406) & 0xFFFFFF, 0u);
    EXPECT_EQ(view.StaticLayer().pixel(800, 455) & 0xFFFFFF, 0u);
    EXPECT_EQ(view.StaticLayer().pixel(350, 430) & 0xFFFFFF, 0u);
    EXPECT_EQ(view.StaticLayer().pixel(500, 430) & 0xFFFFFF, 0u);
}

TEST_F(ViewTest, ListModeRowGeometry) {
    auto& settings = harness.Document().settings;
    settings.statisticsType = SaltaroSettings::kListMeasured;
    settings.listRowCount = 10;
    harness.Start(1000, 700);
    const auto& g = harness.View().Panel().Geometry();
    EXPECT_FALSE(harness.View().Panel().IsStatisticsMode());
    EXPECT_EQ(g.top, 470);
    EXPECT_EQ(g.left, 250);
    EXPECT_EQ(g.columnWidth, 71);
    EXPECT_EQ(g.rowHeight, 17);  // (700 - 470) / (10 + 3)
    EXPECT_EQ(g.rowCount, 12);
    // The last grid line at S + 12h is in the static layer; below it nothing.
    const QImage& layer = harness.View().StaticLayer();
    EXPECT_EQ(layer.pixel(300, 470 + 12 * 17) & 0xFFFFFF, 0u);
    EXPECT_EQ(layer.pixel(300, 470 + 12 * 17 + 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ViewTest, FrameIsTheBitwiseAndOfBothLayers) {
    StartAndMeasure();
    const QImage frame = harness.View().RenderFrame().copy();
    const QImage& staticLayer = harness.View().StaticLayer();
    const QImage& dynamicLayer = harness.View().DynamicLayer();
    ASSERT_EQ(frame.size(), staticLayer.size());
    int mismatches = 0;
    int nonWhiteBoth = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb a = staticLayer.pixel(x, y);
            const QRgb b = dynamicLayer.pixel(x, y);
            mismatches += frame.pixel(x, y) != (a & b) ? 1 : 0;
            nonWhiteBoth += ((a & 0xFFFFFF) != 0xFFFFFF && (b & 0xFFFFFF) != 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Both layers carry ink somewhere at the same place (polylines over grid lines), so the
    // test covers more than the white-is-neutral case.
    EXPECT_GT(nonWhiteBoth, 0);
}

TEST_F(ViewTest, RenderedMeasurementShowsEveryMetricAndItsTexts) {
    StartAndMeasure();
    CSaltaroQmView& view = harness.View();
    const QImage frame = view.RenderFrame().copy();
    const QString path = SaveRendered(frame, "view_after_measurement.png");
    std::printf("rendered view: %s\n", path.toUtf8().constData());

    for (int k = 0; k < 6; ++k) {
        const CJumpGraph& graph = view.Graph(k);
        const auto& area = graph.PlotArea();
        EXPECT_GT(CountColour(frame, graph.X() + area.left, graph.Y() + area.top + 1, area.width,
                              area.height - 1, kSeriesColours[k]),
                  10)
            << "metric " << k;
        // Twelve of twenty planned jumps at 879 / 20 = 43.95 pixels: the carry adds a pixel to
        // every jump but the first.
        EXPECT_EQ(view.GraphPlotState(k).xAdvance, 12 * 43 + 11);
    }

    EXPECT_EQ(view.TitleLineText(), "番号：7 山田 太郎 (62.50 kg) 試技番号：3");
    // Jump 12 lands after the lead flight and eleven whole jumps plus its contact.
    const auto edges = EdgesOf(TwelveJumps());
    const double landing = edges[23] / 1000000.0;
    const double flight = (edges[25] - edges[24]) / 1000000.0;
    char expected[3][64];
    std::snprintf(expected[0], sizeof expected[0], "%d 回", 12);
    std::snprintf(expected[1], sizeof expected[1], "%.1f 秒", landing);
    std::snprintf(expected[2], sizeof expected[2], "%.3f cm ", flight * 1.22625 * flight * 100.0);
    const auto texts = view.CurrentValueTexts();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i], expected[i]) << i;
    }
    EXPECT_EQ(view.CurrentJumpNumber(), 12);
    EXPECT_EQ(harness.Document().sorter.rows.size(), 12u);
}

// A trial loaded (from the menu or the history) is titled with its own subject while it is on
// screen, whatever the conditions hold; a measurement's start brings back the conditions'.
TEST_F(ViewTest, ALoadedTrialIsTitledWithItsOwnSubject) {
    harness.Start(1000, 700);
    CSaltaroQmView& view = harness.View();
    CSaltaroQmDoc& document = harness.Document();
    const std::string conditions = "番号：7 山田 太郎 (62.50 kg) 試技番号：3";
    ASSERT_EQ(view.TitleLineText(), conditions);
    const QImage before = view.RenderFrame().copy(0, 0, view.width(), 25);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("trial.csv").toStdString();
    const std::string empty = folder.filePath("empty.csv").toStdString();
    {
        CJumpResultIo trial;
        MicrosecondSeries::Fill(trial, 4, 9, 21, "跳 太郎, Jr.", 63.4567f, 2);
        ASSERT_TRUE(MicrosecondSeries::Save(trial, path));
        CJumpResultIo none;
        MicrosecondSeries::Fill(none, 4, 0, 22, "空", 40.0f, 5);
        ASSERT_TRUE(MicrosecondSeries::Save(none, empty));
    }
    document.LoadResultsFrom(path);
    EXPECT_EQ(view.TitleLineText(), "番号：21 跳 太郎, Jr. (63.46 kg) 試技番号：2");
    // The list and the statistics as the file writes them.
    {
        CJumpResultIo trial;
        MicrosecondSeries::Fill(trial, 4, 9, 21, "跳 太郎, Jr.", 63.4567f, 2);
        EXPECT_EQ(MicrosecondSeries::StatisticsTexts(document.statistics),
                  MicrosecondSeries::StatisticsTexts(trial));
        const std::vector<std::string> lines = MicrosecondSeries::DataLines(trial);
        ASSERT_EQ(document.sorter.rows.size(), lines.size());
        for (const MeasuredRow& row : document.sorter.rows) {
            std::string metrics;
            for (std::size_t m = 0; m < MetricCatalogue::kMetricCount; ++m) {
                metrics +=
                    "," + MicrosecondSeries::Fixed3Text(MetricCatalogue::DisplayValue(row, m));
            }
            const std::string& line = lines.at(row.jumpNumber - 1);
            std::size_t third = line.find(',', line.find(',', line.find(',') + 1) + 1);
            EXPECT_EQ(metrics + ",", line.substr(third)) << row.jumpNumber;
        }
    }
    const QImage after = view.RenderFrame().copy(0, 0, view.width(), 25);
    EXPECT_NE(after, before);
    // The conditions may change while the trial is shown; the title stays the trial's.
    document.settings.subjectNumber = 8;
    EXPECT_EQ(view.TitleLineText(), "番号：21 跳 太郎, Jr. (63.46 kg) 試技番号：2");

    document.resultsSaved = true;
    document.LoadResultsFrom(empty);
    EXPECT_EQ(view.TitleLineText(), "番号：22 空 (40.00 kg) 試技番号：5");

    // What the start command does to the record before its countdown.
    document.settings.subjectNumber = 7;
    ConditionsApplication::PrepareRecord(document.settings, document.record,
                                         [](const std::string&) {});
    EXPECT_EQ(view.TitleLineText(), conditions);
    EXPECT_EQ(view.RenderFrame().copy(0, 0, view.width(), 25), before);
}

// Each jump repaints only what it changed; the screen must still show exactly what a full redraw
// of the same state and a full replot of every jump show, in both panel modes, over a long series
// whose ranges keep widening at first.
TEST_F(ViewTest, JumpByJumpPaintsEqualAFullRedrawAndAFullReplot) {
    struct Case {
        const char* name;
        uint8_t statisticsType;
    };
    const Case cases[] = {{"statistics", SaltaroSettings::kListStatistics},
                          {"list", SaltaroSettings::kListMeasured}};
    for (const Case& c : cases) {
        ViewHarness local;
        auto& settings = local.Document().settings;
        settings.subjectNumber = 7;
        settings.subjectName = "山田 太郎";
        settings.subjectWeight = 62.5f;
        settings.trialNumber = 3;
        settings.measureCount = 400;
        settings.statisticsType = c.statisticsType;
        settings.listSortFlag = true;
        settings.listSortItem = 6;
        local.Start(1000, 700);
        CSaltaroQmView& view = local.View();
        std::mt19937 random(11);
        std::uniform_int_distribution<uint32_t> contact(120000, 300000);
        std::uniform_int_distribution<uint32_t> flight(300000, 520000);
        std::vector<std::pair<uint32_t, uint32_t>> jumps;
        for (int n = 0; n < 300; ++n) {
            jumps.push_back({contact(random), flight(random)});
        }
        const std::vector<uint32_t> edges = EdgesOf(jumps);
        const auto paintEverything = [&view] {
            QElapsedTimer clock;
            clock.start();
            while ((view.HasPendingPaint() || clock.elapsed() < 2 * view.kFrameIntervalMs) &&
                   clock.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        };
        for (std::size_t e = 0; e + 2 < edges.size(); ++e) {
            ReplayEdges(view, local.Document(), {edges[e]});
            view.Repaint(true);
            QCoreApplication::processEvents();
        }
        paintEverything();
        // The last jump alone: its paint covers its segments, values and panel, not the window.
        for (std::size_t e = edges.size() - 2; e < edges.size(); ++e) {
            ReplayEdges(view, local.Document(), {edges[e]});
            view.Repaint(true);
        }
        paintEverything();
        ASSERT_EQ(local.Document().record.GetJumpCount(), 300u) << c.name;
        const QRegion whole(view.rect());
        EXPECT_FALSE(view.LastPaintedRegion().isEmpty()) << c.name;
        EXPECT_FALSE(whole.subtracted(view.LastPaintedRegion()).isEmpty())
            << c.name << ": a jump should repaint only what it changed";
        const QImage painted = view.BackBuffer().copy();
        const QImage redrawn = view.RenderFrame().copy();
        EXPECT_TRUE(painted == redrawn)
            << c.name << ": " << SaveRendered(painted, "painted.png").toStdString();
        view.Relayout(false);
        paintEverything();
        EXPECT_TRUE(view.RenderFrame() == redrawn) << c.name << ": the replot differs";
    }
}

// A tiring athlete sets new extremes with every jump, and past the planned count every jump
// also widens the x axis: each time only the graphs that changed are drawn again. Painted jump by
// jump, the screen shows what a full redraw shows, and every graph layer what a full layout and
// replot of every jump makes.
TEST_F(ViewTest, NewExtremesRedrawOnlyWhatChangedYetEqualAFullReplot) {
    struct Case {
        const char* name;
        uint8_t statisticsType;
        uint32_t planned;
    };
    const Case cases[] = {{"statistics, within the planned count", SaltaroSettings::kListStatistics, 400},
                          {"list, beyond the planned count", SaltaroSettings::kListMeasured, 120}};
    for (const Case& c : cases) {
        ViewHarness local;
        auto& settings = local.Document().settings;
        settings.measureCount = c.planned;
        settings.statisticsType = c.statisticsType;
        settings.listSortFlag = true;
        settings.listSortItem = 1;
        local.Start(1000, 700);
        CSaltaroQmView& view = local.View();
        std::vector<std::pair<uint32_t, uint32_t>> jumps;
        for (uint32_t n = 0; n < 300; ++n) {
            // contact longer and flight shorter with every jump, with a little wobble
            jumps.push_back({180000 + 13 * n + n % 3, 420000 - 7 * n - n % 5});
        }
        const std::vector<uint32_t> edges = EdgesOf(jumps);
        const auto paintEverything = [&view] {
            QElapsedTimer clock;
            clock.start();
            while ((view.HasPendingPaint() || clock.elapsed() < 2 * view.kFrameIntervalMs) &&
                   clock.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        };
        // A frame now and then, each taking the rescales and jumps since the one before.
        for (std::size_t e = 0; e < edges.size(); ++e) {
            ReplayEdges(view, local.Document(), {edges[e]});
            view.Repaint(true);
            QCoreApplication::processEvents();
            if (e % 14 == 13) {
                paintEverything();
            }
        }
        paintEverything();
        ASSERT_EQ(local.Document().record.GetJumpCount(), 300u) << c.name;
        EXPECT_FALSE(QRegion(view.rect()).subtracted(view.LastPaintedRegion()).isEmpty())
            << c.name << ": a new extreme should repaint its graphs, not the window";
        const QImage painted = view.BackBuffer().copy();
        const QImage redrawn = view.RenderFrame().copy();
        EXPECT_TRUE(painted == redrawn)
            << c.name << ": " << SaveRendered(painted, "drift_painted.png").toStdString();
        std::vector<QImage> data;
        std::vector<QImage> frames;
        std::vector<CSaltaroQmView::PlotState> states;
        for (std::size_t k = 0; k < MetricCatalogue::kMetricCount; ++k) {
            data.push_back(view.Graph(static_cast<int>(k)).DataLayer().copy());
            frames.push_back(view.Graph(static_cast<int>(k)).FrameLayer().copy());
            states.push_back(view.GraphPlotState(static_cast<int>(k)));
        }
        const std::vector<MeasuredRow> rows = local.Document().sorter.rows;
        view.Relayout(true);
        paintEverything();
        for (std::size_t k = 0; k < MetricCatalogue::kMetricCount; ++k) {
            const int metric = static_cast<int>(k);
            EXPECT_TRUE(view.Graph(metric).DataLayer() == data[k]) << c.name << " plot " << k;
            EXPECT_TRUE(view.Graph(metric).FrameLayer() == frames[k]) << c.name << " frame " << k;
            EXPECT_EQ(view.GraphPlotState(metric).xAdvance, states[k].xAdvance) << c.name << k;
            EXPECT_EQ(view.GraphPlotState(metric).carry, states[k].carry) << c.name << k;
        }
        ASSERT_EQ(local.Document().sorter.rows.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(local.Document().sorter.rows[i].jumpNumber, rows[i].jumpNumber) << i;
        }
        EXPECT_TRUE(view.RenderFrame() == redrawn)
            << c.name << ": " << SaveRendered(view.RenderFrame(), "drift_replot.png").toStdString();
    }
}

// A change that finds a frame due sends it at once, even while the timer for the frame waits:
// in a stream of replies the frames go out with the replies. The last change of a burst still
// goes out by the timer.
TEST_F(ViewTest, ADueFrameGoesOutWithTheChangeThatFindsItDue) {
    ViewHarness local;
    ManualFrameClock frameClock;
    local.View().SetFrameClock(frameClock.Function());
    local.Start(1000, 700);
    CSaltaroQmView& view = local.View();
    const auto pumpUntilPainted = [&view] {
        QElapsedTimer clock;
        clock.start();
        while (view.HasPendingPaint() && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };
    pumpUntilPainted();
    frameClock.Advance(std::chrono::milliseconds(view.kFrameIntervalMs + 1));
    view.Relayout(false);
    EXPECT_FALSE(view.HasPendingPaint()) << "no frame for a while: this one goes out at once";
    view.Relayout(false);  // within the frame interval: it waits, the timer running
    frameClock.Advance(std::chrono::milliseconds(view.kFrameIntervalMs + 1));
    view.Relayout(false);  // no event ran, so the timer cannot have fired
    EXPECT_FALSE(view.HasPendingPaint()) << "the change that finds the frame due sends it";
    view.Relayout(false);
    pumpUntilPainted();
    EXPECT_FALSE(view.HasPendingPaint()) << "the timer sends the last change";
}

// The reply text of an edge is set after the jump's frame went out; it once waited for the next
// frame, so the pane showed each landing a frame after the view.
TEST_F(ViewTest, AReplyTextJoinsTheFrameNotPaintedYet) {
    ViewHarness local;
    ManualFrameClock frameClock;
    local.View().SetFrameClock(frameClock.Function());
    local.Start(1000, 700);
    CSaltaroQmView& view = local.View();
    std::vector<QString> shown;
    QObject::connect(&view, &CSaltaroQmView::ReplyTextChanged,
                     [&shown](const QString& text) { shown.push_back(text); });
    const auto pumpUntilPainted = [&view] {
        QElapsedTimer clock;
        clock.start();
        while (view.HasPendingPaint() && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents();
    };
    pumpUntilPainted();
    frameClock.Advance(std::chrono::milliseconds(view.kFrameIntervalMs + 1));
    view.Relayout(false);  // the jump's frame, due: asked of the window at once
    view.SetReplyText("Reply[3]");
    EXPECT_EQ(shown, std::vector<QString>{"Reply[3]"}) << "with the frame asked for";
    pumpUntilPainted();
    // With nothing waiting to be painted, texts still share the frames: the first at once, the
    // next ones of a burst with the following frame.
    shown.clear();
    frameClock.Advance(std::chrono::milliseconds(view.kFrameIntervalMs + 1));
    view.SetReplyText("first");
    view.SetReplyText("second");
    view.SetReplyText("third");
    EXPECT_EQ(shown, std::vector<QString>{"first"});
    pumpUntilPainted();
    QElapsedTimer clock;
    clock.start();
    while (shown.size() < 2 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(shown, (std::vector<QString>{"first", "third"}));
}

// A frame repaints a statistics cell only where its text changed since the last marking. A jump
// that comes between a frame's marking and its paint is drawn by that paint, so its texts are
// marked then: a later jump that brings the cell back to the text marked before still repaints
// the digits the paint changed.
TEST_F(ViewTest, AJumpBetweenAFramesMarkingAndItsPaintLeavesNoStaleDigit) {
    ViewHarness local;
    ManualFrameClock frameClock;
    local.View().SetFrameClock(frameClock.Function());
    auto& settings = local.Document().settings;
    settings.measureCount = 20;
    settings.statisticsType = SaltaroSettings::kListStatistics;
    local.Start(1000, 700);
    CSaltaroQmView& view = local.View();
    int paints = 0;
    QObject::connect(&view, &CSaltaroQmView::FramePainted, [&paints] { ++paints; });
    view.show();
    ASSERT_TRUE(PumpUntil([&paints] { return paints > 0; }));
    const auto pumpUntilPainted = [&view, &paints] {
        const int before = paints;
        PumpUntil([&] { return !view.HasPendingPaint() && paints > before; }, 2000);
    };
    // The mean contact time: 0.200 s after four jumps, then 0.201, 0.203 and 0.201 again, the
    // extremes set by the first jumps (no rescale).
    const std::vector<uint32_t> edges = EdgesOf({{180000, 400000},
                                                 {220000, 400000},
                                                 {200000, 400000},
                                                 {200000, 400000},
                                                 {205000, 400000},
                                                 {211000, 400000},
                                                 {191000, 400000}});
    const auto jump = [&](std::size_t n) {
        ReplayEdges(view, local.Document(), {edges[2 * n], edges[2 * n + 1]});
    };
    ReplayEdges(view, local.Document(), {edges[0], edges[1]});
    for (std::size_t n = 1; n <= 4; ++n) {
        jump(n);
    }
    pumpUntilPainted();
    frameClock.Advance(std::chrono::milliseconds(view.kFrameIntervalMs + 1));
    jump(5);  // its frame is due: marked and asked of the window at once
    jump(6);  // before that frame is painted
    const int before = paints;
    QCoreApplication::processEvents();
    ASSERT_EQ(paints, before + 1) << "the frame of the jump before";
    frameClock.Advance(std::chrono::milliseconds(view.kFrameIntervalMs + 1));
    jump(7);
    pumpUntilPainted();
    ASSERT_EQ(local.Document().record.GetJumpCount(), 7u);
    ASSERT_NEAR(local.Document().statistics[0].mean, 0.201, 1e-9);
    const QImage painted = view.BackBuffer().copy();
    EXPECT_TRUE(painted == view.RenderFrame())
        << SaveRendered(painted, "stale-digit.png").toStdString();
}

TEST_F(ViewTest, SortedListWithHighlightRendered) {
    auto& settings = harness.Document().settings;
    settings.statisticsType = SaltaroSettings::kListMeasured;
    settings.listSortFlag = true;
    settings.listSortItem = 6;
    settings.listOrderType = SaltaroSettings::kOrderDescending;
    StartAndMeasure();
    CSaltaroQmView& view = harness.View();
    const QImage frame = view.RenderFrame().copy();
    SaveRendered(frame, "view_sorted_list.png");
    const auto cell = view.Panel().Geometry().Cell(2, 3);
    EXPECT_EQ(frame.pixel(cell.left + 2, cell.top + 2) & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFF);
    // The first row holds the largest power.
    const auto& rows = harness.Document().sorter.rows;
    ASSERT_EQ(rows.size(), 12u);
    for (const MeasuredRow& row : rows) {
        EXPECT_LE(row.power, rows.back().power);
    }
}

TEST_F(ViewTest, CountdownCoversTheWholeClient) {
    StartAndMeasure();
    CSaltaroQmView& view = harness.View();
    view.PaintCountdown(3);
    const QImage frame = view.RenderFrame().copy();
    SaveRendered(frame, "view_countdown.png");
    int white = 0;
    int coloured = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c(frame.pixel(x, y));
            white += c == QColor(Qt::white) ? 1 : 0;
            coloured += (c.red() != c.green() || c.green() != c.blue()) ? 1 : 0;
        }
    }
    EXPECT_EQ(coloured, 0);  // no graph shows through
    EXPECT_GT(white, 1000);  // a digit about 250 pixels high
    EXPECT_EQ(frame.pixel(5, 5) & 0xFFFFFF, 0u);
    // At 0 the normal picture returns.
    view.PaintCountdown(0);
    const QImage normal = view.RenderFrame().copy();
    EXPECT_EQ(normal.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ViewTest, PlotJumpBeyondTheMeasuredJumpsChangesNothing) {
    StartAndMeasure();
    CSaltaroQmView& view = harness.View();
    const QImage before = view.Graph(0).DataLayer().copy();
    view.PlotJump(13);
    view.PlotJump(0);
    EXPECT_EQ(view.Graph(0).DataLayer(), before);
    EXPECT_EQ(view.CurrentJumpNumber(), 12);
    EXPECT_EQ(view.GraphPlotState(0).xAdvance, 12 * 43 + 11);
}

TEST_F(ViewTest, ResizeOutsideAMeasurementLaysOutAndReplots) {
    StartAndMeasure();
    CSaltaroQmView& view = harness.View();
    view.resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.StaticLayer().size(), QSize(800, 600));
    EXPECT_EQ(view.Graph(0).Width(), 800);
    EXPECT_EQ(harness.Document().sorter.rows.size(), 12u);
    EXPECT_GT(view.GraphPlotState(0).xAdvance, 0);
    EXPECT_FALSE(view.GraphPlotState(0).first);
}

TEST_F(ViewTest, XAxisGrowsWhenJumpsExceedThePlannedCount) {
    harness.Document().settings.measureCount = 5;
    StartAndMeasure();
    CSaltaroQmView& view = harness.View();
    EXPECT_EQ(harness.Document().plannedJumpCount, 12u);
    // Replotted for 12 jumps across the plot: 879 / 12 = 73.25 pixels a jump.
    EXPECT_EQ(view.GraphPlotState(0).xAdvance, 878);
    EXPECT_EQ(view.CurrentJumpNumber(), 12);
}

TEST_F(ViewTest, TinyWindowCollapsesWithoutHarm) {
    StartAndMeasure();
    CSaltaroQmView& view = harness.View();
    for (QSize size : {QSize(40, 30), QSize(1, 1), QSize(130, 200)}) {
        view.resize(size);
        QCoreApplication::processEvents();
        const QImage frame = view.RenderFrame().copy();
        EXPECT_EQ(frame.size(), view.size());
        // Negative plot sizes draw nothing; the replot still walks every jump.
        EXPECT_EQ(view.CurrentJumpNumber(), 12);
    }
    view.resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.GraphPlotState(0).xAdvance, 12 * 43 + 11);
}

TEST_F(ViewTest, KeysFollowTheEnablingTable) {
    harness.Start(1000, 700);
    CSaltaroQmView& view = harness.View();
    ASSERT_EQ(view.Controller().State(), ControllerState::Disconnected);
    // Without a device neither start nor stop is enabled: no countdown, no PREP error.
    EXPECT_TRUE(view.HandleKey(Qt::Key_Return));
    EXPECT_TRUE(view.HandleKey(Qt::Key_F1));
    EXPECT_EQ(view.Controller().Countdown(), 0);
    EXPECT_TRUE(view.HandleKey(Qt::Key_Space));
    EXPECT_TRUE(view.HandleKey(Qt::Key_F2));
    EXPECT_EQ(view.Controller().State(), ControllerState::Disconnected);
    EXPECT_TRUE(harness.Messages().empty());
    EXPECT_FALSE(view.HandleKey(Qt::Key_A));
}

// The program assembles the controller and hands it over; a view given none builds none of its
// own: it lays out and paints, ignores the start and stop keys and delivers no thread message.
TEST(ViewWithoutController, ShowsAndReleasesWithoutBuildingOne) {
    TemporaryHome home;
    RecordingShell shell;
    CSaltaroQmDoc document(shell);
    document.settings.portNumber = 255;
    CSaltaroQmView view(document);
    std::vector<std::string> messages;
    view.SetMessagePresenter([&](const std::string& text) { messages.push_back(text); });
    view.OnInitialUpdate();
    view.resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.IsNotReady());
    EXPECT_TRUE(view.HandleKey(Qt::Key_Return)) << "the key is the view's, consumed";
    EXPECT_TRUE(view.HandleKey(Qt::Key_Space));
    EXPECT_FALSE(view.IsMeasurementRunning());
    view.ThreadBridge().PostMessage(WM_METRONOME_END);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.ReplyText().isEmpty());
    EXPECT_FALSE(view.RenderFrame().isNull());
    EXPECT_TRUE(messages.empty());
    view.ReleaseDevice();
}

TEST_F(ViewTest, InvalidConditionsAreReportedOneByOneAtTheInitialUpdate) {
    auto& settings = harness.Document().settings;
    settings.subjectNumber = 0;
    settings.trialNumber = 0;
    settings.listOrderType = 0;
    settings.listSortItem = 9;
    harness.Start(1000, 700);
    const std::vector<std::string> expected = {
        "Error No. [-2103] : 被験者番号が不正です。",
        "Error No. [-2106] : 被験者試技番号が不正です。",
        "Error No. [-2305] : ソート情報の書式が不正です。",
        "Error No. [-2302] : ソート項目の書式が不正です。",
    };
    EXPECT_EQ(harness.Messages(), expected);
    EXPECT_EQ(harness.Document().sorter.orderType, 0);
    EXPECT_EQ(harness.Document().sorter.sortItem, 0);
    EXPECT_FALSE(harness.View().IsNotReady());
}

TEST_F(ViewTest, WorkerMessagesArriveOnTheInterfaceThread) {
    harness.Start(1000, 700);
    CSaltaroQmView& view = harness.View();
    std::thread worker([&] {
        view.ThreadBridge().PostMessage(WM_METRONOME_END);
        view.ThreadBridge().PostMessage(WM_METRONOME_ABORT);
    });
    worker.join();
    EXPECT_TRUE(view.ReplyText().isEmpty());  // nothing runs before the event loop does
    // Both arrive, in the order they were posted.
    EXPECT_TRUE(
        PumpUntil([&] { return view.ReplyText() == QString("メトロノーム異常終了"); }, 2000));
}

TEST_F(ViewTest, WorkerNoticeWaitsUntilTheInterfaceThreadShowedIt) {
    harness.Start(1000, 700);
    CSaltaroQmView& view = harness.View();
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        view.ThreadBridge().ShowNotice("Error", "装置エラー");
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned);
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }, 2000));
    worker.join();
    EXPECT_EQ(harness.Messages(), std::vector<std::string>{"装置エラー"});
}

// The reader's boxes once went to stderr: no production code gave the device a notice.
TEST_F(ViewTest, ReaderNoticesAreShownByTheInterfaceThread) {
    harness.Start(1000, 700);
    CSaltaroQmView& view = harness.View();
    std::vector<bool> onViewThread;
    view.SetMessagePresenter([&](const std::string& text) {
        harness.Messages().push_back(text);
        onViewThread.push_back(QThread::currentThread() == view.thread());
    });
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        view.ThreadBridge().ShowReaderMessage("NG(2-2)");
        view.ThreadBridge().ReportDroppedReply(200001);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned) << "the reader waits until the box was dismissed";
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }, 2000));
    reader.join();
    // The pane shows it as it shows a line that fails to parse.
    std::string dropped;
    CMervaldoLib::GetErrorText(200001, dropped);
    EXPECT_TRUE(
        PumpUntil([&] { return view.ReplyText() == QString::fromStdString(dropped); }, 2000))
        << view.ReplyText().toStdString();
    EXPECT_EQ(harness.Messages(), std::vector<std::string>{"NG(2-2)"});
    EXPECT_EQ(onViewThread, std::vector<bool>{true});
    EXPECT_FALSE(view.IsMeasurementRunning());
}

TEST_F(ViewTest, ClosingDismissesAWaitingNotice) {
    harness.Start(1000, 700);
    CSaltaroQmView& view = harness.View();
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        view.ThreadBridge().ShowNotice("Error", "never shown");
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // No event loop runs: only the release can free the worker.
    view.ReleaseDevice();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!returned && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(returned);
    worker.join();
    EXPECT_TRUE(harness.Messages().empty());
    // After the release queued thread messages are dropped.
    view.ThreadBridge().PostMessage(WM_METRONOME_END);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.ReplyText().isEmpty());
}

}  // namespace
