// --help and --version of the command-line programs: usage, options and exit codes for every
// saltaro-cli subcommand and the simulator, and the project's version.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "SaltaroVersion.h"

namespace {

// Holds a command's stdout and its exit code, which is -1 when the command did not exit normally.
struct Printed {
    int exitCode = -1;
    std::string output;
};

// Runs through the shell with stderr discarded, so output holds stdout alone. If popen fails, the
// result keeps exitCode -1 and empty output.
Printed RunCommand(const std::string& command) {
    Printed printed;
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return printed;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        printed.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // A command ended by a signal reports -1 instead of a status.
    printed.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return printed;
}

}  // namespace

TEST(CommandLineManners, EverySubcommandExplainsItselfWithItsExitCodes) {
    struct Case {
        const char* arguments;
        const char* usage;
        const char* firstExitCode;
    };
    // Each case needs the usage line at the start, an "exit codes:" heading, and one given line
    // from that list. The "record --out x.csv --help" case shows that help is printed and exits 0
    // even after a valid option.
    const Case cases[] = {
        {"record --help", "usage: saltaro-cli record --out FILE", "  0    the full series"},
        {"record -h", "usage: saltaro-cli record --out FILE", "  3    the device ended"},
        {"record --out x.csv --help", "usage: saltaro-cli record", "  130  Ctrl+C"},
        {"settings --help", "usage: saltaro-cli settings [--write]", "  0  printed"},
        {"recalc --help", "usage: saltaro-cli recalc [--keep-written] IN OUT",
         "  0  OUT written"},
        {"ports --help", "usage: saltaro-cli ports [--probe]", "  0  listed"},
        {"score --help", "usage: saltaro-cli score FILE...", "  0  every file scored"},
        {"recover --help", "usage: saltaro-cli recover --out FILE", "  0  FILE was written"},
        {"history --help", "usage: saltaro-cli history DIR", "  2  the rows were printed"},
    };
    for (const Case& c : cases) {
        const Printed printed = RunCommand(std::string(SALTARO_CLI_PATH) + " " + c.arguments);
        EXPECT_EQ(printed.exitCode, 0) << c.arguments;
        // starts_with requires the usage text to begin stdout, so help must go to stdout rather
        // than stderr, which RunCommand discards.
        EXPECT_TRUE(printed.output.starts_with(c.usage)) << c.arguments << ":\n" << printed.output;
        EXPECT_NE(printed.output.find("exit codes:\n"), std::string::npos) << c.arguments;
        EXPECT_NE(printed.output.find(c.firstExitCode), std::string::npos) << c.arguments;
    }
    // The top-level help must list every subcommand on a line beginning with a newline and two
    // spaces.
    const Printed overview = RunCommand(std::string(SALTARO_CLI_PATH) + " --help");
    EXPECT_EQ(overview.exitCode, 0);
    for (const char* command :
         {"history", "ports", "recalc", "record", "recover", "score", "settings"}) {
        EXPECT_NE(overview.output.find(std::string("\n  ") + command), std::string::npos)
            << command;
    }
}

TEST(CommandLineManners, VersionsAreTheProjectVersion) {
    const std::pair<std::string, std::string> programs[] = {
        {SALTARO_CLI_PATH, "saltaro-cli"},
        {MERVALDO_SIM_PATH, "mervaldo-sim"},
    };
    for (const auto& [path, name] : programs) {
        const Printed printed = RunCommand(path + " --version");
        EXPECT_EQ(printed.exitCode, 0) << name;
        // The whole stdout must be exactly the program name, a space, the project version and one
        // newline.
        EXPECT_EQ(printed.output, name + " " + SALTARO_VERSION + "\n");
    }
}

TEST(CommandLineManners, SimulatorHelpListsItsFaultsAndExitCodes) {
    const Printed printed = RunCommand(std::string(MERVALDO_SIM_PATH) + " --help");
    EXPECT_EQ(printed.exitCode, 0);
    for (const char* part : {"Usage: mervaldo-sim [options]", "--silent", "--id-wrong-case",
                             "Exit codes:", "  2  a bad option"}) {
        EXPECT_NE(printed.output.find(part), std::string::npos) << part;
    }
    // Bad options exit differently: 2 for the simulator and 1 for a saltaro-cli subcommand.
    EXPECT_EQ(RunCommand(std::string(MERVALDO_SIM_PATH) + " --no-such-option").exitCode, 2);
    EXPECT_EQ(RunCommand(std::string(SALTARO_CLI_PATH) + " ports --no-such-option").exitCode, 1);
}
