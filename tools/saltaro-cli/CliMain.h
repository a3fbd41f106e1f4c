#pragma once

#include <cstdio>
#include <string>
#include <vector>

// saltaro-cli's top level: the command name and its arguments (argv without the program).
// Prints the usage, the version or a command's help, or runs the command; its exit code.
int CliMain(const std::vector<std::string>& args);

// "usage: saltaro-cli <command> ..." with every registered command's usage line, in name order.
void PrintCliUsage(std::FILE* out);
