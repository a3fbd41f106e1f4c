#pragma once

#include <array>
#include <cstddef>

// Everything the program knows about each of the six jump metrics, in the program's metric order
// (contact time, flight time, ratio, height, RJ index, power). Graphs, statistics, table columns,
// the sort item, the result file and the command-line summaries all follow this order; adding a
// metric starts here.
namespace MetricCatalogue {

inline constexpr std::size_t kMetricCount = 6;

// Anything held once per metric, indexed in metric order.
template <typename T>
using PerMetric = std::array<T, kMetricCount>;

struct MetricInfo {
    const char* title;     // column, graph and panel title ("ＲＪ指数")
    const char* sortName;  // the conditions dialog's sort list ("RJ指数")
    const char* fileUnit;  // unit line of the result file ("(sec)"; empty for the RJ index)
    // Ratio and height are held as fraction and metres and shown, entered and written as percent
    // and centimetres; the others are shown as held.
    double displayScale;
    float gridStep;       // graph grid spacing in shown units
    const char* cliName;  // English name in saltaro-cli output
    const char* cliUnit;  // English unit in saltaro-cli output, with its leading space
    bool lowerIsBetter;   // a shorter contact and a lower contact/flight ratio are the better jump
};

inline constexpr PerMetric<MetricInfo> kMetrics = {{
    {"接地時間", "接地時間", "(sec)", 1.0, 1.0f, "contact time", " s", true},
    {"滞空時間", "滞空時間", "(sec)", 1.0, 1.0f, "flight time", " s", false},
    {"接地滞空比", "接地滞空比", "(%)", 100.0, 10.0f, "ratio", " %", true},
    {"跳躍高", "跳躍高", "(cm)", 100.0, 10.0f, "height", " cm", false},
    {"ＲＪ指数", "RJ指数", "", 1.0, 1.0f, "RJ index", " m/s", false},
    {"パワー", "パワー", "(W)", 1.0, 100.0f, "power", " W", false},
}};

inline constexpr const MetricInfo& Info(std::size_t metric) {
    return kMetrics[metric];
}

}  // namespace MetricCatalogue
