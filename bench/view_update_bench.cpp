// Per-jump update of the measurement view on the offscreen platform: what the reply intake does
// after a completed jump (statistics, auto-scale, one plotted jump or a re-layout, the list sort)
// and the paints that follow, one jump every 5 ms (200 jumps a second, the event loop running in
// between), measured once N jumps are on the screen; process CPU time per jump. Every shown part
// takes part: six graphs, the current values and the statistics panel (ViewUpdate) or the list
// (ViewUpdateList), and the score band as the window wires it. The steady series draws its times at
// random from fixed bands; the drifting one (ViewUpdateDrift, ViewUpdateListDrift) is a tiring
// athlete: every contact 1 us longer and every flight 1 us shorter than the one before, so every
// jump sets new extremes and rescales the graphs. Run: build/bench/view_update_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/IDocumentShell.h"
#include "control/CMeasurementController.h"
#include "device/TimingDeviceFactory.h"
#include "measurement/JumpStatistics.h"
#include "tests/support/TemporaryHome.h"
#include "ui/CSaltaroQmView.h"
#include "ui/CScoreBand.h"

namespace {

constexpr int kMeasuredJumps = 200;

class QuietShell : public IDocumentShell {
public:
    void ShowMessage(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return true; }
    bool ChooseFile(const FileDialogRequest&, std::string&) override { return false; }
};

class ViewUnderLoad {
public:
    ViewUnderLoad(int jumps, bool list, bool drifting) : m_document(m_shell), m_drifting(drifting) {
        SaltaroSettings& settings = m_document.settings;
        settings.portNumber = 255;  // nobody registers it: the conditions find no device
        settings.subjectNumber = 1;
        settings.subjectName = "Bench";
        settings.subjectWeight = 65.5f;
        settings.trialNumber = 1;
        settings.measureCount = static_cast<uint32_t>(jumps + 2 * kMeasuredJumps + 1000);
        settings.statisticsType = list ? SaltaroSettings::kListMeasured : settings.statisticsType;
        m_view = std::make_unique<CSaltaroQmView>(m_document);
        m_view->SetController(std::make_unique<CMeasurementController>(
            m_document, *m_view, m_view->Host(), MakeTimingDevice()));
        m_view->SetMessagePresenter([](const std::string&) {});
        m_view->SetQuestionPresenter([](const std::string&) { return true; });
        m_view->SetConditionsDialogRunner(
            [](CSaltaroQmDoc&, IDeviceLink&, QWidget*) { return false; });
        m_band = std::make_unique<CScoreBand>(m_document.record);
        QObject::connect(m_view.get(), &CSaltaroQmView::PlotReset, m_band.get(),
                         &CScoreBand::OnRecordReset);
        QObject::connect(m_view.get(), &CSaltaroQmView::JumpPlotted, m_band.get(),
                         &CScoreBand::OnJumpsAdded);
        QObject::connect(m_view.get(), &CSaltaroQmView::FrameSent, m_band.get(),
                         &CScoreBand::OnFrame);
        m_band->show();
        m_view->OnInitialUpdate();
        m_view->resize(1024, 768);
        QCoreApplication::processEvents();
        m_document.record.AddTime(m_now);
        m_document.record.AddTime(m_now += 400000);
        // Jump by jump, as a measurement fills the record: the per-jump values then have the
        // room a measurement's doubling leaves them, not exactly the prefill's count, which
        // the first measured jump would have to move.
        for (int n = 0; n < jumps; ++n) {
            AddJumpEdges();
            UpdateStatistics();
        }
        m_view->AutoScaleUpdate(true);
        m_view->Relayout(false);
        QCoreApplication::processEvents();
    }

    // One jump as the intake takes it, then the paint it asked for.
    void Jump() {
        AddJumpEdges();
        UpdateStatistics();
        if (m_view->AutoScaleUpdate(false)) {
            m_view->Relayout(false);
        } else {
            m_view->PlotJump(m_document.record.GetJumpCount());
            int32_t error = 0;
            m_document.sorter.Sort(error);
        }
        m_view->Repaint(true);
        // The rest of the 5 ms the event loop runs: paints happen here.
        m_next += std::chrono::microseconds(5000);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_next - std::chrono::steady_clock::now());
        QEventLoop loop;
        QTimer::singleShot(std::max<int>(0, static_cast<int>(left.count())), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }

    void StartPacing() { m_next = std::chrono::steady_clock::now(); }

private:
    void AddJumpEdges() {
        if (m_drifting) {
            ++m_drift;
            m_document.record.AddTime(m_now += 200000 + m_drift);
            m_document.record.AddTime(m_now += 400000 - m_drift);
            return;
        }
        std::uniform_int_distribution<uint32_t> contact(150000, 250000);
        std::uniform_int_distribution<uint32_t> flight(350000, 450000);
        m_document.record.AddTime(m_now += contact(m_random));
        m_document.record.AddTime(m_now += flight(m_random));
    }

    void UpdateStatistics() {
        int32_t error = 0;
        m_document.record.CalcStatistics(m_document.statistics, error);
    }

    QuietShell m_shell;
    CSaltaroQmDoc m_document;
    std::unique_ptr<CSaltaroQmView> m_view;
    std::unique_ptr<CScoreBand> m_band;
    std::mt19937 m_random{7};
    std::chrono::steady_clock::time_point m_next;
    uint32_t m_now = 1000;
    bool m_drifting = false;
    uint32_t m_drift = 0;
};

void Run(benchmark::State& state, bool list, bool drifting = false) {
    ViewUnderLoad view(static_cast<int>(state.range(0)), list, drifting);
    view.StartPacing();
    for (auto _ : state) {
        view.Jump();
    }
    state.SetLabel("jumps " + std::to_string(state.range(0)) + ".." +
                   std::to_string(state.range(0) + kMeasuredJumps) + ", 200/s" +
                   (drifting ? ", drifting" : ""));
}

void BM_ViewUpdate(benchmark::State& state) {
    Run(state, false);
}
void BM_ViewUpdateList(benchmark::State& state) {
    Run(state, true);
}
void BM_ViewUpdateDrift(benchmark::State& state) {
    Run(state, false, true);
}
void BM_ViewUpdateListDrift(benchmark::State& state) {
    Run(state, true, true);
}

BENCHMARK(BM_ViewUpdate)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMeasuredJumps)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ViewUpdateList)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMeasuredJumps)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ViewUpdateDrift)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMeasuredJumps)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ViewUpdateListDrift)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMeasuredJumps)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const TemporaryHome home;
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
