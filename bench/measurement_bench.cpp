// Costs of the measurement data: the per-jump update during a measurement (statistics and the
// re-sorted jump list at 10 000 jumps) and saving and loading a 100 000-jump result file, next to
// merely reading that file's lines.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "measurement/CJumpMeasuredSorter.h"
#include "measurement/CJumpResultIo.h"

namespace {

// A plausible series: contact 150-300 ms, flight 400-600 ms, with the counter crossing 2^32.
void FillSeries(CJumpResultIo& record, std::uint32_t jumps) {
    // A fixed seed gives every benchmark the same series.
    std::mt19937 random(42);
    std::uniform_int_distribution<std::uint32_t> contact(150000, 300000);
    std::uniform_int_distribution<std::uint32_t> flight(400000, 600000);
    record.Clear();
    record.startTime = {24, 5, 6, 7, 8, 9};
    record.subjectNumber = 12;
    record.SetSubjectName("テスト");
    record.bodyWeight = 60.5f;
    record.trialNumber = 3;
    // The counter starts 294 967 296 below 2^32. At an average of about 775 000 per jump, the
    // unsigned counter wraps after roughly 380 jumps.
    std::uint32_t t = 4000000000u;
    record.AddTime(t);
    record.AddTime(t += 400000);
    for (std::uint32_t k = 0; k < jumps; ++k) {
        record.AddTime(t += contact(random));
        record.AddTime(t += flight(random));
    }
}

void FillRows(const CJumpResultIo& record, CJumpMeasuredSorter& sorter) {
    sorter.rows.clear();
    // Jumps are numbered from 1. Errors from GetJumpMetrics are not checked.
    for (std::uint32_t k = 1; k <= record.GetJumpCount(); ++k) {
        JumpMetrics metrics;
        std::int32_t error = 0;
        record.GetJumpMetrics(k, metrics, error);
        sorter.rows.push_back(MeasuredRow::FromMetrics(k, metrics));
    }
}

// The process id in the name keeps runs that happen at the same time apart.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "-" + std::to_string(getpid()) + ".csv"))
        .string();
}

void BM_CalcStatistics(benchmark::State& state) {
    CJumpResultIo record;
    FillSeries(record, static_cast<std::uint32_t>(state.range(0)));
    JumpStatisticsSet statistics;
    std::int32_t error = 0;
    for (auto _ : state) {
        // Each call recomputes the statistics over all 10 000 jumps.
        record.CalcStatistics(statistics, error);
        benchmark::DoNotOptimize(statistics);
    }
}
BENCHMARK(BM_CalcStatistics)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What the view does after each landing: append the new jump's row and sort the list again.
void BM_SortAfterAppend(benchmark::State& state) {
    CJumpResultIo record;
    const auto jumps = static_cast<std::uint32_t>(state.range(0));
    FillSeries(record, jumps);
    CJumpMeasuredSorter sorter;
    FillRows(record, sorter);
    // The last row is taken out and the list is sorted without it. Each iteration then appends it
    // again, as after a new landing.
    const MeasuredRow last = sorter.rows.back();
    sorter.rows.pop_back();
    sorter.orderType = CJumpMeasuredSorter::kOrderDescending;
    sorter.sortFlag = CJumpMeasuredSorter::kSortByItem;
    sorter.sortItem = 6;  // power
    std::int32_t error = 0;
    sorter.Sort(error);
    for (auto _ : state) {
        sorter.rows.push_back(last);
        sorter.Sort(error);
        // Removing the row is not timed. It searches by jump number, then breaks because erase
        // invalidates the iterator.
        state.PauseTiming();
        for (auto it = sorter.rows.begin(); it != sorter.rows.end(); ++it) {
            if (it->jumpNumber == last.jumpNumber) {
                sorter.rows.erase(it);
                break;
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortAfterAppend)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole per-jump update: statistics plus the re-sorted list.
void BM_PerJumpUpdate(benchmark::State& state) {
    CJumpResultIo record;
    FillSeries(record, static_cast<std::uint32_t>(state.range(0)));
    CJumpMeasuredSorter sorter;
    FillRows(record, sorter);
    const MeasuredRow last = sorter.rows.back();
    sorter.rows.pop_back();
    // This sort is ascending by item 1, unlike the descending sort in BM_SortAfterAppend.
    sorter.orderType = CJumpMeasuredSorter::kOrderAscending;
    sorter.sortFlag = CJumpMeasuredSorter::kSortByItem;
    sorter.sortItem = 1;
    std::int32_t error = 0;
    sorter.Sort(error);
    JumpStatisticsSet statistics;
    for (auto _ : state) {
        record.CalcStatistics(statistics, error);
        sorter.rows.push_back(last);
        sorter.Sort(error);
        benchmark::DoNotOptimize(statistics);
        state.PauseTiming();
        for (auto it = sorter.rows.begin(); it != sorter.rows.end(); ++it) {
            if (it->jumpNumber == last.jumpNumber) {
                sorter.rows.erase(it);
                break;
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PerJumpUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A full sort of a list in jump order by another item (after a rebuild of the view).
void BM_SortRebuiltList(benchmark::State& state) {
    CJumpResultIo record;
    FillSeries(record, static_cast<std::uint32_t>(state.range(0)));
    CJumpMeasuredSorter sorter;
    FillRows(record, sorter);
    // The copy in jump order is restored outside the timing, so every Sort starts from the same
    // order.
    const std::vector<MeasuredRow> inJumpOrder = sorter.rows;
    sorter.orderType = CJumpMeasuredSorter::kOrderAscending;
    sorter.sortFlag = CJumpMeasuredSorter::kSortByItem;
    sorter.sortItem = 2;
    std::int32_t error = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sorter.rows = inJumpOrder;
        state.ResumeTiming();
        sorter.Sort(error);
    }
}
BENCHMARK(BM_SortRebuiltList)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole save, as the document does it: buffered lines, sync, rename into place.
bool Save(CJumpResultIo& record, const std::string& path) {
    std::int32_t error = 0;
    // The chain skips the remaining steps after the first failure. Discard runs after either
    // outcome.
    const bool ok = record.Open(path, 0, error) && record.WriteHeader(error) &&
                    record.Write(error) && record.Close(error);
    record.Discard();
    return ok;
}

void BM_WriteResultFile(benchmark::State& state) {
    CJumpResultIo record;
    FillSeries(record, static_cast<std::uint32_t>(state.range(0)));
    const std::string path = TempPath("measurement_bench_write");
    for (auto _ : state) {
        // The benchmark stops at the first failed save.
        if (!Save(record, path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // The size is that of the last file written.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
// Real time: the sync waits for the disk, which the process's CPU time would not show.
BENCHMARK(BM_WriteResultFile)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

class ResultFileFixture : public benchmark::Fixture {
public:
    // The file is written once per benchmark run, before any timing, and removed in TearDown.
    // Save's result is not checked here; ReadResultFile reports a missing or short file as a
    // failed load.
    void SetUp(const benchmark::State& state) override {
        CJumpResultIo record;
        FillSeries(record, static_cast<std::uint32_t>(state.range(0)));
        path = TempPath("measurement_bench_read");
        Save(record, path);
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove(path); }
    std::string path;
};

BENCHMARK_DEFINE_F(ResultFileFixture, ReadResultFile)(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh record in each iteration means every read starts from an empty series.
        CJumpResultIo record;
        std::int32_t error = 0;
        const bool ok =
            record.Open(path, 1, error) && record.ReadHeader(error) && record.Read(error);
        record.Close();
        // The jump count must equal the argument, here 100 000.
        if (!ok || record.GetJumpCount() != state.range(0)) {
            state.SkipWithError("load failed");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(ResultFileFixture, ReadResultFile)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The line layer alone: every line read and decoded, nothing parsed.
BENCHMARK_DEFINE_F(ResultFileFixture, ReadLinesOnly)(benchmark::State& state) {
    for (auto _ : state) {
        CTextFileQm file;
        std::int32_t error = 0;
        std::string line;
        std::size_t lines = 0;
        // The version line is read first. Lines are then counted until Read returns false.
        file.Open(path, CTextFileQm::kOpenRead, error);
        file.ReadVersion(error);
        while (file.Read(line, error)) {
            ++lines;
        }
        file.Close();
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK_REGISTER_F(ResultFileFixture, ReadLinesOnly)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the file's lines by std::getline, without any decoding.
BENCHMARK_DEFINE_F(ResultFileFixture, GetlineOnly)(benchmark::State& state) {
    for (auto _ : state) {
        // Binary mode reads the bytes without newline translation.
        std::ifstream in(path, std::ios::binary);
        std::string line;
        std::size_t lines = 0;
        while (std::getline(in, line)) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK_REGISTER_F(ResultFileFixture, GetlineOnly)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// BENCHMARK_MAIN supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
