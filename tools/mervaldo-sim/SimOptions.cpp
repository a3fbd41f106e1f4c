/*
 * Parses the simulator's command line through two static tables: flags that take no value, and
 * options whose setter receives the next argument and reports whether it was accepted. Parse
 * resets every field to its default, looks each word up among the flags first and then among the
 * value options, and stops at the first unknown word or missing or rejected value with a message
 * naming the option. Usage returns the help text.
 */
#include "SimOptions.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <map>

namespace {

// Accepts only a whole decimal number within [low, high]: an empty string, a '+', trailing
// characters, a value the type cannot hold or one out of range fail and leave value unchanged.
template <typename Number>
bool ToNumber(const char* text, Number low, Number high, Number& value) {
    const char* end = text + std::strlen(text);
    Number parsed{};
    const auto result = std::from_chars(text, end, parsed);
    if (result.ec != std::errc() || result.ptr != end || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

using ValueSetter = std::function<bool(SimOptions&, const char*)>;
using FlagSetter = std::function<void(SimOptions&)>;

// A pointer to member lets one helper serve every int field; field and bounds are captured by
// value, so each table entry keeps its own.
ValueSetter IntValue(int SimOptions::*field, int low, int high) {
    return [=](SimOptions& o, const char* v) { return ToNumber(v, low, high, o.*field); };
}

// Built once on the first call. --name rejects an empty text, while --script and --log take any
// text unchecked here.
const std::map<std::string, ValueSetter>& ValueOptions() {
    static const std::map<std::string, ValueSetter> options{
        {"--port", IntValue(&SimOptions::port, 1, 255)},
        {"--name", [](SimOptions& o, const char* v) { return (o.name = v), !o.name.empty(); }},
        {"--seed",
         [](SimOptions& o, const char* v) { return ToNumber<uint32_t>(v, 0, ~0u, o.seed); }},
        {"--jumps", IntValue(&SimOptions::jumps, 0, 1000000)},
        {"--script", [](SimOptions& o, const char* v) { return (o.scriptPath = v), true; }},
        {"--gap-ms", IntValue(&SimOptions::gapMs, 1, 60000)},
        {"--log", [](SimOptions& o, const char* v) { return (o.logPath = v), true; }},
        {"--counter-start",
         [](SimOptions& o, const char* v) {
             // ~0u admits the whole 32-bit range. --wrap writes the same field, so of
             // --counter-start and --wrap the later one on the line wins.
             return ToNumber<uint32_t>(v, 0, ~0u, o.counterStart);
         }},
        {"--capture",
         [](SimOptions& o, const char* v) { return ToNumber<uint8_t>(v, 0, 255, o.capture); }},
        {"--hangup-after", IntValue(&SimOptions::hangUpAfter, 0, 1000000)},
        {"--garbage-after", IntValue(&SimOptions::garbageAfter, 0, 1000000)},
        {"--overlong-after", IntValue(&SimOptions::overlongAfter, 0, 1000000)},
        {"--tout-after", IntValue(&SimOptions::timeoutAfter, 0, 1000000)},
        {"--oflw-after", IntValue(&SimOptions::overflowAfter, 0, 1000000)},
    };
    return options;
}

// Flags only set a field, so giving one twice changes nothing more; --help and -h set the same
// field.
const std::map<std::string, FlagSetter>& FlagOptions() {
    static const std::map<std::string, FlagSetter> options{
        {"--fast", [](SimOptions& o) { o.fast = true; }},
        {"--wrap", [](SimOptions& o) { o.counterStart = SimOptions::kWrapCounterStart; }},
        {"--id-split", [](SimOptions& o) { o.splitIdentification = true; }},
        {"--id-wrong-case", [](SimOptions& o) { o.wrongCaseIdentification = true; }},
        {"--silent", [](SimOptions& o) { o.silent = true; }},
        {"--measuring", [](SimOptions& o) { o.startMeasuring = true; }},
        {"--help", [](SimOptions& o) { o.help = true; }},
        {"--version", [](SimOptions& o) { o.version = true; }},
        {"-h", [](SimOptions& o) { o.help = true; }},
    };
    return options;
}

}  // namespace

// The word after a value option is always taken as its value, even when it looks like an option:
// "--name --fast" names the device "--fast" and leaves fast unset. A repeated value option keeps
// its last value, and on failure options keep what the words before the bad one set.
bool SimOptions::Parse(int argc, char** argv, SimOptions& options, std::string& error) {
    options = SimOptions{};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (const auto flag = FlagOptions().find(option); flag != FlagOptions().end()) {
            flag->second(options);
            continue;
        }
        const auto value = ValueOptions().find(option);
        if (value == ValueOptions().end()) {
            error = "unknown option " + option;
            return false;
        }
        // i + 1 >= argc catches a value option given as the last word; the ++i below skips the
        // value just consumed.
        if (i + 1 >= argc || !value->second(options, argv[i + 1])) {
            error = "bad or missing value for " + option;
            return false;
        }
        ++i;
    }
    return true;
}

// One raw string literal, so line breaks, indentation and the quote and $ characters come out
// exactly as written.
const char* SimOptions::Usage() {
    return R"USAGE(Usage: mervaldo-sim [options]

Simulates the Mervaldo timing device on a pseudo-terminal registered as a virtual serial port
(a COM<n> link in $XDG_RUNTIME_DIR/saltaro/ports, or /tmp/saltaro-<uid>/ports). The registration
is removed when the simulator ends (also on SIGINT, SIGTERM and SIGHUP).

Ready line: once registered and ready, exactly one line goes to standard output, flushed:
    COM<n> <slave path>
for example "COM200 /dev/pts/7". Nothing else is written to standard output; diagnostics go to
standard error.

Protocol: "QMID" is answered "MervaldoQm"; "EDGE,...", "MEAS,...", "PREP" and "STAR" with "OK";
anything else with "NG" (every line ends in CR LF). After STAR the simulator sends timed edges
    PUTD,<user>,<capture>,<time>
with user 2 for a take-off and 1 for a landing, user and capture padded to three characters,
time the device's microsecond counter (unsigned 32-bit, wraps). The series starts with a
take-off, then the lead landing, then take-off and landing of every jump. PREP stops it.

Port and name:
  --port N             register as COM<N> (200 to 255); default: the lowest free number
  --name TEXT          friendly name; default "Veltrax USB UART (COM<n>)"
Jumps:
  --seed N             seed of the athlete model (default 1)
  --jumps N            jumps per measurement from the model (default 10; 0: until PREP)
  --script FILE        play the jumps of FILE instead of the model. Format, one item a line,
                       '#' starts a comment:
                         start <us>           first take-off, us after STAR (default 500000)
                         lead <us>            lead flight to the first landing (default 400000)
                         <contact> <flight>   one jump: contact and flight time in us
  --capture N          capture number reported with each edge (default 1)
  --counter-start N    counter value at start-up (default 0)
  --wrap               start the counter 1 s before it wraps past 2^32
Timing:
  (default)            real time: edges at their times after STAR; the counter follows the clock
  --fast               edges --gap-ms apart; the counter then is exact and repeatable: at the
                       first STAR it is --counter-start, at a later STAR the last edge's time,
                       and every edge is that value plus its offset (mod 2^32)
  --gap-ms N           pause between edges with --fast (default 20)
  --log FILE           append every edge line sent (without CR LF) to FILE, flushed per line
Faults (N counts the edges sent since start-up; each fault happens once):
  --hangup-after N     after N edges close the line (the port's users see a hang-up) and end
  --garbage-after N    after N edges send the line "#GARBAGE#"
  --overlong-after N   after N edges send 100 bytes "XXX..." whose CR LF comes only after them
  --tout-after N       after N edges send "TOUT"
  --oflw-after N       after N edges send "OFLW"
  --id-split           answer QMID in two parts, "Merv" and 500 ms later "aldoQm"
  --id-wrong-case      answer QMID with "MERVALDOQM"
  --silent             answer nothing at all
  --measuring          start as a device left measuring by a program that ended without
                       stopping it: the series plays from start-up, as after a STAR, until PREP
  --help, -h           this text
  --version            the version

Exit codes:
  0  ended by SIGINT, SIGTERM or SIGHUP, or after --hangup-after (also --help, --version)
  1  the pseudo-terminal or the registration could not be made
  2  a bad option or an unreadable --script file
)USAGE";
}
