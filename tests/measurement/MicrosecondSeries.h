#pragma once

// Trials as the device measures them: edge times in microseconds that are not whole
// milliseconds, so that the metrics a result file writes (computed from the microseconds) differ
// from those its millisecond times would give. Shared by every test of a reader of result files.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "measurement/CJumpResultIo.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/ResultFileText.h"

namespace MicrosecondSeries {

// A random series of the given length; the same seed gives the same edges.
inline std::vector<std::uint32_t> Edges(std::uint32_t seed, std::size_t jumps) {
    std::mt19937 random(seed);
    const auto between = [&random](std::uint32_t low, std::uint32_t high) {
        return low + static_cast<std::uint32_t>(random() % (high - low));
    };
    const auto notWholeMillisecond = [&](std::uint32_t low, std::uint32_t high) {
        std::uint32_t span = between(low, high);
        return span % 1000 == 0 ? span + 1 : span;
    };
    std::uint32_t t = between(100'000, 2'000'000);
    std::vector<std::uint32_t> edges{t};
    t += notWholeMillisecond(300'000, 600'000);
    for (std::size_t j = 0; j < jumps; ++j) {
        edges.push_back(t);
        t += notWholeMillisecond(120'000, 320'000);
        edges.push_back(t);
        t += notWholeMillisecond(380'000, 620'000);
    }
    edges.push_back(t);
    return edges;
}

// Subject, start time and the series' edges into an empty record.
inline void Fill(CJumpResultIo& record, std::uint32_t seed, std::size_t jumps,
                 std::int32_t subjectNumber = 21, const std::string& name = "跳 太郎, Jr.",
                 float weight = 63.4567f, std::int32_t trial = 2) {
    record.startTime = {26, 12, 15, 9, static_cast<std::uint8_t>(seed % 60), 30};
    record.subjectNumber = subjectNumber;
    record.SetSubjectName(name);
    record.bodyWeight = weight;
    record.trialNumber = trial;
    for (std::uint32_t edge : Edges(seed, jumps)) {
        record.AddTime(edge);
    }
}

inline std::string Fixed3Text(double value) {
    std::string text;
    ResultFileText::AppendFixed3(text, value);
    return text;
}

// The data lines the record writes, jump 1 first.
inline std::vector<std::string> DataLines(CJumpResultIo& record) {
    std::vector<std::string> lines;
    for (std::uint32_t k = 1; k <= record.GetJumpCount(); ++k) {
        std::string line;
        std::int32_t error = 0;
        record.GetDataLine(k, line, error);
        lines.push_back(line);
    }
    return lines;
}

// Statistics as the file and every reader print them: mean, deviation, maximum with its jump
// and time, minimum with its jump and time, per metric in metric order, "%.3f" and integers.
inline std::vector<std::string> StatisticsTexts(const JumpStatisticsSet& statistics) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        const double scale = MetricCatalogue::Info(i).displayScale;
        const JumpStatistics& s = statistics[i];
        std::string text;
        for (double value : {s.mean * scale, s.standardDeviation, s.maximum * scale, s.maximumTime,
                             s.minimum * scale, s.minimumTime}) {
            ResultFileText::AppendFixed3(text, value);
            text += ' ';
        }
        text += std::to_string(static_cast<long>(s.maximumJump)) + " " +
                std::to_string(static_cast<long>(s.minimumJump));
        texts.push_back(text);
    }
    return texts;
}

inline std::vector<std::string> StatisticsTexts(const CJumpResultIo& record) {
    JumpStatisticsSet statistics{};
    std::int32_t error = 0;
    record.CalcStatistics(statistics, error);
    return StatisticsTexts(statistics);
}

// The document's save command; true when the file was written.
inline bool Save(CJumpResultIo& record, const std::string& path) {
    std::int32_t error = 0;
    const bool ok = record.Open(path, CTextFileQm::kOpenWrite, error) &&
                    record.WriteHeader(error) && record.Write(error) && record.Close(error);
    record.Discard();
    return ok;
}

// Replaces cell `cell` (0-based, commas counted in the file's bytes) of line `line` (0-based) of
// a result file.
inline std::string EditCell(const std::string& bytes, std::size_t line, std::size_t cell,
                            const std::string& text) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < line; ++i) {
        begin = bytes.find("\r\n", begin) + 2;
    }
    for (std::size_t i = 0; i < cell; ++i) {
        begin = bytes.find(',', begin) + 1;
    }
    const std::size_t end = bytes.find_first_of(",\r", begin);
    return bytes.substr(0, begin) + text + bytes.substr(end);
}

// The history readers' folder: one series measured as trials 1 to 3 an hour apart, and
// "edited.csv", trial 1 again with jump 5's power raised by 100 W by hand (trial 4).
inline constexpr std::uint32_t kFolderSeed = 99;
inline constexpr std::size_t kFolderJumps = 20;
inline void WriteTrialFolder(const std::filesystem::path& folder) {
    for (std::int32_t trial = 1; trial <= 4; ++trial) {
        CJumpResultIo record;
        Fill(record, kFolderSeed, kFolderJumps, 21, "名前", 63.4567f, trial);
        record.startTime.hour = static_cast<std::uint8_t>(8 + trial);
        const std::string path = (folder / ("trial" + std::to_string(trial) + ".csv")).string();
        Save(record, path);
        if (trial == 4) {
            std::ifstream in(path, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            in.close();
            std::filesystem::remove(path);
            std::string jump5;
            std::int32_t error = 0;
            record.GetDataLine(5, jump5, error);
            std::string raised;
            ResultFileText::AppendFixed3(
                raised,
                std::strtod(jump5.substr(jump5.rfind(',', jump5.size() - 2) + 1).c_str(), nullptr) +
                    100.0);
            std::ofstream(folder / "edited.csv", std::ios::binary)
                << EditCell(bytes, 21 + 4, 8, raised);
        }
    }
}

// Each metric's mean and best of the folder's series as its file writes them ("%.3f").
inline MetricCatalogue::PerMetric<std::pair<std::string, std::string>> FolderMeansAndBests() {
    CJumpResultIo record;
    Fill(record, kFolderSeed, kFolderJumps);
    JumpStatisticsSet statistics{};
    std::int32_t error = 0;
    record.CalcStatistics(statistics, error);
    MetricCatalogue::PerMetric<std::pair<std::string, std::string>> texts;
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(i);
        const JumpStatistics& s = statistics[i];
        ResultFileText::AppendFixed3(texts[i].first, s.mean * info.displayScale);
        ResultFileText::AppendFixed3(
            texts[i].second, (info.lowerIsBetter ? s.minimum : s.maximum) * info.displayScale);
    }
    return texts;
}

}  // namespace MicrosecondSeries
