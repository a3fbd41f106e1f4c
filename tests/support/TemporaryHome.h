#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A private home for one test: HOME, XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR point
// into a fresh temporary folder, so the settings file, the measurement journal and the virtual
// ports registry of the test (and of the programs it starts) never touch the user's folders, and
// parallel tests never see each other's simulators. Restores the variables and removes the folder
// on destruction.
class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "saltaro-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        m_root = pattern;
        for (const char* folder : {"/home", "/config", "/state", "/runtime"}) {
            std::filesystem::create_directory(m_root + folder);
            std::filesystem::permissions(m_root + folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
        }
        for (std::size_t i = 0; i < kVariableCount; ++i) {
            const char* old = std::getenv(kVariables[i]);
            m_had[i] = old != nullptr;
            m_saved[i] = old != nullptr ? old : "";
        }
        ::setenv("HOME", (m_root + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_root + "/state").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
    }
    ~TemporaryHome() {
        for (std::size_t i = 0; i < kVariableCount; ++i) {
            if (m_had[i]) {
                ::setenv(kVariables[i], m_saved[i].c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    // The temporary folder itself, free for the test's own files.
    const std::string& Root() const { return m_root; }
    std::string ConfigHome() const { return m_root + "/config"; }
    std::string SettingsFolder() const { return ConfigHome() + "/Veltrax/Saltaro/"; }
    std::string SettingsPath() const { return SettingsFolder() + "Saltaro.ini"; }
    std::string StateFolder() const { return m_root + "/state/Veltrax/Saltaro/"; }
    std::string JournalPath() const { return StateFolder() + "measurement.journal"; }
    std::string RuntimeFolder() const { return m_root + "/runtime"; }

private:
    static constexpr std::size_t kVariableCount = 4;
    static constexpr const char* kVariables[kVariableCount] = {"HOME", "XDG_CONFIG_HOME",
                                                               "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};

    std::string m_root;
    std::string m_saved[kVariableCount];
    bool m_had[kVariableCount] = {};
};
