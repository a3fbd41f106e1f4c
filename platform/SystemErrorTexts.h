#pragma once

#include <string>

// The causes the system reports (errno) in the interface's language (Japanese unless the catalogue
// says otherwise): one table of the ones a user meets with files, folders and ports; any other
// falls back to the system's own words.
class SystemErrorTexts {
public:
    static std::string Japanese(int errorNumber);
};
