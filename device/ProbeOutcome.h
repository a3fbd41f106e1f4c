#pragma once

#include <cstdint>
#include <string>

// What one identification of a port met, step by step, for a caller that explains more than
// found or not found (the port check of saltaro-cli).
struct ProbeOutcome {
    enum class Stage { kOpen, kSend, kAnswer, kDone };

    Stage stage = Stage::kOpen;  // the step that failed, or kDone when an answer came
    std::int32_t error = 0;      // that step's code: an errno value when the port did not open
    std::string answer;          // the answer line without CR LF (kDone)
    bool identified = false;     // the answer was the device's identification
};
