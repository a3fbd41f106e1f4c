// What the measurement journal costs. JournalAppendEdge: one accepted edge appended (and a flush
// requested per completed jump), per edge. IntakeReply/journal:0|1: the reply intake's time for
// one timed-edge reply (WM_DEVICE_REPLY with one line queued), with the journal off (its lock held
// by another program) and on; each reports p50 and p99 in microseconds. edges_per_s:0 sends the
// next edge as soon as the last is taken in (a jump completes every ~0.1 ms, so fdatasync runs
// without pause on the other core); edges_per_s:400 paces them at 200 jumps a second, the
// simulator's stress rate and well above what a person can jump. Each edge's write into the file
// is in the timed part (it is in the file before its jump is shown); fdatasync runs on the
// writer's thread, never in the timed part. Run: build/bench/journal_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/model/CMeasurementJournal.h"
#include "app/model/CSaltaroQmDoc.h"
#include "control/CMeasurementController.h"
#include "device/CMervaldoLib.h"
#include "measurement/CJumpResultIo.h"
#include "platform/ExclusiveFileLock.h"
#include "platform/UserFolders.h"
#include "tests/control/ControllerTestHost.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/ScriptedDevice.h"
#include "tests/support/TemporaryHome.h"

namespace {

using namespace std::chrono_literals;

void JournalAppendEdge(benchmark::State& state) {
    CMeasurementJournal journal;
    CJumpResultIo record;
    record.SetSubjectName("bench");
    int error = 0;
    if (!journal.Begin(record, 1000, error)) {
        state.SkipWithError("cannot begin the journal");
        return;
    }
    uint32_t time = 0;
    for (auto _ : state) {
        journal.AppendEdge(time += 250000);
        if ((time / 250000) % 2 == 0) {
            journal.OnJumpCompleted();
        }
    }
    state.counters["flushes"] = static_cast<double>(journal.Writer().FlushCount());
    journal.Keep();
    state.counters["bytes"] = static_cast<double>(journal.Writer().WrittenBytes());
    journal.Adopt();
    journal.Remove();
}

bool QueueReplies(CMervaldoLib& lib, int lines) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (lib.PendingReplyCount() < lines && std::chrono::steady_clock::now() < deadline) {
        lib.WaitEvent();
    }
    return lib.PendingReplyCount() == lines;
}

// A configured controller measuring by count against a device played on a pty; each iteration
// sends one edge, queues it as the event thread would, and times only the intake.
void IntakeReply(benchmark::State& state) {
    const bool journaled = state.range(0) != 0;
    const auto edgeSpacing =
        state.range(1) > 0 ? std::chrono::nanoseconds(1000000000 / state.range(1)) : 0ns;
    ExclusiveFileLock otherProgram;
    int error = 0;
    if (!journaled) {
        UserFolders::CreateFolderPath(UserFolders::StateFolder(), error);
        otherProgram.TryAcquire(UserFolders::StateFolder() + "measurement.lock", error);
    }
    ScriptedDevice device;
    RecordingDocumentShell shell;
    CSaltaroQmDoc document(shell);
    document.OnNewDocument();
    document.settings.measureType = SaltaroSettings::kMeasureByCount;
    document.settings.measureCount = 1000000;
    ControllerTestHost host;
    auto owned = std::make_unique<CMervaldoLib>();
    CMervaldoLib& lib = *owned;
    CMeasurementController controller(document, host, host, std::move(owned));
    host.loop.Attach(&controller);
    host.loop.SetIntervalOverride(kCountdownTimer, 1);
    host.dialog = [&device](CSaltaroQmDoc& doc, IDeviceLink&) {
        doc.settings.portNumber = static_cast<uint8_t>(device.Port());
        doc.settings.baudRate = 256000;
        return true;
    };
    controller.OnConditions();
    if (controller.State() != ControllerState::Ready || !device.WaitForCommand("PREP", 2s)) {
        state.SkipWithError("no configured device");
        return;
    }
    device.SetAnswering(false);
    QueueReplies(lib, static_cast<int>(document.settings.PulsesHeld()) + 2);
    controller.OnDeviceReply();
    controller.OnStartStop(kStartCommand);
    host.Run([&] { return controller.State() == ControllerState::Measuring; }, 2s);
    if (document.journal.IsWriting() != journaled) {
        state.SkipWithError("journal not in the state asked for");
        return;
    }
    std::vector<double> samples;
    uint32_t time = 100000;
    int user = 2;
    auto nextEdge = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (edgeSpacing > 0ns) {
            nextEdge += edgeSpacing;
            std::this_thread::sleep_until(nextEdge);
        }
        device.Send(ScriptedAnswers::Edge(static_cast<unsigned>(user), time));
        if (!QueueReplies(lib, 1)) {
            state.SkipWithError("reply not queued");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        controller.OnDeviceReply();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        user = 3 - user;
        time += 200000;
        host.ClearRecords();
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
    state.counters["jumps"] = document.record.GetJumpCount();
    document.journal.Remove();
}

BENCHMARK(JournalAppendEdge)->Unit(benchmark::kNanosecond);
BENCHMARK(IntakeReply)
    ->ArgNames({"journal", "edges_per_s"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 400})
    ->Args({1, 400})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);

}  // namespace

int main(int argc, char** argv) {
    const TemporaryHome home;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
