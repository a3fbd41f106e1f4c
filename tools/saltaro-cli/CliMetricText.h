#pragma once

#include <cstdint>
#include <string>

#include "measurement/JumpMetrics.h"
#include "measurement/JumpStatistics.h"

// How saltaro-cli prints metrics, from the metric catalogue: the one summary line of the record
// and recalc commands, and the record command's per-jump progress line.
namespace CliMetricText {

// "N jumps; means: contact time 0.250 s, ..., power 721.771 W" (three decimals, display units).
std::string MeansLine(std::uint32_t jumps, const JumpStatisticsSet& statistics);

// "jump K: contact 0.250 s, ..., power 721.8 W".
std::string JumpLine(std::uint32_t jump, const JumpMetrics& metrics);

}  // namespace CliMetricText
