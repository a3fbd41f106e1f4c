// Decodes arbitrary bytes as a measurement journal and restores what it kept into a record, as
// recovery does; neither may crash, leak or allocate beyond the input's size. The bytes are read
// as a whole journal and also behind a valid header, so the edge records are reached at once
// rather than only after the fuzzer has found the magic and a matching checksum.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/CMeasurementJournal.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/MeasurementJournalFormat.h"

namespace {

using Format = MeasurementJournalFormat;

void Recover(std::string_view bytes) {
    const Format::Contents contents = Format::Decode(bytes);
    if (!contents.Readable()) {
        return;
    }
    if (contents.edges.size() * Format::kEdgeRecordSize > bytes.size()) {
        __builtin_trap();
    }
    CJumpResultIo record;
    CMeasurementJournal::RestoreHeader(contents.header, record);
    for (std::uint32_t time : contents.edges) {
        record.AddTime(time);
    }
    if (record.GetJumpCount() != contents.JumpCount()) {
        __builtin_trap();
    }
    JumpStatisticsSet statistics;
    std::int32_t error = 0;
    record.CalcStatistics(statistics, error);
    std::string line;
    record.GetDataLine(record.GetJumpCount(), line, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Recover(input);

    Format::Header header;
    header.subjectNumber = 1;
    header.bodyWeight = 60.0f;
    header.trialNumber = 1;
    header.plannedJumps = 8;
    header.subjectName = "fuzz";
    std::string behindHeader = Format::EncodeHeader(header);
    behindHeader.append(input);
    Recover(behindHeader);
    return 0;
}
