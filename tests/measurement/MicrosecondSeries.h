#pragma once

// Trials as the device measures them: edge times in microseconds that are not whole
// milliseconds, so that the metrics a result file writes (computed from the microseconds) differ
// from those its millisecond times would give. Shared by every test of a reader of result files.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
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
inline std::vector<std::string> StatisticsTexts(const CJumpResultIo& record) {
    JumpStatisticsSet statistics{};
    std::int32_t error = 0;
    record.CalcStatistics(statistics, error);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        const double scale = MetricCatalogue::Info(i).displayScale;
        const JumpStatistics& s = statistics[i];
        std::string text;
        for (double value : {s.mean * scale, s.standardDeviation, s.maximum * scale,
                             s.maximumTime, s.minimum * scale, s.minimumTime}) {
            ResultFileText::AppendFixed3(text, value);
            text += ' ';
        }
        text += std::to_string(static_cast<long>(s.maximumJump)) + " " +
                std::to_string(static_cast<long>(s.minimumJump));
        texts.push_back(text);
    }
    return texts;
}

// The document's save command; true when the file was written.
inline bool Save(CJumpResultIo& record, const std::string& path) {
    std::int32_t error = 0;
    const bool ok = record.Open(path, CTextFileQm::kOpenWrite, error) &&
                    record.WriteHeader(error) && record.Write(error) && record.Close(error);
    record.Discard();
    return ok;
}

}  // namespace MicrosecondSeries
