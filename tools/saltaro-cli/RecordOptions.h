#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SaltaroSettings;

// The options of "saltaro-cli record". Every measurement option overrides the loaded condition
// for this run only.
struct RecordOptions {
    std::string outPath;
    std::optional<int> port;
    std::optional<std::string> count;
    std::optional<std::string> time;
    std::optional<std::string> subjectNumber;
    std::optional<std::string> subjectName;
    std::optional<std::string> weight;
    std::optional<std::string> trial;

    static const char* Usage();
    // False with a message for an unknown option, a missing value or a missing --out.
    static bool Parse(const std::vector<std::string>& args, RecordOptions& options,
                      std::string& error);

    // Puts the overrides into settings and checks the measurement conditions as the conditions
    // dialog's OK does, in its order and with its messages. False with the first failure.
    bool ApplyTo(SaltaroSettings& settings, std::string& message) const;
};
