// saltaro-cli recalc IN OUT: loads a result file as the program's load command does and writes it
// again as its save command does, so that every metric and statistic is recomputed from the edge
// times. Used to repair result files and to check the result-file path end to end.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"
#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/CliMetricText.h"

namespace {

// Only a complete file takes the place of OUT; a failed save leaves OUT as it was.
bool Save(CJumpResultIo& record, const std::string& path, std::int32_t& error) {
    const bool ok = record.Open(path, CJumpResultIo::kOpenWrite, error) &&
                    record.WriteHeader(error) && record.Write(error) && record.Close(error);
    record.Discard();
    return ok;
}

int RunRecalc(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: saltaro-cli recalc IN OUT\n");
        return 1;
    }
    CJumpResultIo record;
    std::int32_t error = 0;
    JumpStatisticsSet statistics;
    if (!record.Load(args[0], error) || !record.CalcStatistics(statistics, error) ||
        !Save(record, args[1], error)) {
        std::fprintf(stderr, "%s\n", CJumpResultIo::ErrorText(error).c_str());
        return 1;
    }
    std::printf("%s\n", CliMetricText::MeansLine(record.GetJumpCount(), statistics).c_str());
    return 0;
}

const CliCommandRegistration kRecalc(
    {"recalc", "recalc IN OUT   recompute a result file's metrics and statistics into OUT",
     RunRecalc,
     "Loads the result file IN as the program's load command does and saves it to OUT as its\n"
     "save command does, so every metric and statistic is computed again from the edge times.\n"
     "Prints the number of jumps and the means.\n"
     "\n"
     "exit codes:\n"
     "  0  OUT written\n"
     "  1  wrong arguments, IN unreadable or OUT not written (the error text on stderr)\n"});

}  // namespace
