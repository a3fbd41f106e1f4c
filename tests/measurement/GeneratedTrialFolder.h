#pragma once

// A folder of generated result files of two subjects, with each trial's expected means and best
// jumps computed here from the microsecond counts, apart from the program's statistics. Shared by
// the history tests of saltaro-cli and of the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"

struct GeneratedTrial {
    std::string fileName;
    std::int32_t subject = 0;
    std::string name;
    float weight = 0.0f;
    std::int32_t trial = 0;
    CJumpResultIo::StartTime start;
    std::string startText;                // as the history shows it, four-digit year
    std::vector<std::uint32_t> contacts;  // microseconds
    std::vector<std::uint32_t> flights;

    std::vector<std::uint32_t> Edges() const {
        std::uint32_t t = 2'000'000;
        std::vector<std::uint32_t> edges{t};  // the take-off from standing
        t += 450'000;
        for (std::size_t j = 0; j < contacts.size(); ++j) {
            edges.push_back(t);  // landing
            t += contacts[j];
            edges.push_back(t);  // take-off
            t += flights[j];
        }
        edges.push_back(t);  // the last landing
        return edges;
    }

    // Metric in metric order, in shown units (percent, centimetres).
    double Value(std::size_t jump, std::size_t metric) const {
        const double contact = contacts[jump] / 1e6;
        const double flight = flights[jump] / 1e6;
        const double height = 9.81 / 8.0 * flight * flight;
        const double rj = height / contact;
        const double values[6] = {contact,        flight, 100.0 * contact / flight,
                                  100.0 * height, rj,     double{weight} * rj * 9.81};
        return values[metric];
    }
    // As the result file writes it, three decimals in shown units: what a trial read back from
    // its file shows and is scored by.
    double Written(std::size_t jump, std::size_t metric) const {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", Value(jump, metric));
        return std::strtod(text, nullptr);
    }
    double Mean(std::size_t metric) const {
        double sum = 0.0;
        for (std::size_t j = 0; j < contacts.size(); ++j) {
            sum += Value(j, metric);
        }
        return sum / static_cast<double>(contacts.size());
    }
    // Shorter contact and lower ratio are better; higher is better for the rest.
    double Best(std::size_t metric) const {
        static constexpr bool kLowerIsBetter[6] = {true, false, true, false, false, false};
        double best = Value(0, metric);
        for (std::size_t j = 1; j < contacts.size(); ++j) {
            const double v = Value(j, metric);
            best = kLowerIsBetter[metric] ? std::min(best, v) : std::max(best, v);
        }
        return best;
    }

    // The mean RJ index of the k highest, every jump scored (all are inside the default minima),
    // from the values the file writes.
    double MeanOfBestRjIndex(std::size_t k) const {
        std::vector<double> rj;
        for (std::size_t j = 0; j < contacts.size(); ++j) {
            rj.push_back(Written(j, 4));
        }
        std::sort(rj.begin(), rj.end(), std::greater<>());
        double sum = 0.0;
        for (std::size_t j = 0; j < k; ++j) {
            sum += rj[j];
        }
        return sum / static_cast<double>(k);
    }

    void WriteInto(const std::filesystem::path& folder) const {
        CJumpResultIo record;
        record.startTime = start;
        record.subjectNumber = subject;
        record.SetSubjectName(name);
        record.bodyWeight = weight;
        record.trialNumber = trial;
        for (const std::uint32_t edge : Edges()) {
            record.AddTime(edge);
        }
        std::int32_t error = 0;
        ASSERT_TRUE(record.Open((folder / fileName).string(), CTextFileQm::kOpenWrite, error) &&
                    record.WriteHeader(error) && record.Write(error) && record.Close(error))
            << fileName << " " << error;
    }
};

// Five trials in start-time order, whose file names are not: a 1999 trial (two-digit year 99)
// before the 2005 ones, two trials of different subjects started in the same second, then 2024.
inline std::vector<GeneratedTrial> GeneratedTrials() {
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t low, std::uint32_t high) {
        seed = seed * 1103515245u + 12345u;
        return low + (seed >> 8) % (high - low);
    };
    const auto make = [&](std::string file, std::int32_t subject, std::string name, float weight,
                          std::int32_t trial, CJumpResultIo::StartTime start, std::string text,
                          std::size_t jumps) {
        GeneratedTrial t{std::move(file), subject, std::move(name),
                         weight,          trial,   start,
                         std::move(text), {},      {}};
        for (std::size_t j = 0; j < jumps; ++j) {
            // Whole milliseconds: the file keeps the edge times to the millisecond.
            t.contacts.push_back(next(150, 300) * 1000);
            t.flights.push_back(next(400, 600) * 1000);
        }
        return t;
    };
    return {
        make("b_first.csv", 7, "山田太郎", 62.5f, 1, {99, 12, 31, 23, 59, 59},
             "1999-12-31 23:59:59", 6),
        make("a_second.csv", 7, "山田太郎", 62.5f, 2, {5, 3, 1, 10, 0, 0}, "2005-03-01 10:00:00",
             9),
        make("c_same_second.csv", 12, "鈴木", 55.0f, 1, {5, 3, 1, 10, 0, 0}, "2005-03-01 10:00:00",
             5),
        make("e_fourth.csv", 7, "山田太郎", 63.0f, 3, {24, 1, 2, 8, 0, 0}, "2024-01-02 08:00:00",
             12),
        make("d_fifth.csv", 12, "鈴木", 55.5f, 2, {24, 5, 6, 7, 8, 9}, "2024-05-06 07:08:09", 7),
    };
}

inline constexpr const char* kDamagedFileName = "zz_damaged.csv";
inline constexpr const char* kDamagedFileMessage =
    "Error No. [-2112] : 計測開始時刻行の書式が不正です。";

// The trials, a file whose start-time line is cut short, a text file and a sub-folder with a
// result file; neither of the last two belongs to the history.
inline void WriteGeneratedTrialFolder(const std::filesystem::path& folder) {
    for (const GeneratedTrial& trial : GeneratedTrials()) {
        trial.WriteInto(folder);
    }
    std::ofstream(folder / kDamagedFileName, std::ios::binary) << "#V1.00.01\r\n"
                                                                  "\x8c\x76\x91\xaa\x8a\x4a\x8e\x6e"
                                                                  "\x8e\x9e\x8d\x8f,24/05\r\n";
    std::ofstream(folder / "notes.txt") << "not a result file\n";
    std::filesystem::create_directory(folder / "archive");
    GeneratedTrial inner = GeneratedTrials().front();
    inner.fileName = "archive_trial.csv";
    inner.WriteInto(folder / "archive");
}
