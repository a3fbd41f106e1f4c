// Arbitrary bytes as the settings file, parsed from memory (no file, no sync: tens of thousands
// of inputs a second): the key store's reader and getters, the document's load of the settings
// with its range types, then the write-back of every setting and a second parse of what it
// wrote. No crash, no leak.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/CSaltaroIniIo.h"
#include "app/model/SaltaroSettings.h"
#include "measurement/Cp932Text.h"
#include "measurement/IFileNotice.h"

namespace {

class SilentNotice : public IFileNotice {
public:
    void ShowFileFailure(const std::string&, const std::string&) override {}
};

// Collects what the store writes, in the file's encoding.
class TextCollector : public CTextFileQm::ITextWriter {
public:
    bool WriteText(std::string_view text) override {
        std::string bytes;
        encodable = encodable && Cp932Text::FromUtf8(text, bytes);
        written += bytes;
        return true;
    }
    std::string written;
    bool encodable = true;
};

SilentNotice g_notice;

void ExerciseGetters(const CSaltaroIniIo& store) {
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

// What the document does with a file it read: the settings, then each graph's range type.
bool Parse(std::string bytes, CSaltaroIniIo& store, SaltaroSettings& settings) {
    int32_t error = 0;
    if (!store.OpenBytes(std::move(bytes), "Saltaro.ini", error)) {
        return false;
    }
    const bool read = store.Read(error);
    store.Close();
    if (!read) {
        return false;
    }
    store.LoadSettings(settings);
    settings.effectiveUppers.fill(1.0f);
    settings.effectiveLowers.fill(-1.0f);
    for (std::size_t graph = 0; graph < settings.graphCount; ++graph) {
        settings.ApplyRangeType(graph);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    CTextFileQm::SetDefaultFileNotice(&g_notice);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CSaltaroIniIo store;
    SaltaroSettings settings;
    if (!Parse(std::string(reinterpret_cast<const char*>(data), size), store, settings)) {
        return 0;
    }
    ExerciseGetters(store);
    // The close check: every setting put back through its setter, the store written out.
    store.PutSettings(settings, [](int32_t) {});
    TextCollector collector;
    store.SetOutputRedirect(&collector);
    int32_t error = 0;
    store.Write(error);
    store.SetOutputRedirect(nullptr);
    if (collector.encodable) {
        CSaltaroIniIo again;
        SaltaroSettings reread;
        Parse(collector.written, again, reread);
    }
    return 0;
}
