#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

// The folder that holds a file, and an fsync of that folder so a finished rename or a new file's
// name survives a crash. Header-only, so measurement/ saves through it without linking platform/.
struct FolderSync {
    // "." for a bare name, "/" for a file in the root.
    static std::string FolderOf(const std::string& path) {
        const std::string::size_type slash = path.rfind('/');
        if (slash == std::string::npos) {
            return ".";
        }
        return slash == 0 ? std::string("/") : path.substr(0, slash);
    }

    // Best effort: a folder that cannot be synced changes nothing for the file itself.
    static void Sync(const std::string& folder) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
};
