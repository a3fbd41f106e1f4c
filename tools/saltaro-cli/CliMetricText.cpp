/*
 * Builds the two metric lines with one entry per catalogue metric, in catalogue order. The means
 * line multiplies each statistic's mean by the metric's display scale and prints three decimals.
 * The jump line takes its value, name, unit and decimal count from the catalogue's jump-line text.
 */
#include "tools/saltaro-cli/CliMetricText.h"

#include <cstdio>

#include "measurement/MetricCatalogue.h"
#include "measurement/ResultFileText.h"

namespace CliMetricText {

std::string MeansLine(std::uint32_t jumps, const JumpStatisticsSet& statistics) {
    // For example, 1 gives "1 jump; means:" and 12 gives "12 jumps; means:".
    std::string line = std::to_string(jumps) + (jumps == 1 ? " jump" : " jumps") + "; means:";
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(i);
        line += i == 0 ? " " : ", ";
        line += info.cliName;
        line += ' ';
        ResultFileText::AppendFixed3(line, statistics[i].mean * info.displayScale);
        line += info.cliUnit;
    }
    return line;
}

std::string JumpLine(std::uint32_t jump, const JumpMetrics& metrics) {
    std::string line = "jump " + std::to_string(jump) + ":";
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        const MetricCatalogue::JumpLineText& text = MetricCatalogue::Info(i).jumpLine;
        char value[64];
        // The "%.*f" format takes its precision from text.decimals, so each metric keeps its own
        // number of decimals.
        std::snprintf(value, sizeof value, "%.*f", text.decimals,
                      MetricCatalogue::DisplayValue(metrics, i));
        line += i == 0 ? " " : ", ";
        line += text.name;
        line += ' ';
        line += value;
        line += text.unit;
    }
    return line;
}

}  // namespace CliMetricText
