#pragma once

#include <cstdint>
#include <string>

// Command-line options of mervaldo-sim; see Usage() for their meaning.
struct SimOptions {
    static constexpr int kNever = -1;
    static constexpr uint32_t kWrapCounterStart = 4294967295u - 1000000u;

    int port = 0;  // 0: the lowest free virtual number
    std::string name;
    uint32_t seed = 1;
    int jumps = 10;
    std::string scriptPath;
    bool fast = false;
    int gapMs = 20;
    std::string logPath;
    uint32_t counterStart = 0;
    uint8_t capture = 1;
    int hangUpAfter = kNever;
    int garbageAfter = kNever;
    int overlongAfter = kNever;
    int timeoutAfter = kNever;
    int overflowAfter = kNever;
    bool splitIdentification = false;
    bool wrongCaseIdentification = false;
    bool silent = false;
    bool startMeasuring = false;
    bool help = false;
    bool version = false;

    // False with a message for an unknown option or a bad value.
    static bool Parse(int argc, char** argv, SimOptions& options, std::string& error);
    static const char* Usage();
};
