/*
 * Parses the four scoring-rule options shared by the commands that score trials. Take recognises
 * an option at args[i], parses args[i + 1] into the matching TrialScoreRule field, and advances i
 * so that the caller's loop steps past the value. Counts go through ParseCount and seconds through
 * ParseSeconds; both accept only a whole string that starts with a digit (or, for seconds, a dot)
 * and lies within its range.
 */
#include "tools/saltaro-cli/ScoreRuleOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ScoreRuleOptions {

const char* const kHelp =
    "  --skip S           leave out the first S jumps (default 0)\n"
    "  --min-contact SEC  a jump counts only with a contact of at least SEC (default 0.050)\n"
    "  --min-flight SEC   and a flight of at least SEC (default 0.100)\n"
    "  --best K           the mean of the best K jumps by RJ index (default 5)\n";

namespace {

bool ParseCount(const std::string& text, std::uint32_t lowest, std::uint32_t highest,
                std::uint32_t& count) {
    // Checking the first character rejects signs and leading spaces that strtoull would accept;
    // for example, "-1" would otherwise wrap to a huge value.
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // end must reach the terminator, so "5x" fails; errno catches values too large for unsigned
    // long long.
    if (*end != '\0' || errno != 0 || value < lowest || value > highest) {
        return false;
    }
    count = static_cast<std::uint32_t>(value);
    return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
    // A leading dot is allowed, so ".05" parses as 0.05; a sign or a leading space is not.
    if (text.empty() || (text[0] != '.' && (text[0] < '0' || text[0] > '9'))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(value) || value < 0.0 ||
        value > TrialScoreRule::kLongestMinimum) {
        return false;
    }
    seconds = value;
    return true;
}

}  // namespace

Outcome Take(const std::vector<std::string>& args, std::size_t& i, TrialScoreRule& rule,
             const char* command) {
    const std::string& option = args[i];
    const bool isRuleOption = option == "--skip" || option == "--min-contact" ||
                              option == "--min-flight" || option == "--best";
    if (!isRuleOption) {
        return Outcome::kNotARuleOption;
    }
    // A missing value becomes an empty string, which every parser rejects, so a trailing option
    // reports what it needs.
    const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
    bool ok = false;
    const char* needs = "";
    if (option == "--skip") {
        // ParseCount writes the rule field only on success, so a rejected value leaves the earlier
        // setting in place.
        ok = ParseCount(value, 0, TrialScoreRule::kMostSkippedJumps, rule.skippedJumps);
        needs = "a number of jumps from 0 to 1000";
    } else if (option == "--best") {
        ok = ParseCount(value, 1, TrialScoreRule::kMostBestCount, rule.bestCount);
        needs = "a number of jumps from 1 to 1000";
    } else {
        ok = ParseSeconds(value,
                          option == "--min-contact" ? rule.minimumContact : rule.minimumFlight);
        needs = "seconds from 0 to 10";
    }
    // On failure i is not moved, and the caller stops parsing.
    if (!ok || i + 1 >= args.size()) {
        std::fprintf(stderr, "saltaro-cli %s: %s needs %s\n", command, option.c_str(), needs);
        return Outcome::kBad;
    }
    ++i;
    return Outcome::kTaken;
}

}  // namespace ScoreRuleOptions
