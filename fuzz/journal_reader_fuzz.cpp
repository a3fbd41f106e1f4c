// Decodes arbitrary bytes as a measurement journal and restores what it kept into a record, as
// recovery does; neither may crash, leak or allocate beyond the input's size.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/CMeasurementJournal.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/MeasurementJournalFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MeasurementJournalFormat::Contents contents = MeasurementJournalFormat::Decode(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!contents.Readable()) {
        return 0;
    }
    if (contents.edges.size() * MeasurementJournalFormat::kEdgeRecordSize > size) {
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
    return 0;
}
