/*
 * Keeps the process-wide list of registered subcommands and dispatches saltaro-cli's arguments to
 * it. Top-level help and version are handled first. Then the first argument is matched by exact
 * name against the registry, and the remaining arguments go either to that command's run function
 * or to its help when they ask for it. The usage listing sorts a copy, so the order in which files
 * registered does not show.
 */
#include "tools/saltaro-cli/CliMain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "SaltaroVersion.h"
#include "tools/saltaro-cli/CliCommand.h"

std::vector<CliCommand>& CliCommands() {
    // It is a function-local static, so it exists before any file's static CliCommandRegistration
    // pushes into it, whatever order the files are initialised in.
    static std::vector<CliCommand> commands;
    return commands;
}

void PrintCliUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: saltaro-cli <command> [arguments]\n"
                 "       saltaro-cli <command> --help\n"
                 "       saltaro-cli --version\n\ncommands:\n");
    auto commands = CliCommands();
    std::sort(commands.begin(), commands.end(), [](const CliCommand& a, const CliCommand& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    for (const CliCommand& command : commands) {
        std::fprintf(out, "  %s\n", command.usage);
    }
    std::fprintf(out,
                 "\nexit codes: 0 done; 1 refused or failed; each command's --help lists its "
                 "own.\n"
                 "--lang ja|en chooses the language of the messages (default: the locale).\n");
}

namespace {

bool AsksForHelp(const std::vector<std::string>& args) {
    // "--help" counts wherever it appears among the command's arguments, but "-h" counts only as
    // the first.
    return std::find(args.begin(), args.end(), "--help") != args.end() ||
           (!args.empty() && args.front() == "-h");
}

void PrintCommandHelp(const CliCommand& command) {
    std::printf("usage: saltaro-cli %s\n", command.usage);
    if (command.help != nullptr) {
        std::printf("\n%s", command.help);
    }
}

}  // namespace

int CliMain(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintCliUsage(stderr);
        return 1;
    }
    const std::string& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        PrintCliUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("saltaro-cli %s\n", SALTARO_VERSION);
        return 0;
    }
    for (const CliCommand& command : CliCommands()) {
        if (name == command.name) {
            const std::vector<std::string> commandArgs(args.begin() + 1, args.end());
            if (AsksForHelp(commandArgs)) {
                PrintCommandHelp(command);
                return 0;
            }
            return command.run(commandArgs);
        }
    }
    std::fprintf(stderr, "saltaro-cli: unknown command \"%s\"\n", name.c_str());
    PrintCliUsage(stderr);
    return 1;
}
