// CPU of the device reader while the device is connected and silent: the event thread on a
// pseudo-terminal registered as a virtual port, sleeping until something arrives, next to the
// former way of waiting (WaitEvent called again and again, each read waiting about 1 ms). Each
// iteration is one second of idle; cpu_percent is the process CPU in that second as a percentage
// of one core. stop_ms is how long stopping the sleeping thread took. Run:
// build/bench/reader_idle_bench (XDG_RUNTIME_DIR pointing at a private folder)
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "device/CMervaldoLib.h"
#include "device/CThreadQm_Interface.h"
#include "device/IReaderNotice.h"
#include "device/IThreadMessageSink.h"
#include "device/QmEventThread.h"
#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

class QuietNotice : public IReaderNotice {
public:
    void ShowReaderMessage(const std::string&) override {}
    void ReportDroppedReply(int32_t) override {}
};

class CountingSink : public IThreadMessageSink {
public:
    void PostMessage(uint32_t) override { ++messages; }
    void ShowNotice(const std::string&, const std::string&) override {}
    std::atomic<int> messages{0};
};

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A connected device on a pty; the master side stays silent.
struct SilentDevice {
    PseudoTerminal pty;
    VirtualPortRegistry registry;
    QuietNotice notice;
    CMervaldoLib lib;
    int port = 0;
    bool open = false;

    SilentDevice() {
        if (pty.Open() != 0 || registry.Register(pty.SlavePath(), "bench", 0, port) != 0) {
            return;
        }
        lib.SetReaderNotice(&notice);
        open = lib.SetDcbExchange(port, 256000, 0, 8, 0) == 0;
    }
    ~SilentDevice() {
        if (open) {
            lib.Close();
        }
        if (port != 0) {
            registry.Unregister(port);
        }
    }
};

void MeasureIdleSeconds(benchmark::State& state) {
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double seconds = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        cpu += ProcessCpuSeconds() - cpuBefore;
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_percent"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
}

void BM_ReaderIdle(benchmark::State& state) {
    SilentDevice device;
    CountingSink sink;
    ClearQmEventThreadBlock();
    if (!device.open || !StartQmEventThread(&sink, &device.lib)) {
        state.SkipWithError("no pty, no virtual port or no event thread");
        return;
    }
    MeasureIdleSeconds(state);
    const auto stopBegin = Clock::now();
    StopQmEventThread();
    state.counters["stop_ms"] =
        std::chrono::duration<double, std::milli>(Clock::now() - stopBegin).count();
}

// The former wait, for comparison: after "nothing yet" the reader called WaitEvent again, whose
// read waited out the port's 1 ms read time-out first. WaitEvent now answers an empty line at
// once, so that wait is played here.
void BM_ReaderIdleCallAgainLoop(benchmark::State& state) {
    SilentDevice device;
    if (!device.open) {
        state.SkipWithError("no pty or no virtual port");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            if (device.lib.WaitEvent() == CThreadQm_Interface::kNothingYet) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    MeasureIdleSeconds(state);
    stop.store(true);
    reader.join();
}

BENCHMARK(BM_ReaderIdle)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderIdleCallAgainLoop)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
