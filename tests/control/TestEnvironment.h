/*
 * Gives each test its own fresh temporary folder as its home by pointing XDG_CONFIG_HOME, HOME,
 * XDG_RUNTIME_DIR and XDG_STATE_HOME into it. The constructor saves each variable's previous
 * value, and the destructor restores it or unsets it and then deletes the folder tree.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A private home for one test: XDG_CONFIG_HOME, HOME, XDG_RUNTIME_DIR and XDG_STATE_HOME point
// into a fresh temporary folder (settings file, virtual ports registry, measurement journal),
// restored and removed afterwards.
class TestEnvironment {
public:
    TestEnvironment() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "saltaro-control-XXXXXX").string();
        // mkdtemp replaces the X characters in pattern's buffer with the real name, so pattern
        // becomes the path; if it fails, the root is empty.
        m_root = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        std::filesystem::create_directories(m_root + "/config");
        std::filesystem::create_directories(m_root + "/runtime");
        Override("XDG_CONFIG_HOME", m_root + "/config", 0);
        Override("HOME", m_root, 1);
        Override("XDG_RUNTIME_DIR", m_root + "/runtime", 2);
        // The state folder itself is not created here; code under test or the test has to create
        // it.
        Override("XDG_STATE_HOME", m_root + "/state", 3);
    }
    ~TestEnvironment() {
        const char* names[] = {"XDG_CONFIG_HOME", "HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"};
        for (int i = 0; i < 4; ++i) {
            if (m_had[i]) {
                ::setenv(names[i], m_saved[i].c_str(), 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
        std::error_code ignored;
        // Uses the error_code overload so that a removal failure in the destructor does not throw.
        std::filesystem::remove_all(m_root, ignored);
    }
    // Copying is deleted because each copy would restore the variables and delete the folder
    // again.
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::string& Root() const { return m_root; }
    std::string SettingsPath() const { return m_root + "/config/Veltrax/Saltaro/Saltaro.ini"; }
    std::string StateFolder() const { return m_root + "/state/Veltrax/Saltaro/"; }
    std::string JournalPath() const { return StateFolder() + "measurement.journal"; }

private:
    // slot indexes m_had and m_saved and must match the order of names in the destructor.
    void Override(const char* name, const std::string& value, int slot) {
        const char* old = std::getenv(name);
        m_had[slot] = old != nullptr;
        m_saved[slot] = old != nullptr ? old : "";
        ::setenv(name, value.c_str(), 1);
    }

    std::string m_root;
    std::string m_saved[4];
    bool m_had[4] = {false, false, false, false};
};
