#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The result file lines a jump series must produce, computed here from the contact and flight
// times alone, independently of the program's record and writer.
struct ScriptedJump {
    uint32_t contactUs;
    uint32_t flightUs;
};

struct ScriptedSeries {
    uint32_t startUs;  // first take-off after STAR (the device counter starts at 0 there)
    uint32_t leadUs;   // flight to the first landing
    std::vector<ScriptedJump> jumps;

    // The simulator's script text.
    std::string ScriptText() const;
};

class ExpectedResultFile {
public:
    // Lines 3 to 6 (subject) and 8 onwards; line 2 holds the wall-clock start and is not
    // predictable, lines 1 and 7 are fixed. Index i holds line i + 1; line 2 is empty here.
    static std::vector<std::string> Lines(const ScriptedSeries& series, int subjectNumber,
                                          const std::string& name, float weight, int trial);
};
