/*
 * Implements the test helpers: a per-test configuration home that redirects XDG_CONFIG_HOME and
 * HOME and later undoes it, and a document shell that records what it is shown and answers as
 * configured. It also provides byte helpers that build and read CP932 settings files with CR LF
 * line ends.
 */
#include "tests/app/SettingsTestSupport.h"

#include <iconv.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempConfigHome::TempConfigHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "saltaro-settings-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_root = pattern;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Whether each variable was set is kept apart from its text, so the destructor can unset an
    // absent variable instead of setting it empty.
    m_hadXdg = xdg != nullptr;
    m_hadHome = home != nullptr;
    m_savedXdg = xdg != nullptr ? xdg : "";
    m_savedHome = home != nullptr ? home : "";
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    setenv("HOME", (m_root + "/home").c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
    if (m_hadXdg) {
        setenv("XDG_CONFIG_HOME", m_savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    if (m_hadHome) {
        setenv("HOME", m_savedHome.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void FakeDocumentShell::ShowMessage(const std::string& text, Icon icon) {
    messages.push_back({text, icon});
}

bool FakeDocumentShell::AskYesNo(const std::string& text) {
    questions.push_back(text);
    return answerYes;
}

bool FakeDocumentShell::ChooseFile(const FileDialogRequest& request, std::string& path) {
    fileRequests.push_back(request);
    // On a cancel, the caller's path is left untouched.
    if (!chooseFile) {
        return false;
    }
    path = chosenPath;
    return true;
}

std::string ToCp932(const std::string& utf8) {
    iconv_t handle = iconv_open("CP932", "UTF-8");
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv_open CP932 failed");
    }
    // iconv advances non-const pointers, so the input is copied. outLeft then tells how much of
    // the oversized output went unused, and the resize trims to the converted bytes.
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
    // The handle is closed before the result is checked, so a failed conversion throws without
    // leaking it.
    iconv_close(handle);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error("iconv cannot convert " + utf8);
    }
    out.resize(out.size() - outLeft);
    return out;
}

std::string FileBytes(const std::vector<std::string>& utf8Lines) {
    std::string bytes;
    for (const std::string& line : utf8Lines) {
        // Every line, the last one included, ends with CR LF: {"a", "b"} gives a, CR LF, b, CR LF.
        bytes += ToCp932(line) + "\r\n";
    }
    return bytes;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // Missing parent folders are created and an existing file is truncated, so the bytes written
    // become the whole file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}
