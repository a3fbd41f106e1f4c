// saltaro-cli history DIR [--subject N] [--csv] [--verbose] [rule options]: one row per result
// file of a folder, in start-time order, with each metric's mean and best jump and the trial's
// score; files that do not load are listed after the rows with the loader's message, then the
// entries not read as result files.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/MetricCatalogue.h"
#include "measurement/ResultFileText.h"
#include "measurement/TrialHistory.h"
#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/CsvText.h"
#include "tools/saltaro-cli/ScoreRuleOptions.h"
#include "tools/saltaro-cli/TerminalSafeText.h"
#include "tools/saltaro-cli/TerminalTextWidth.h"

namespace {

// The usage line shown in the command list and above the help text; it is also printed when no
// folder is given.
constexpr const char* kUsage =
    "history DIR [--subject N] [--csv] [--verbose] [--skip S] [--min-contact SEC] "
    "[--min-flight SEC] [--best K]   trials of a folder of result files, oldest first";

// Built once at static initialisation into kHelpText, because the registration keeps only a
// pointer to its characters. The score-rule options' own help is spliced in between this command's
// options and its exit codes.
std::string Help() {
    return std::string(
               "Reads every result file (*.csv) directly in DIR, not in its sub-folders, and "
               "prints one row\n"
               "per trial in start-time order: start time, subject number and name, trial number, "
               "number\n"
               "of jumps, and for each metric the mean and the best jump (the highest; the lowest "
               "for the\n"
               "contact time and the ratio), then the score by the rule the options give (as\n"
               "\"saltaro-cli score\" computes it): the best scored jump's RJ index and the mean "
               "RJ index\n"
               "of the best K scored jumps, empty when not defined. The ratio is in percent, the "
               "height in\n"
               "centimetres. Means and bests are those the file's statistics block writes; a file "
               "whose\n"
               "written values do not fit its landing and take-off times (edited by hand) is "
               "computed from\n"
               "the times instead and listed after the rows with the value that did not fit. Files "
               "that do\n"
               "not load are listed after the rows with the loader's message. Both lists cover "
               "every file,\n"
               "whatever --subject asks for. An entry named *.csv that is not read (a folder) is "
               "named\n"
               "after them too. A trial without a jump has empty means and bests. "
               "Two-digit\n"
               "years 69-99 are read as 1969-1999, 00-68 as 2000-2068.\n"
               "\n"
               "options:\n"
               "  --subject N        only the trials of subject number N\n"
               "  --csv              UTF-8 CSV with a header line on stdout; the two lists go to "
               "stderr\n"
               "  --verbose          also name every other entry of DIR that was not read as a "
               "result file\n") +
           ScoreRuleOptions::kHelp +
           "\n"
           "exit codes:\n"
           "  0  every file loaded (trials computed from their times included)\n"
           "  1  wrong arguments, or DIR cannot be read\n"
           "  2  the rows were printed, but some files did not load (listed)\n";
}

// Filled by ParseOptions. subject matters only when bySubject is set, so subject 0 can still be
// asked for.
struct Options {
    std::string folder;
    bool csv = false;
    bool verbose = false;
    bool bySubject = false;
    std::int32_t subject = 0;
    TrialScoreRule rule;
};

// Base ten; the whole text must be consumed and the value must fit 32 bits. "12" passes, while
// "12a", "" and "99999999999" fail. errno is cleared first because strtol sets ERANGE only on
// overflow and never clears it.
bool ParseSubject(const std::string& text, std::int32_t& subject) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    subject = static_cast<std::int32_t>(value);
    return true;
}

bool ParseOptions(const std::vector<std::string>& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Each position is offered to the score-rule options first: kTaken means they used it, and
        // kBad ends parsing with failure.
        const ScoreRuleOptions::Outcome rule =
            ScoreRuleOptions::Take(args, i, options.rule, "history");
        if (rule == ScoreRuleOptions::Outcome::kBad) {
            return false;
        }
        if (rule == ScoreRuleOptions::Outcome::kTaken) {
            continue;
        }
        const std::string& arg = args[i];
        if (arg == "--csv") {
            options.csv = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--subject") {
            // The number is the next argument and is consumed with the option; a missing value or
            // one that is not a number fails without setting bySubject.
            if (i + 1 == args.size() || !ParseSubject(args[i + 1], options.subject)) {
                std::fprintf(stderr, "saltaro-cli history: --subject needs a subject number\n");
                return false;
            }
            options.bySubject = true;
            ++i;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "saltaro-cli history: unknown option \"%s\"\n", arg.c_str());
            return false;
        } else if (options.folder.empty()) {
            options.folder = arg;
        } else {
            std::fprintf(stderr, "saltaro-cli history: only one folder, please\n");
            return false;
        }
    }
    if (options.folder.empty()) {
        std::fprintf(stderr, "usage: saltaro-cli %s\n", kUsage);
        return false;
    }
    return true;
}

// The start time, subject number, name, trial number and jump count come before the metric pairs;
// PrintTable's column arithmetic relies on this count.
constexpr std::size_t kLeadingColumns = 5;

// The cells of one trial; a trial without a jump has no means and bests.
std::vector<std::string> Cells(const TrialSummary& trial) {
    std::vector<std::string> cells;
    // Five leading cells, a mean and a best per metric, then the two score cells. With, say, 4
    // metrics that makes 5 + 8 + 2 = 15 cells.
    cells.reserve(kLeadingColumns + 2 * MetricCatalogue::kMetricCount + 2);
    cells.insert(cells.end(), {trial.StartTimeText(), std::to_string(trial.subjectNumber),
                               trial.subjectName, std::to_string(trial.trialNumber),
                               std::to_string(trial.jumpCount)});
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        cells.push_back(trial.jumpCount == 0 ? std::string()
                                             : ResultFileText::Fixed3(trial.mean[i]));
        cells.push_back(trial.jumpCount == 0 ? std::string()
                                             : ResultFileText::Fixed3(trial.best[i]));
    }
    // An empty score gives an empty cell; a present one is printed with three decimals.
    for (const auto& score : {trial.scoreBestRjIndex, trial.scoreMeanOfBest}) {
        cells.push_back(score ? ResultFileText::Fixed3(*score) : std::string());
    }
    return cells;
}

std::string MetricHeading(std::size_t metric) {
    const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(metric);
    // " m/s" -> "(m/s)"
    return std::string(info.cliName) + " (" + std::string(info.cliUnit).substr(1) + ")";
}

// Pads by terminal columns rather than bytes, so wide characters line up. For example, width 6 and
// a text 4 columns wide gives two spaces, placed before the text when right-aligned. A text wider
// than the width gets no padding.
std::string Padded(const std::string& text, std::size_t width, bool right) {
    const std::size_t used = TerminalTextWidth::Of(text);
    const std::string pad(width > used ? width - used : 0, ' ');
    return right ? pad + text : text + pad;
}

std::string ScoreHeading() {
    return "score RJ index (m/s)";
}

std::string BestKHeading(std::uint32_t bestCount) {
    return "best " + std::to_string(bestCount);
}

// Two heading lines (the metric names span their mean and best columns, the score's its best
// jump and mean of the best k), then the rows.
void PrintTable(const std::vector<TrialSummary>& trials, std::uint32_t bestCount) {
    // The second heading line. Every metric gets a mean/best pair and the score gets best/best K,
    // so its column count matches the cells Cells returns.
    std::vector<std::string> heading{"start time", "subject", "name", "trial", "jumps"};
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        heading.insert(heading.end(), {"mean", "best"});
    }
    heading.insert(heading.end(), {"best", BestKHeading(bestCount)});
    // Cells are escaped only when ToTerminal is true, and before widths are measured, so the
    // escaped form is what gets padded.
    const TerminalSafeText safe(stdout);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(trials.size());
    for (const TrialSummary& trial : trials) {
        rows.push_back(Cells(trial));
        if (safe.ToTerminal()) {
            for (std::string& cell : rows.back()) {
                cell = TerminalSafeText::Escaped(cell);
            }
        }
    }
    // Each column is as wide as its widest heading or cell, in terminal columns.
    std::vector<std::size_t> widths(heading.size());
    for (std::size_t c = 0; c < heading.size(); ++c) {
        widths[c] = TerminalTextWidth::Of(heading[c]);
        for (const auto& row : rows) {
            widths[c] = std::max(widths[c], TerminalTextWidth::Of(row[c]));
        }
    }
    // A group's name must fit over its two columns, which are made equally wide.
    const auto groupName = [](std::size_t group) {
        return group < MetricCatalogue::kMetricCount ? MetricHeading(group) : ScoreHeading();
    };
    // The loop runs one past the metrics so that the last pair, the score's, is widened too.
    for (std::size_t i = 0; i <= MetricCatalogue::kMetricCount; ++i) {
        std::size_t& mean = widths[kLeadingColumns + 2 * i];
        std::size_t& best = widths[kLeadingColumns + 2 * i + 1];
        // A group name spans both columns plus the two-space gap, so each column needs half of
        // (length - 2), rounded up. For example, "score RJ index (m/s)" has 20 characters, giving
        // (20 - 2 + 1) / 2 = 9, and 9 + 2 + 9 = 20 fits exactly.
        const std::size_t half = (groupName(i).size() - 2 + 1) / 2;
        mean = best = std::max({mean, best, half});
    }
    std::string groups;
    // The leading columns have no group name, so the first heading line gets blanks as wide as
    // each column plus its two-space gap.
    for (std::size_t c = 0; c < kLeadingColumns; ++c) {
        groups += std::string(widths[c] + 2, ' ');
    }
    for (std::size_t i = 0; i <= MetricCatalogue::kMetricCount; ++i) {
        const std::size_t span =
            widths[kLeadingColumns + 2 * i] + 2 + widths[kLeadingColumns + 2 * i + 1];
        // Each group name is right-aligned over its two columns and the gap between them.
        groups += Padded(groupName(i), span, true) + "  ";
    }
    // Trailing blanks are trimmed so the line ends at its last visible character.
    while (!groups.empty() && groups.back() == ' ') {
        groups.pop_back();
    }
    std::printf("%s\n", groups.c_str());
    const auto printRow = [&widths](const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Texts to the left, numbers to the right.
            const bool right = c != 0 && c != 2;
            line += Padded(cells[c], widths[c], right);
            line += c + 1 < cells.size() ? "  " : "";
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        std::printf("%s\n", line.c_str());
    };
    printRow(heading);
    for (const auto& row : rows) {
        printRow(row);
    }
}

// Index of the subject name in Cells' order; it is the only cell that goes through KeptAsText.
constexpr std::size_t kNameColumn = 2;

void PrintCsv(const std::vector<TrialSummary>& trials, std::uint32_t bestCount) {
    // Unlike the table, the CSV has a single header line, and every column title carries the
    // metric name, mean or best, and the unit.
    std::string header = "start time,subject number,subject name,trial number,jumps";
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(i);
        const std::string unit = std::string(info.cliUnit).substr(1);
        header += std::string(",") + info.cliName + " mean (" + unit + ")";
        header += std::string(",") + info.cliName + " best (" + unit + ")";
    }
    header += ",score best RJ index (m/s),score mean of best " + std::to_string(bestCount) +
              " RJ index (m/s)";
    std::printf("%s\n", header.c_str());
    const TerminalSafeText safe(stdout);
    for (const TrialSummary& trial : trials) {
        std::vector<std::string> cells = Cells(trial);
        // Only the name gets the prefix, so a spreadsheet does not run it as a formula while the
        // number cells stay numbers.
        cells[kNameColumn] = CsvText::KeptAsText(cells[kNameColumn]);
        std::printf("%s\n", safe.Shown(CsvText::Line(cells)).c_str());
    }
}

// Prints nothing for an empty list. Otherwise it prints a count line with singular or plural
// wording, then one indented line per file with the loader's message.
void PrintFailures(const std::vector<TrialReadFailure>& failures, std::FILE* out) {
    if (failures.empty()) {
        return;
    }
    std::fprintf(out, "\n%zu %s not loaded:\n", failures.size(),
                 failures.size() == 1 ? "file was" : "files were");
    const TerminalSafeText safe(out);
    for (const TrialReadFailure& failure : failures) {
        std::fprintf(out, "  %s: %s\n", safe.Shown(failure.fileName).c_str(),
                     safe.Shown(failure.message).c_str());
    }
}

void PrintNotices(const std::vector<TrialSummary>& trials, std::FILE* out) {
    if (trials.empty()) {
        return;
    }
    std::fprintf(out, "\n%zu %s computed from the times, the written values do not fit them:\n",
                 trials.size(), trials.size() == 1 ? "trial was" : "trials were");
    const TerminalSafeText safe(out);
    for (const TrialSummary& trial : trials) {
        std::fprintf(out, "  %s: %s\n", safe.Shown(trial.fileName).c_str(),
                     safe.Shown(trial.notice).c_str());
    }
}

// Compares the last four characters case-insensitively, so "A.CSV" counts, while "csv" alone,
// being shorter than ".csv", does not.
bool NamedAsResultFile(const std::string& name) {
    constexpr std::string_view kExtension = ".csv";
    if (name.size() < kExtension.size()) {
        return false;
    }
    std::string tail = name.substr(name.size() - kExtension.size());
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == kExtension;
}

// Entries named like a result file are always named; the others only when asked for.
void PrintSkipped(const std::vector<TrialHistory::SkippedEntry>& skipped, bool verbose,
                  std::FILE* out) {
    // Pointers into skipped, used only while skipped is alive within this call.
    std::vector<const TrialHistory::SkippedEntry*> shown;
    for (const TrialHistory::SkippedEntry& entry : skipped) {
        if (verbose || NamedAsResultFile(entry.fileName)) {
            shown.push_back(&entry);
        }
    }
    if (shown.empty()) {
        return;
    }
    std::fprintf(out, "\n%zu %s not read as result files:\n", shown.size(),
                 shown.size() == 1 ? "entry was" : "entries were");
    const TerminalSafeText safe(out);
    for (const TrialHistory::SkippedEntry* entry : shown) {
        std::fprintf(out, "  %s: %s\n", safe.Shown(entry->fileName).c_str(),
                     entry->folder ? "a folder (sub-folders are not read)" : "not named *.csv");
    }
}

int RunHistory(const std::vector<std::string>& args) {
    Options options;
    if (!ParseOptions(args, options)) {
        return 1;
    }
    // The score rule is handed to the history before reading, so the summaries' scores follow the
    // options' rule.
    TrialHistory history(options.rule);
    std::string errorText;
    if (!history.ReadFolder(options.folder, errorText)) {
        std::fprintf(stderr, "saltaro-cli history: cannot read the folder %s\n", errorText.c_str());
        return 1;
    }
    // Filled only for --subject. trials then refers either to it or to the history's own list, so
    // no copy is made otherwise.
    std::vector<TrialSummary> ofSubject;
    if (options.bySubject) {
        ofSubject = history.TrialsOfSubject(options.subject);
    }
    const std::vector<TrialSummary>& trials = options.bySubject ? ofSubject : history.Trials();
    if (options.csv) {
        PrintCsv(trials, options.rule.bestCount);
    } else {
        PrintTable(trials, options.rule.bestCount);
    }
    // Stdout is flushed before the lists, which go to stderr with --csv, so the rows come out
    // before them when both streams share a terminal.
    std::fflush(stdout);
    // Notices, failures and skipped entries come from the whole history, not from the --subject
    // selection.
    PrintNotices(history.TrialsWithNotice(), options.csv ? stderr : stdout);
    PrintFailures(history.Failures(), options.csv ? stderr : stdout);
    PrintSkipped(history.Skipped(), options.verbose, options.csv ? stderr : stdout);
    // Trials computed from their times only add notices; only load failures change the exit code,
    // to 2.
    return history.Failures().empty() ? 0 : 2;
}

// Defined before kRegistration in the same file, so it is built first, and the help pointer the
// registration keeps refers to its buffer for the rest of the program.
const std::string kHelpText = Help();

const CliCommandRegistration kRegistration({"history", kUsage, RunHistory, kHelpText.c_str()});

}  // namespace
