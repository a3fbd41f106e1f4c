#pragma once

#include <string>

// Whether the result file of a headless measurement can be created, asked before the device is
// configured: a series measured into a path that cannot take it would be lost at the end.
class OutputFileCheck {
public:
    // True when path names an existing writable file, or a file that can be made in an
    // existing writable folder. Otherwise false with a one-line reason.
    static bool CanCreate(const std::string& path, std::string& problem);
};
