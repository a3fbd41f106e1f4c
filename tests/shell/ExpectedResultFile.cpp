/*
 * Builds the script the simulator plays and, line by line, the result file the measuring program
 * is expected to write for that scripted jump series. Compute walks the series from start plus
 * lead time and turns each contact and flight time in microseconds into seconds, ratio, height,
 * height over contact time, and power. StatisticsLines then derives, for each of six columns, the
 * mean, spread, maximum and minimum with their jump numbers and landing times. Lines lays out the
 * header, the statistics and the per-jump rows, with numbers printed through snprintf.
 */
#include "ExpectedResultFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Microseconds per second.
constexpr double kMicro = 1000000.0;

struct Metrics {
    double landing, takeoff, contact, flight, ratio, height, rj, power;
    std::array<double, 6> Six() const { return {contact, flight, ratio, height, rj, power}; }
};

// Output longer than 511 characters is cut off by snprintf; the string is copied from the buffer.
std::string Format(const char* format, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::vector<Metrics> Compute(const ScriptedSeries& series, float weight) {
    std::vector<Metrics> metrics;
    // Times are summed in 64 bits. For the English test's series, 250000 + 350000 gives a first
    // landing at 0.600 s, a takeoff at 0.810437 s and the next landing at 1.240648 s.
    uint64_t landing = uint64_t{series.startUs} + series.leadUs;
    for (const ScriptedJump& jump : series.jumps) {
        const uint64_t takeoff = landing + jump.contactUs;
        const uint64_t next = takeoff + jump.flightUs;
        Metrics m{};
        m.landing = landing / kMicro;
        m.takeoff = takeoff / kMicro;
        m.contact = jump.contactUs / kMicro;
        m.flight = jump.flightUs / kMicro;
        // Contact over flight; the file shows it multiplied by 100 as a percentage.
        m.ratio = m.contact / m.flight;
        m.height = m.flight * 1.22625 * m.flight;  // g t^2 / 8 with g = 9.81
        m.rj = m.height / m.contact;
        // Weight in kg times the height-over-contact value times 9.81.
        m.power = static_cast<double>(weight) * m.rj * 9.81;
        metrics.push_back(m);
        landing = next;
    }
    return metrics;
}

// One statistics line: label, three commas, six values each followed by a comma.
std::string StatisticsLine(const char* label, const std::array<std::string, 6>& values) {
    std::string line = std::string(label) + ",,,";
    for (const std::string& value : values) {
        line += value + ",";
    }
    return line;
}

std::vector<std::string> StatisticsLines(const std::vector<Metrics>& jumps) {
    std::array<std::string, 6> mean, sd, max, maxJump, maxTime, min, minJump, minTime;
    for (std::size_t k = 0; k < 6; ++k) {
        const double scale = (k == 2 || k == 3) ? 100.0 : 1.0;  // percent and centimetres
        double sum = 0.0;
        // Strict comparisons keep the first jump on a tie; the jump numbers are printed 1-based.
        std::size_t hi = 0;
        std::size_t lo = 0;
        for (std::size_t j = 0; j < jumps.size(); ++j) {
            const double value = jumps[j].Six()[k];
            sum += value;
            hi = value > jumps[hi].Six()[k] ? j : hi;
            lo = value < jumps[lo].Six()[k] ? j : lo;
        }
        // Mean and deviation both divide by the number of jumps.
        const double average = sum / jumps.size();
        double squares = 0.0;
        for (const Metrics& m : jumps) {
            squares += (m.Six()[k] - average) * (m.Six()[k] - average);
        }
        mean[k] = Format("%.3f", average * scale);
        sd[k] = Format("%.3f", std::sqrt(squares / jumps.size()));
        max[k] = Format("%.3f", jumps[hi].Six()[k] * scale);
        maxJump[k] = Format("%zu", hi + 1);
        // The time columns give the landing time of the jump holding the extreme value.
        maxTime[k] = Format("%.3f", jumps[hi].landing);
        min[k] = Format("%.3f", jumps[lo].Six()[k] * scale);
        minJump[k] = Format("%zu", lo + 1);
        minTime[k] = Format("%.3f", jumps[lo].landing);
    }
    return {StatisticsLine("平均", mean),          StatisticsLine("標準偏差", sd),
            StatisticsLine("最大値", max),         StatisticsLine("最大値回", maxJump),
            StatisticsLine("最大値時間", maxTime), StatisticsLine("最小値", min),
            StatisticsLine("最小値回", minJump),   StatisticsLine("最小値時間", minTime)};
}

}  // namespace

std::string ScriptedSeries::ScriptText() const {
    // A start line, a lead line, then one "contact flight" pair in microseconds per jump.
    std::string text = Format("start %u\nlead %u\n", startUs, leadUs);
    for (const ScriptedJump& jump : jumps) {
        text += Format("%u %u\n", jump.contactUs, jump.flightUs);
    }
    return text;
}

std::vector<std::string> ExpectedResultFile::Lines(const ScriptedSeries& series, int subjectNumber,
                                                   const std::string& name, float weight,
                                                   int trial) {
    const std::vector<Metrics> jumps = Compute(series, weight);
    // Index 1 is left empty; the test replaces it with the saved file's own second line, which
    // holds the wall clock.
    std::vector<std::string> lines{"#V1.00.01",
                                   "",
                                   Format("被験者番号,%d", subjectNumber),
                                   "被験者名," + name,
                                   Format("被験者体重(kg),%.3f", weight),
                                   Format("被験者試技番号,%d", trial),
                                   "",
                                   "名称,,,接地時間,滞空時間,接地滞空比,跳躍高,ＲＪ指数,パワー,",
                                   ",,,(sec),(sec),(%),(cm),,(W),"};
    for (std::string& line : StatisticsLines(jumps)) {
        lines.push_back(std::move(line));
    }
    lines.push_back("");
    // The count line ends with a comma, like every data row.
    lines.push_back(Format("データ数,%zu,", jumps.size()));
    lines.push_back("No.,着地時間,離地時間,接地時間,滞空時間,接地滞空比,跳躍高,ＲＪ指数,パワー,");
    lines.push_back(",(sec),(sec),(sec),(sec),(%),(cm),,(W),");
    for (std::size_t j = 0; j < jumps.size(); ++j) {
        const Metrics& m = jumps[j];
        // Ratio and height are scaled to percent and centimetres, as in the statistics.
        lines.push_back(Format("%zu,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,", j + 1, m.landing,
                               m.takeoff, m.contact, m.flight, m.ratio * 100.0, m.height * 100.0,
                               m.rj, m.power));
    }
    return lines;
}
