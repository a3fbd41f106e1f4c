/*
 * Parses the options, answers --help and --version, loads the jump script if one is named, then
 * returns the simulator's exit code; bad options or an unloadable script give exit code 2.
 */
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "DeviceSimulator.h"
#include "JumpSeries.h"
#include "SaltaroVersion.h"
#include "SimOptions.h"

int main(int argc, char** argv) {
    // With SIGPIPE ignored, a write to a closed pipe fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    SimOptions options;
    std::string error;
    if (!SimOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "mervaldo-sim: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(SimOptions::Usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("mervaldo-sim %s\n", SALTARO_VERSION);
        return 0;
    }
    std::optional<JumpSeries> script;
    if (!options.scriptPath.empty()) {
        script.emplace();
        if (!JumpSeries::LoadScript(options.scriptPath, *script, error)) {
            std::fprintf(stderr, "mervaldo-sim: %s\n", error.c_str());
            return 2;
        }
    }
    return DeviceSimulator(options, std::move(script)).Run();
}
