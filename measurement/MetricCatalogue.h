#pragma once

#include <array>
#include <cstddef>

#include "measurement/MetricValues.h"
#include "platform/UserText.h"

// Everything the program knows about each of the six jump metrics, in the program's metric order
// (contact time, flight time, ratio, height, RJ index, power). Graphs, statistics, table columns,
// the sort item, the conditions dialog's graph rows, the result file and the command-line output
// all follow this order; adding a metric starts here.
namespace MetricCatalogue {

inline constexpr std::size_t kMetricCount = 6;

// Anything held once per metric, indexed in metric order.
template <typename T>
using PerMetric = std::array<T, kMetricCount>;

// Positions in metric order, for the few places that show one particular metric.
enum MetricIndex : std::size_t { kContactTime, kFlightTime, kRatio, kHeight, kRjIndex, kPower };

// How the record command's per-jump progress line shows a metric ("contact 0.180 s").
struct JumpLineText {
    const char* name;
    const char* unit;  // with its leading space; empty for none
    int decimals;
};

struct MetricInfo {
    const char* title;     // column, graph, panel and dialog title ("ＲＪ指数")
    const char* sortName;  // the conditions dialog's sort list ("RJ指数")
    const char* fileUnit;  // unit line of the result file and the panel ("(sec)"; empty for none)
    // Ratio and height are held as fraction and metres and shown, entered and written as percent
    // and centimetres; the others are shown as held.
    double displayScale;
    float gridStep;       // graph grid spacing in shown units
    const char* cliName;  // English name in saltaro-cli summaries
    const char* cliUnit;  // English unit in saltaro-cli summaries, with its leading space
    bool lowerIsBetter;   // a shorter contact and a lower contact/flight ratio are the better jump
    double MetricValues::*value;  // where a jump's value of the metric is held
    JumpLineText jumpLine;
};

// One row per metric: title, sort name, file unit, display scale, grid step, CLI name and unit,
// lower is better, value, per-jump line.
// clang-format off
inline constexpr PerMetric<MetricInfo> kMetrics = {{
    {USER_TEXT_NOOP("MetricCatalogue", "接地時間"), USER_TEXT_NOOP("MetricCatalogue", "接地時間"),
     "(sec)", 1.0, 1.0f, "contact time", " s", true,
     &MetricValues::contactTime, {"contact", " s", 3}},
    {USER_TEXT_NOOP("MetricCatalogue", "滞空時間"), USER_TEXT_NOOP("MetricCatalogue", "滞空時間"),
     "(sec)", 1.0, 1.0f, "flight time", " s", false,
     &MetricValues::flightTime, {"flight", " s", 3}},
    {USER_TEXT_NOOP("MetricCatalogue", "接地滞空比"), USER_TEXT_NOOP("MetricCatalogue", "接地滞空比"),
     "(%)", 100.0, 10.0f, "ratio", " %", true,
     &MetricValues::ratio, {"ratio", " %", 1}},
    {USER_TEXT_NOOP("MetricCatalogue", "跳躍高"), USER_TEXT_NOOP("MetricCatalogue", "跳躍高"),
     "(cm)", 100.0, 10.0f, "height", " cm", false,
     &MetricValues::height, {"height", " cm", 1}},
    {USER_TEXT_NOOP("MetricCatalogue", "ＲＪ指数"), USER_TEXT_NOOP("MetricCatalogue", "RJ指数"),
     "", 1.0, 1.0f, "RJ index", " m/s", false,
     &MetricValues::rjIndex, {"RJ index", "", 3}},
    {USER_TEXT_NOOP("MetricCatalogue", "パワー"), USER_TEXT_NOOP("MetricCatalogue", "パワー"),
     "(W)", 1.0, 100.0f, "power", " W", false,
     &MetricValues::power, {"power", " W", 1}},
}};
// clang-format on

inline constexpr const MetricInfo& Info(std::size_t metric) {
    return kMetrics[metric];
}

// The value of a metric in its held units; 0 for an index beyond the catalogue.
inline double Value(const MetricValues& values, std::size_t metric) {
    return metric < kMetricCount ? values.*kMetrics[metric].value : 0.0;
}

// The value as shown, entered and written (percent, centimetres).
inline double DisplayValue(const MetricValues& values, std::size_t metric) {
    return Value(values, metric) * (metric < kMetricCount ? kMetrics[metric].displayScale : 1.0);
}

// The same value for every metric.
template <typename T>
constexpr PerMetric<T> EveryMetric(const T& value) {
    PerMetric<T> all{};
    all.fill(value);
    return all;
}

namespace Check {
// Every field of MetricValues has exactly one entry.
constexpr bool EachValueOnce() {
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        for (std::size_t j = i + 1; j < kMetricCount; ++j) {
            if (kMetrics[i].value == kMetrics[j].value) {
                return false;
            }
        }
    }
    return sizeof(MetricValues) == kMetricCount * sizeof(double);
}
static_assert(EachValueOnce(), "each MetricValues field needs one catalogue entry");
}  // namespace Check

}  // namespace MetricCatalogue
