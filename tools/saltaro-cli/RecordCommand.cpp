// saltaro-cli record --out FILE: one measurement without a window (see RecordRun). Exit 0 when
// the results were saved, 1 on refused options, a missing device or a failed save, 2 after a
// communication failure (the edges taken so far are saved), 130 when Ctrl+C came before the start.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/RecordOptions.h"
#include "tools/saltaro-cli/RecordRun.h"

namespace {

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

const CliCommandRegistration kRecordRegistration{
    CliCommand{"record", RecordOptions::Usage(), RunRecord}};

}  // namespace
