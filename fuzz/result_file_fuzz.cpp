// Loads arbitrary bytes as a result file (ReadHeader + Read, as the load command does), then
// recomputes the statistics and writes the record out again, all of which must neither crash,
// leak nor allocate without bound.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "measurement/CJumpResultIo.h"

namespace {

class DiscardWriter : public CTextFileQm::ITextWriter {
public:
    bool WriteText(std::string_view text) override {
        bytes += text.size();
        return true;
    }
    std::size_t bytes = 0;
};

class SilentNotice : public IFileNotice {
public:
    void ShowFileFailure(const std::string&, const std::string&) override {}
};

// One in-memory file, refilled for every input and opened by name like a real one.
const std::string& InputPath() {
    static const std::string path = [] {
        const int fd = memfd_create("result_file_fuzz", 0);
        if (fd < 0) {
            std::abort();
        }
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

bool PutInput(const std::uint8_t* data, std::size_t size) {
    const int fd = std::stoi(InputPath().substr(std::string("/proc/self/fd/").size()));
    if (ftruncate(fd, 0) != 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = pwrite(fd, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void LoadAndWriteBack(const std::uint8_t* data, std::size_t size);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentNotice notice;
    CTextFileQm::SetDefaultFileNotice(&notice);
    LoadAndWriteBack(data, size);
    // The same bytes once more with the last line stretched past the line limit, which the
    // mutations alone seldom reach.
    if (size != 0) {
        std::string stretched(reinterpret_cast<const char*>(data), size);
        const std::size_t lastLine = stretched.rfind('\n');
        const std::string tail = stretched.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
        while (!tail.empty() && stretched.size() <= CTextFileQm::kMaxLineBytes + size) {
            stretched += tail;
        }
        LoadAndWriteBack(reinterpret_cast<const std::uint8_t*>(stretched.data()), stretched.size());
    }
    return 0;
}

namespace {

void LoadAndWriteBack(const std::uint8_t* data, std::size_t size) {
    if (!PutInput(data, size)) {
        return;
    }
    CJumpResultIo record;
    std::int32_t error = 0;
    const bool loaded = record.Load(InputPath(), error);
    std::string text;
    CJumpResultIo::GetErrorText(error, text);

    JumpStatisticsSet statistics;
    record.CalcStatistics(statistics, error);
    if (loaded) {
        DiscardWriter writer;
        record.SetOutputRedirect(&writer);
        record.WriteHeader(error);
        record.Write(error);
        record.SetOutputRedirect(nullptr);
    }
}

}  // namespace
