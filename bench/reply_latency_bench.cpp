// Reply latency: from the device side writing a PUTD line into a pty to the line being queued by
// CMervaldoLib::WaitEvent on the reader thread, next to the same line crossing a pty to a plain
// poll/read reader (the floor), measured in the same run. Each reports p50 and p99 in
// microseconds. Run: build/bench/reply_latency_bench
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "device/CMervaldoLib.h"
#include "device/CThreadQm_Interface.h"
#include "device/IReaderNotice.h"
#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"
#include "tests/support/TemporaryHome.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kLine[] = "PUTD,  2,  1,123456789\r\n";
constexpr size_t kLineLength = sizeof kLine - 1;

class QuietNotice : public IReaderNotice {
public:
    void ShowReaderMessage(const std::string&) override {}
    void ReportDroppedReply(int32_t) override {}
};

// The reader thread stores when it had the whole line; the writer waits for that.
struct Handover {
    std::atomic<int64_t> seenAt{0};
    std::atomic<bool> stop{false};
};

int64_t Now() {
    return Clock::now().time_since_epoch().count();
}

// One sample per iteration: write the line into the master, wait until the reader has it.
void Measure(benchmark::State& state, int masterFd, Handover& handover) {
    std::vector<double> samples;
    for (auto _ : state) {
        handover.seenAt.store(0);
        const int64_t writtenAt = Now();
        if (write(masterFd, kLine, kLineLength) != static_cast<ssize_t>(kLineLength)) {
            state.SkipWithError("write failed");
            break;
        }
        // Sleep rather than spin: on a small machine a spinning writer would steal the core
        // the reader needs. The reader stamps the time before it wakes us.
        handover.seenAt.wait(0);
        const int64_t seenAt = handover.seenAt.load();
        const double seconds =
            std::chrono::duration<double>(Clock::duration(seenAt - writtenAt)).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
}

void RawPtyLine(benchmark::State& state) {
    PseudoTerminal pty;
    if (pty.Open() != 0) {
        state.SkipWithError("no pty");
        return;
    }
    const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    Handover handover;
    std::thread reader([&] {
        std::string pending;
        char buffer[128];
        pollfd p{slave, POLLIN, 0};
        while (!handover.stop.load()) {
            if (poll(&p, 1, 1) != 1) {
                continue;
            }
            const ssize_t n = read(slave, buffer, sizeof buffer);
            if (n > 0) {
                pending.append(buffer, static_cast<size_t>(n));
            }
            if (pending.size() >= kLineLength) {
                pending.erase(0, kLineLength);
                handover.seenAt.store(Now());
                handover.seenAt.notify_one();
            }
        }
    });
    Measure(state, pty.MasterFd(), handover);
    handover.stop.store(true);
    reader.join();
    close(slave);
}

// The event thread's part: WaitEvent until it reports the line queued, then the consumer's
// clean-up so the next line finds an empty list.
void WaitEventQueuesLine(benchmark::State& state) {
    PseudoTerminal pty;
    VirtualPortRegistry registry;
    int port = 0;
    if (pty.Open() != 0 || registry.Register(pty.SlavePath(), "bench", 0, port) != 0) {
        state.SkipWithError("no pty or no virtual port");
        return;
    }
    CMervaldoLib lib;
    QuietNotice notice;
    lib.SetReaderNotice(&notice);
    if (lib.SetDcbExchange(port, 256000, 0, 8, 0) != 0) {
        registry.Unregister(port);
        state.SkipWithError("cannot open the virtual port");
        return;
    }
    Handover handover;
    std::thread reader([&] {
        while (!handover.stop.load()) {
            const std::uint32_t result = lib.WaitEvent();
            if (result == CThreadQm_Interface::kNothingYet) {
                lib.WaitForActivity();  // asleep on the port, as the event thread is
            } else if (result == CThreadQm_Interface::kRepliesQueued) {
                handover.seenAt.store(Now());
                handover.seenAt.notify_one();
                lib.LinkedListReply_Clear();
                lib.ExchangePendingReplyCount(0);
            }
        }
    });
    Measure(state, pty.MasterFd(), handover);
    handover.stop.store(true);
    lib.InterruptWait();
    reader.join();
    lib.Close();
    registry.Unregister(port);
}

BENCHMARK(RawPtyLine)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(WaitEventQueuesLine)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace

int main(int argc, char** argv) {
    const TemporaryHome home;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
