// saltaro-cli record --out FILE: one measurement without a window (see RecordRun); the exit
// codes are listed in the help text below.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/RecordOptions.h"
#include "tools/saltaro-cli/RecordRun.h"

namespace {

// When parsing fails, the error and the usage line go to stderr and the result is kExitFailed.
// Otherwise, the exit code of RecordRun is returned unchanged.
int RunRecord(const std::vector<std::string>& args) {
    RecordOptions options;
    std::string error;
    if (!RecordOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "saltaro-cli record: %s\nusage: saltaro-cli %s\n", error.c_str(),
                     RecordOptions::Usage());
        return RecordRun::kExitFailed;
    }
    return RecordRun(options).Run();
}

// The exit codes listed here are the values that RecordRun::Run returns.
const char* const kRecordHelp =
    "One measurement without a window: finds the device (or tries the port given), counts down\n"
    "five seconds, measures until the count or time is reached, the device ends the series or\n"
    "Ctrl+C stops it, and saves the result file (\".csv\" is appended to a name without a dot).\n"
    "The other conditions come from the program's settings file; the options below override\n"
    "them for this run only. Progress goes to stderr.\n"
    "\n"
    "options:\n"
    "  --out FILE            the result file to write (required)\n"
    "  --port N              use COM<N> (1 to 255) instead of searching for the device\n"
    "  --count N             measure N jumps\n"
    "  --time S              measure for S seconds (not with --count)\n"
    "  --subject-number N    --subject-name TEXT   --weight KG   --trial N\n"
    "                        the subject, as in the conditions dialog\n"
    "\n"
    "exit codes:\n"
    "  0    the full series was measured and saved\n"
    "  1    refused options, no device found, or the file could not be saved\n"
    "  2    the connection to the device failed; the edges taken so far are saved\n"
    "  3    the device ended the series early with its time-out; what was measured is saved\n"
    "  4    Ctrl+C (or SIGTERM, SIGHUP) stopped the series before its end; what was measured\n"
    "       is saved\n"
    "  130  Ctrl+C before the measurement started; nothing is saved\n";

// The usage comes from RecordOptions::Usage, so the registered usage line and the one printed
// after a refused option are the same text.
const CliCommandRegistration kRecordRegistration{
    CliCommand{"record", RecordOptions::Usage(), RunRecord, kRecordHelp}};

}  // namespace
