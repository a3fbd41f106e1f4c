// Edge to paint: a landing edge written by the device side of a real pseudo-terminal, registered
// as a virtual port, until the offscreen view has painted the jump it completes. The whole chain
// runs as in the program: reader thread, reply alarm, queued message, reply intake, statistics,
// plot and the paint. Jumps come at 200 a second on a fixed schedule (take-off 2.5 ms before each
// landing), whatever the paints do. Reports p50, p99 and the maximum in milliseconds. Run:
// build/bench/view_edge_to_paint_bench
#include <benchmark/benchmark.h>

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/IDocumentShell.h"
#include "control/CMeasurementController.h"
#include "device/TimingDeviceFactory.h"
#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/TemporaryHome.h"
#include "ui/CSaltaroQmView.h"

namespace {

using Clock = std::chrono::steady_clock;

class QuietShell : public IDocumentShell {
public:
    void ShowMessage(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return true; }
    bool ChooseFile(const FileDialogRequest&, std::string&) override { return false; }
};

// The device: answers the identification and every command, leaves the edges to the bench.
class AnsweringDevice {
public:
    explicit AnsweringDevice(int masterFd) : m_fd(masterFd), m_thread([this] { Run(); }) {}
    ~AnsweringDevice() {
        m_stop.store(true);
        m_thread.join();
    }
    void Send(const std::string& line) const {
        [[maybe_unused]] const ssize_t n = write(m_fd, line.data(), line.size());
    }

private:
    void Run() {
        std::string pending;
        char buffer[256];
        while (!m_stop.load()) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 20) != 1 || (p.revents & POLLIN) == 0) {
                continue;
            }
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0) {
                continue;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
                Send(m_answers.AnswerTo(pending.substr(0, end)));
                pending.erase(0, end + 2);
            }
        }
    }

    int m_fd;
    ScriptedAnswers m_answers;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void PumpFor(std::chrono::microseconds span) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

std::string Edge(int user, uint32_t time) {
    return ScriptedAnswers::Edge(static_cast<unsigned>(user), time);
}

void BM_EdgeToPaint(benchmark::State& state) {
    PseudoTerminal pty;
    VirtualPortRegistry registry;
    int port = 0;
    if (pty.Open() != 0 || registry.Register(pty.SlavePath(), "bench", 0, port) != 0) {
        state.SkipWithError("no pty or no virtual port");
        return;
    }
    AnsweringDevice device(pty.MasterFd());
    QuietShell shell;
    CSaltaroQmDoc document(shell);
    SaltaroSettings& settings = document.settings;
    settings.portNumber = static_cast<uint8_t>(port);
    settings.subjectNumber = 1;
    settings.subjectName = "Bench";
    settings.subjectWeight = 65.5f;
    settings.trialNumber = 1;
    settings.measureCount = 100000;
    CSaltaroQmView view(document);
    view.SetController(
        std::make_unique<CMeasurementController>(document, view, view.Host(), MakeTimingDevice()));
    view.SetMessagePresenter([](const std::string&) {});
    view.SetQuestionPresenter([](const std::string&) { return true; });
    view.SetConditionsDialogRunner([](CSaltaroQmDoc&, IDeviceLink&, QWidget*) { return true; });
    // Landing times of the jumps written so far; a paint that shows jump n shows every jump
    // before it too.
    std::vector<Clock::time_point> written;
    std::vector<double> samples;
    QObject::connect(&view, &CSaltaroQmView::FramePainted, [&] {
        const auto painted = Clock::now();
        const std::size_t shown =
            std::min<std::size_t>(written.size(), std::max(0, view.CurrentJumpNumber()));
        while (samples.size() < shown) {
            samples.push_back(
                std::chrono::duration<double, std::milli>(painted - written[samples.size()])
                    .count());
        }
    });
    view.OnInitialUpdate();
    view.resize(1024, 768);
    if (!PumpUntil([&] { return view.Controller().State() == ControllerState::Ready; }, 10000) ||
        !view.HandleKey(Qt::Key_Return) ||
        !PumpUntil([&] { return view.Controller().State() == ControllerState::Measuring; },
                   15000)) {
        state.SkipWithError("the view did not start measuring");
        registry.Unregister(port);
        return;
    }
    uint32_t now = 1000;
    device.Send(Edge(2, now));
    device.Send(Edge(1, now += 400000));
    PumpFor(std::chrono::milliseconds(50));
    // A fixed schedule, whatever the paints do: take-off, 2.5 ms later the landing, 2.5 ms later
    // the next take-off.
    auto slot = Clock::now();
    for (auto _ : state) {
        slot += std::chrono::microseconds(2500);
        PumpFor(std::chrono::duration_cast<std::chrono::microseconds>(slot - Clock::now()));
        device.Send(Edge(2, now += 250000));
        slot += std::chrono::microseconds(2500);
        PumpFor(std::chrono::duration_cast<std::chrono::microseconds>(slot - Clock::now()));
        written.push_back(Clock::now());
        device.Send(Edge(1, now += 450000));
        state.SetIterationTime(0.005);
    }
    if (!PumpUntil([&] { return samples.size() >= written.size(); }, 5000)) {
        state.SkipWithError("not every jump was painted");
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_ms"] = samples[samples.size() / 2];
        state.counters["p99_ms"] = samples[samples.size() * 99 / 100];
        state.counters["max_ms"] = samples.back();
    }
    view.ReleaseDevice();
    registry.Unregister(port);
}

BENCHMARK(BM_EdgeToPaint)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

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
