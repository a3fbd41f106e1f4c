// Arbitrary bytes as the settings file: the key store's reader and getters, then the document's
// new-document step (read and load) and close check (write-back and write). No crash, no leak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/model/CSaltaroIniIo.h"
#include "app/model/CSaltaroQmDoc.h"
#include "measurement/IFileNotice.h"

namespace {

class SilentShell : public IDocumentShell {
public:
    void ShowMessage(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return true; }
    bool ChooseFile(const FileDialogRequest&, std::string&) override { return false; }
};

class SilentNotice : public IFileNotice {
public:
    void ShowFileFailure(const std::string&, const std::string&) override {}
};

std::string g_root;
std::string g_settingsPath;
SilentNotice g_notice;

void RemoveRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

void ExerciseStore() {
    CSaltaroIniIo store;
    int32_t error = 0;
    if (!store.Open(g_settingsPath, CTextFileQm::kOpenRead, error)) {
        return;
    }
    store.Read(error);
    store.Close();
    // Index 0, every held index and a few beyond the largest array (12 edge modes).
    for (uint32_t index = 0; index <= 16; ++index) {
        uint8_t byte = 0;
        uint32_t number = 0;
        bool flag = false;
        float value = 0.0f;
        store.GetEdgeMode(index, byte);
        store.GetTone(index, number);
        store.GetDuration(index, number);
        store.GetGraphFlag(index, flag);
        store.GetGraphRangeType(index, byte);
        store.GetGraphRangeUpper(index, value);
        store.GetGraphRangeLower(index, value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    std::string pattern = std::filesystem::temp_directory_path() / "saltaro-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    g_root = pattern;
    std::atexit(RemoveRoot);
    setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
    setenv("HOME", g_root.c_str(), 1);
    std::filesystem::create_directories(g_root + "/config/Veltrax/Saltaro");
    g_settingsPath = g_root + "/config/Veltrax/Saltaro/Saltaro.ini";
    CTextFileQm::SetDefaultFileNotice(&g_notice);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    {
        std::ofstream file(g_settingsPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ExerciseStore();
    SilentShell shell;
    CSaltaroQmDoc document(shell);
    if (document.OnNewDocument()) {
        document.SaveModified();
    }
    return 0;
}
