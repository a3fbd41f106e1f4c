#pragma once

#include <string>

// Tells the user that the file system failed under a line being read or written ("Disk full.",
// "Hardware error." ...). The window shows a modal box with an OK button; the command line
// prints to stderr. Called on the thread that uses the text file.
class IFileNotice {
public:
    virtual ~IFileNotice() = default;
    virtual void ShowFileFailure(const std::string& fileName, const std::string& text) = 0;
};
