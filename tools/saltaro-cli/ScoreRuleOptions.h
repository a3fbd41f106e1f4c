#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "measurement/TrialScoreRule.h"

// The options of the scoring rule, shared by the commands that score trials:
// --skip S, --min-contact SEC, --min-flight SEC, --best K.
namespace ScoreRuleOptions {

enum class Outcome { kNotARuleOption, kTaken, kBad };

// Looks at args[i]; a rule option takes its value from args[i + 1] and moves i onto it. A bad
// value is reported on stderr under the command's name.
Outcome Take(const std::vector<std::string>& args, std::size_t& i, TrialScoreRule& rule,
             const char* command);

// The help lines of the four options, with their defaults.
extern const char* const kHelp;

}  // namespace ScoreRuleOptions
