#pragma once

#include <unistd.h>

#include <string>
#include <vector>

// In a forked child: runs argv (argv[0] a path) in its place; exit code 127 when it cannot.
[[noreturn]] inline void ExecInChild(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}
