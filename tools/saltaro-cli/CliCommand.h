#pragma once

#include <string>
#include <vector>

// A subcommand of saltaro-cli. Each subcommand's file registers itself with a static
// CliCommandRegistration, so adding one touches no other file.
struct CliCommand {
    const char* name;
    const char* usage;                                 // one line, shown by "saltaro-cli --help"
    int (*run)(const std::vector<std::string>& args);  // args after the subcommand name
    // What "saltaro-cli <name> --help" adds below the usage line: what the command does, its
    // options and its exit codes.
    const char* help = nullptr;
};

std::vector<CliCommand>& CliCommands();

struct CliCommandRegistration {
    explicit CliCommandRegistration(const CliCommand& command) { CliCommands().push_back(command); }
};
