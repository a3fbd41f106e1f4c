// saltaro-cli score FILE...: each result file scored by a rule given on the command line, as a
// block of lines or, with --csv, as one CSV row per file.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/ResultFileText.h"
#include "measurement/TrialScore.h"
#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/CsvText.h"
#include "tools/saltaro-cli/ScoreRuleOptions.h"

namespace {

// Also printed when the arguments fail to parse.
constexpr const char* kUsage =
    "score FILE... [--skip S] [--min-contact SEC] [--min-flight SEC] [--best K] [--csv]   "
    "score trials by a rule";

// The twelve columns must stay in the same order as the twelve fields CsvFields returns.
constexpr const char* kCsvHeader =
    "file,jumps,scored,best_jump,best_rj_index,best_height_cm,best_contact_s,best_k,"
    "mean_best_k_rj_index,fatigue_height_pct,fatigue_rj_index_pct,cv_rj_index_pct";

// Built as a std::string because the shared rule-option lines are spliced into the middle;
// kHelpText keeps the result alive for the registration's pointer.
std::string Help() {
    return std::string(
               "Loads each result file and scores its trial. A jump is scored when its number is\n"
               "greater than S and its contact and flight times are at least the minima; the\n"
               "others keep their rows but do not count. Prints the number of jumps and of scored\n"
               "jumps, the best jump by RJ index (the earlier of equal ones) with its height and\n"
               "contact time, the mean RJ index of the best K scored jumps, the fatigue (with at\n"
               "least 6 scored jumps: the drop from the mean of the first 3 scored jumps to the\n"
               "mean of the last 3, in percent of the first, for height and RJ index; positive\n"
               "is a drop) and the coefficient of variation of the RJ index (population SD /\n"
               "mean x 100). A value that is not defined is shown as \"—\", in CSV as an empty\n"
               "field. Three decimals; height in centimetres.\n"
               "\n"
               "options:\n") +
           ScoreRuleOptions::kHelp +
           "  --csv              UTF-8 CSV with a header line, one row per file\n"
           "\n"
           "exit codes:\n"
           "  0  every file scored\n"
           "  1  wrong arguments (with the usage)\n"
           "  2  the other files were printed, but some did not load (their messages on stderr)\n";
}

struct Options {
    std::vector<std::string> files;
    TrialScoreRule rule;
    bool csv = false;
};

// Each argument is offered first to ScoreRuleOptions::Take, which may consume the next argument as
// its value; only arguments it does not claim are examined here.
bool ParseOptions(const std::vector<std::string>& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        switch (ScoreRuleOptions::Take(args, i, options.rule, "score")) {
            // Take has already moved i onto the value, so the loop's ++i then steps past it.
            case ScoreRuleOptions::Outcome::kTaken:
                continue;
            case ScoreRuleOptions::Outcome::kBad:
                return false;
            case ScoreRuleOptions::Outcome::kNotARuleOption:
                break;
        }
        const std::string& arg = args[i];
        if (arg == "--csv") {
            options.csv = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "saltaro-cli score: unknown option \"%s\"\n", arg.c_str());
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.files.empty()) {
        std::fprintf(stderr, "saltaro-cli score: which result files?\n");
        return false;
    }
    return true;
}

// Used by both outputs: the block passes the dash and the CSV passes an empty field.
std::string Fixed3Or(const std::optional<double>& value, const char* undefined) {
    return value ? ResultFileText::Fixed3(*value) : std::string(undefined);
}

// Heights are multiplied by this display scale so that both outputs show centimetres.
constexpr double kCentimetres = MetricCatalogue::Info(MetricCatalogue::kHeight).displayScale;

// Without a best jump (no scored jump) the four best_* fields are empty, while best_k always shows
// the rule's count.
std::vector<std::string> CsvFields(const std::string& file, const TrialScore& score) {
    const auto best = score.Best();
    return {file,
            std::to_string(score.Jumps()),
            std::to_string(score.ScoredJumps()),
            best ? std::to_string(best->jump) : "",
            best ? ResultFileText::Fixed3(best->rjIndex) : "",
            best ? ResultFileText::Fixed3(best->height * kCentimetres) : "",
            best ? ResultFileText::Fixed3(best->contactTime) : "",
            std::to_string(score.Rule().bestCount),
            Fixed3Or(score.MeanOfBest(), ""),
            Fixed3Or(score.HeightFatigue(), ""),
            Fixed3Or(score.RjIndexFatigue(), ""),
            Fixed3Or(score.RjIndexVariation(), "")};
}

constexpr const char* kDash = "—";

void PrintBlock(const std::string& file, const TrialScore& score) {
    std::printf("%s\n", file.c_str());
    std::printf("  jumps: %u, scored: %u\n", score.Jumps(), score.ScoredJumps());
    if (const auto best = score.Best()) {
        std::printf("  best jump: %u (RJ index %s, height %s cm, contact %s s)\n", best->jump,
                    ResultFileText::Fixed3(best->rjIndex).c_str(),
                    ResultFileText::Fixed3(best->height * kCentimetres).c_str(),
                    ResultFileText::Fixed3(best->contactTime).c_str());
    } else {
        std::printf("  best jump: %s\n", kDash);
    }
    std::printf("  mean RJ index of the best %u: %s\n", score.Rule().bestCount,
                Fixed3Or(score.MeanOfBest(), kDash).c_str());
    // Only defined values get " %" appended; an undefined value is the bare dash.
    const auto percent = [](const std::optional<double>& value) {
        return value ? ResultFileText::Fixed3(*value) + " %" : std::string(kDash);
    };
    std::printf("  fatigue: height %s, RJ index %s\n", percent(score.HeightFatigue()).c_str(),
                percent(score.RjIndexFatigue()).c_str());
    std::printf("  variation of the RJ index: %s\n", percent(score.RjIndexVariation()).c_str());
}

int RunScore(const std::vector<std::string>& args) {
    Options options;
    if (!ParseOptions(args, options)) {
        std::fprintf(stderr, "usage: saltaro-cli %s\n", kUsage);
        return 1;
    }
    if (options.csv) {
        std::printf("%s\n", kCsvHeader);
    }
    // A file that fails to load is reported and skipped, the rest are still printed, and the exit
    // code becomes 2.
    bool allLoaded = true;
    bool first = true;
    for (const std::string& file : options.files) {
        CJumpResultIo record;
        std::int32_t error = 0;
        if (!record.Load(file, error)) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), CJumpResultIo::ErrorText(error).c_str());
            allLoaded = false;
            continue;
        }
        const TrialScore score = TrialScore::Of(record, options.rule);
        if (options.csv) {
            std::printf("%s\n", CsvText::Line(CsvFields(file, score)).c_str());
        } else {
            // A blank line separates blocks; first is cleared only after a printed file, so a
            // failed first file causes no leading blank line.
            std::printf("%s", first ? "" : "\n");
            PrintBlock(file, score);
        }
        first = false;
        // Flushed after each file, so the printed rows appear in order with load errors on the
        // unbuffered stderr.
        std::fflush(stdout);
    }
    return allLoaded ? 0 : 2;
}

// Built during static initialisation and defined before kRegistration in this file, so the pointer
// taken below refers to finished text.
const std::string kHelpText = Help();

const CliCommandRegistration kRegistration({"score", kUsage, RunScore, kHelpText.c_str()});

}  // namespace
