// saltaro-cli recalc [--keep-written] IN OUT: loads a result file as the program's load command
// does and writes it again as its save command does. By default every metric and statistic is
// computed again from the file's times (to repair a file); --keep-written keeps the values the
// file writes where they fit its times.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"
#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/CliMetricText.h"

namespace {

constexpr const char* kKeepWritten = "--keep-written";

// Only a complete file takes the place of OUT; a failed save leaves OUT as it was.
bool Save(CJumpResultIo& record, const std::string& path, std::int32_t& error) {
    const bool ok = record.Open(path, CJumpResultIo::kOpenWrite, error) &&
                    record.WriteHeader(error) && record.Write(error) && record.Close(error);
    record.Discard();
    return ok;
}

int RunRecalc(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool keepWritten = false;
    for (const std::string& arg : args) {
        if (arg == kKeepWritten) {
            keepWritten = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            files.clear();  // an unknown option: the usage
            break;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: saltaro-cli recalc [--keep-written] IN OUT\n");
        return 1;
    }
    CJumpResultIo record;
    std::int32_t error = 0;
    if (!record.Load(files[0], error)) {
        std::fprintf(stderr, "%s\n", CJumpResultIo::ErrorText(error).c_str());
        return 1;
    }
    // A value the times cannot give is never kept; asked to keep, the user is told.
    if (keepWritten && !record.GetWrittenMismatch().empty()) {
        std::fprintf(stderr, "saltaro-cli recalc: warning: %s: %s\n", files[0].c_str(),
                     record.WrittenMismatchNotice().c_str());
    }
    if (!keepWritten) {
        record.RecomputeFromTimes();
    }
    JumpStatisticsSet statistics;
    if (!record.CalcStatistics(statistics, error) || !Save(record, files[1], error)) {
        std::fprintf(stderr, "%s\n", CJumpResultIo::ErrorText(error).c_str());
        return 1;
    }
    std::printf("%s\n", CliMetricText::MeansLine(record.GetJumpCount(), statistics).c_str());
    return 0;
}

const CliCommandRegistration kRecalc(
    {"recalc",
     "recalc [--keep-written] IN OUT   recompute a result file's metrics and statistics into OUT",
     RunRecalc,
     "Loads the result file IN as the program's load command does and saves it to OUT as its\n"
     "save command does. Prints the number of jumps and the means of what it wrote.\n"
     "\n"
     "By default every metric and statistic is computed again from the landing and take-off\n"
     "times, which the file holds to the millisecond: use it to repair a file edited by hand.\n"
     "The values then differ from those measured (computed from the device's microseconds) by up\n"
     "to the rounding of a millisecond.\n"
     "\n"
     "options:\n"
     "  --keep-written  keep each jump's metrics and the statistics as IN writes them (what the\n"
     "                  program shows for a loaded file): OUT then holds the same values as IN.\n"
     "                  Where one of them does not fit IN's times, everything is computed from\n"
     "                  the times instead, with a warning on stderr naming the value.\n"
     "\n"
     "exit codes:\n"
     "  0  OUT written\n"
     "  1  wrong arguments, IN unreadable or OUT not written (the error text on stderr)\n"});

}  // namespace
