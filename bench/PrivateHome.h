#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A bench run directly (not through bench/run) gets its own home, so that the virtual ports, the
// settings and the measurement journal it makes never land in the user's folders, where the
// program would offer to recover the bench's jumps. Removed again at the end of the run.
class PrivateHome {
public:
    PrivateHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "saltaro-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return;  // the bench then runs in the environment it was given
        }
        m_root = pattern;
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME"}) {
            const std::string path = m_root + "/" + name;
            std::filesystem::create_directories(path);
            ::setenv(name, path.c_str(), 1);
        }
    }
    ~PrivateHome() {
        std::error_code ignored;
        if (!m_root.empty()) {
            std::filesystem::remove_all(m_root, ignored);
        }
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    std::string m_root;
};
