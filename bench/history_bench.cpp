// Reading a history folder: 1 000 result files of 50 jumps each (a season of one squad), listed,
// loaded and summed up as the history window and saltaro-cli history do. Target: under 2 s.
// `history_bench --write-folder DIR N` only writes N such files into DIR (for bench/history_vs_cat).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "measurement/CJumpResultIo.h"
#include "measurement/TrialHistory.h"

namespace {

constexpr int kFiles = 1000;
constexpr std::uint32_t kJumps = 50;

// Subject numbers run 1 to 20 and the trial number rises every 20 files. For index 45 the first
// three start-time fields are 15, 10 and 18, the subject is 6 and the trial is 3.
void WriteTrial(const std::filesystem::path& path, int index, std::mt19937& random) {
    std::uniform_int_distribution<std::uint32_t> contact(150, 300);
    std::uniform_int_distribution<std::uint32_t> flight(400, 600);
    CJumpResultIo record;
    record.startTime = {static_cast<std::uint8_t>(index % 30),
                        static_cast<std::uint8_t>(index % 12 + 1),
                        static_cast<std::uint8_t>(index % 28 + 1),
                        9,
                        30,
                        0};
    record.subjectNumber = index % 20 + 1;
    record.SetSubjectName("選手" + std::to_string(index % 20 + 1));
    record.bodyWeight = 60.0f;
    record.trialNumber = index / 20 + 1;
    // Two leading times come first, then one contact time and one flight time per jump, which
    // gives 2 + 2 × 50 = 102 times in each file.
    std::uint32_t t = 1000000;
    record.AddTime(t);
    record.AddTime(t += 400000);
    for (std::uint32_t k = 0; k < kJumps; ++k) {
        record.AddTime(t += contact(random) * 1000);
        record.AddTime(t += flight(random) * 1000);
    }
    std::int32_t error = 0;
    // The chain stops at the first failing step, and any failure aborts the whole run.
    if (!(record.Open(path.string(), CTextFileQm::kOpenWrite, error) && record.WriteHeader(error) &&
          record.Write(error) && record.Close(error))) {
        std::abort();
    }
}

class HistoryFolder {
public:
    HistoryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "history-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
        // Seed 7 is the same as the one --write-folder uses, so both paths write the same series.
        std::mt19937 random(7);
        for (int i = 0; i < kFiles; ++i) {
            WriteTrial(m_path / ("trial" + std::to_string(i) + ".csv"), i, random);
        }
    }
    ~HistoryFolder() { std::filesystem::remove_all(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

void BM_HistoryReadFolder1000Files(benchmark::State& state) {
    // The folder is written once, outside the timed loop. Each iteration reads it into a fresh
    // TrialHistory.
    const HistoryFolder folder;
    for (auto _ : state) {
        TrialHistory history;
        std::string errorText;
        // The benchmark stops with an error when a read fails or lists any count other than 1000.
        if (!history.ReadFolder(folder.Path(), errorText) ||
            history.Trials().size() != static_cast<std::size_t>(kFiles)) {
            state.SkipWithError("the folder did not read completely");
            break;
        }
        benchmark::DoNotOptimize(history.Trials().data());
    }
    state.counters["files"] = kFiles;
    // An iteration-invariant rate multiplies by the iteration count and divides by the elapsed
    // time, which gives files per second.
    state.counters["files_per_s"] =
        benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HistoryReadFolder1000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Exactly three arguments are needed. std::stoi throws when the count is not a number.
    if (argc == 4 && std::string(argv[1]) == "--write-folder") {
        const std::filesystem::path folder = argv[2];
        std::filesystem::create_directories(folder);
        std::mt19937 random(7);
        const int files = std::stoi(argv[3]);
        for (int i = 0; i < files; ++i) {
            WriteTrial(folder / ("trial" + std::to_string(i) + ".csv"), i, random);
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
