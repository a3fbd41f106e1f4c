#pragma once

#include <cstdint>
#include <string>

// What a subject's number, name and weight may be, wherever they are entered (the conditions
// dialog, a roster file). Each check answers the empty text when the value is good, else the
// message that says what is wrong.
class SubjectFields {
public:
    static constexpr int32_t kLowestNumber = 1;

    static std::string CheckNumber(int64_t number);
    // Not empty, writable in CP932 (the settings and result files), no line break.
    static std::string CheckName(const std::string& name);
    // Above zero and a finite float.
    static std::string CheckWeight(double weight);
};
