#pragma once

#include <string>
#include <string_view>

// Puts a whole file under a name so that the name never shows a partial file: the bytes go to
// a temporary file beside it, which is synced and then renamed over the name. Any failure on the
// way leaves the previous file of that name untouched and removes the temporary file. A symbolic
// link is followed (the file it points to is replaced, the link stays); a device or a FIFO has
// nothing to replace and is written in place.
class ReplacingFileWriter {
public:
    enum class Step {
        kNone,    // written
        kCreate,  // the temporary file (or the device) could not be opened
        kWrite,   // writing, syncing, closing or renaming failed
    };

    struct Result {
        Step failedStep = Step::kNone;
        int systemError = 0;  // errno of the failure, 0 when written
        bool Written() const { return failedStep == Step::kNone; }
    };

    static Result Write(const std::string& path, std::string_view bytes);
};
