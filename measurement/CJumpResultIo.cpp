/*
 * Holds one jump measurement: the subject header fields, the edge times in m_times, the metrics
 * cached from them in m_metrics, and the values last read from a result file in m_written. Load
 * runs Open, then ReadHeader, then Read. ReadHeader reads the version, the subject lines, the
 * statistics block, the data count and the title lines. Read appends each numbered data line's
 * edge times and written metric row, and AdoptWrittenValues then keeps the written metrics only
 * where they fit those times. WriteHeader and Write put the record back out, reusing written
 * values only while the body weight is bit-equal to the weight they were adopted with. Each file
 * operation logs through Succeed or Fail when a log sink is set.
 */
#include "measurement/CJumpResultIo.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "measurement/Cp932Text.h"
#include "measurement/FormatText.h"
#include "measurement/ResultFileReader.h"
#include "measurement/ResultFileText.h"
#include "measurement/ResultFileWriter.h"
#include "measurement/StatisticsBlock.h"
#include "measurement/WrittenMetricsCheck.h"
#include "platform/UserText.h"

namespace {

constexpr const char* kClassName = "CJumpResultIo";
// Logged as the outcome of every successful file operation.
constexpr const char* kSuccessText = "成功";

}  // namespace

CJumpResultIo::CJumpResultIo() {
    // A new record starts in exactly the state an explicit Clear leaves.
    Clear();
}

CJumpResultIo::~CJumpResultIo() = default;

void CJumpResultIo::Clear() {
    RestoreTextFileDefaults();
    startTime = StartTime{};
    subjectNumber = 0;
    m_subjectName.clear();
    bodyWeight = 0.0f;
    trialNumber = 0;
    m_expectedSize = 0;
    // -1 means no data count has been read, so Read then sets no bound on the number of data
    // lines.
    m_announcedJumps = -1;
    m_written = WrittenValues{};
    ClearTimes();
}

// Only the record's fields are exchanged; the text-file state each object inherits and its line
// scratch stay with it.
void CJumpResultIo::SwapRecord(CJumpResultIo& other) noexcept {
    std::swap(startTime, other.startTime);
    std::swap(subjectNumber, other.subjectNumber);
    std::swap(bodyWeight, other.bodyWeight);
    std::swap(trialNumber, other.trialNumber);
    m_subjectName.swap(other.m_subjectName);
    std::swap(m_expectedSize, other.m_expectedSize);
    std::swap(m_announcedJumps, other.m_announcedJumps);
    m_times.swap(other.m_times);
    m_metrics.Swap(other.m_metrics);
    std::swap(m_written, other.m_written);
}

bool CJumpResultIo::SubjectNameFits(const std::string& name) {
    // Example: ten kanji take 30 bytes in UTF-8 but 20 in CP932, so a name over the limit here may
    // still fit after conversion.
    if (name.size() <= kMaxSubjectNameBytes) {
        return true;  // CP932 never takes more bytes than UTF-8
    }
    std::string bytes;
    // A name that cannot be converted to CP932 never fits.
    return Cp932Text::FromUtf8(name, bytes) && bytes.size() <= kMaxSubjectNameBytes;
}

// Stores the name as given, with no SubjectNameFits check, and always reports success.
bool CJumpResultIo::SetSubjectName(const std::string& name) {
    m_subjectName = name;
    return true;
}

bool CJumpResultIo::ReserveTimes(std::uint8_t measureType, std::uint32_t count,
                                 std::uint32_t timeSeconds, std::uint8_t metronome,
                                 std::uint8_t rhythmUnit, std::uint32_t rhythm,
                                 std::uint32_t& plannedJumps, std::int32_t& error) {
    std::uint32_t planned = 0;
    // By count the plan is the count itself; by time it is the seconds, or the beats in that time
    // when the metronome is on.
    if (measureType == kMeasureByCount) {
        planned = count;
    } else if (measureType == kMeasureByTime) {
        planned = timeSeconds;
        if (metronome == 1) {
            if (rhythmUnit == kRhythmBpm) {
                // Example: 30 s at 120 bpm gives 30 * 120 / 60 = 60 planned jumps.
                planned = timeSeconds * rhythm / 60;
            } else if (rhythmUnit == kRhythmHz) {
                planned = timeSeconds * rhythm;
            } else {
                error = kErrorReserveTimes;
                return false;
            }
        }
    } else {
        error = kErrorReserveTimes;
        return false;
    }
    // A count whose 2 * planned + 2 edge times wrap past 2^32 cannot be reserved either.
    if (planned == 0 || planned > (std::numeric_limits<std::uint32_t>::max() - 2) / 2) {
        error = kErrorReserveTimes;
        return false;
    }
    // Two edge times per jump plus two more: 60 planned jumps need 122.
    const std::uint32_t expected = 2 * planned + 2;
    if (!ReserveEdgeTimes(expected)) {
        error = kErrorReserveTimes;
        return false;
    }
    // plannedJumps is only written on success, so a failed call leaves the caller's value as it
    // was.
    plannedJumps = planned;
    return true;
}

// Empties the edge-time array with room for the expected size (up to kReserveLimit). When the
// room cannot be had, the array and the expected size stay as they were.
bool CJumpResultIo::ReserveEdgeTimes(std::uint32_t expectedSize) {
    try {
        // The cap keeps a huge announced count from allocating up front; the array still grows
        // line by line as data is read.
        m_times.reserve(std::min<std::size_t>(expectedSize, kReserveLimit));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // Cleared only after the reserve succeeded, which also drops the cached metrics and written
    // rows.
    ClearTimes();
    m_expectedSize = expectedSize;
    return true;
}

std::uint32_t CJumpResultIo::GetJumpCount() const {
    // The count is derived from the edge times alone, so it follows every append or clear of
    // m_times.
    return JumpSeriesMetrics::JumpCount(m_times);
}

void CJumpResultIo::ClearTimes() {
    m_times.clear();
    // Cached metrics are derived from the times and would be stale.
    m_metrics.Forget();
    // The statistics block and a mismatch found in it stay: a read reserves its times after
    // the block.
    m_written.rows.clear();
    // Starts true; any data line without every value turns it false until the next clear.
    m_written.rowsComplete = true;
    m_written.adopted = false;
    m_written.jumps = 0;
    m_written.readFromFile = false;
}

bool CJumpResultIo::HoldsWrittenValues() const {
    // Bits are compared, so any change of weight drops the written values, even one that compares
    // equal as a float, such as -0.0f for 0.0f.
    return m_written.adopted && std::bit_cast<std::uint32_t>(bodyWeight) ==
                                    std::bit_cast<std::uint32_t>(m_written.weight);
}

CJumpResultIo::MetricSource CJumpResultIo::GetMetricSource() const {
    return HoldsWrittenValues() ? MetricSource::kWritten : MetricSource::kEdgeTimes;
}

std::string CJumpResultIo::WrittenMismatchNotice() const {
    // Empty when the last read found no reason to distrust the written values.
    if (m_written.mismatch.empty()) {
        return {};
    }
    return FormatText(
        UserText("CJumpResultIo", "%sため、全ての値を着地・離地時間から計算し直しました。"),
        m_written.mismatch.c_str());
}

void CJumpResultIo::RecomputeFromTimes() {
    // The written statistics and weight stay stored but go unused once adopted is false.
    m_written.adopted = false;
    m_written.jumps = 0;
    m_metrics.Forget();
}

bool CJumpResultIo::GetJumpMetrics(std::uint32_t jump, JumpMetrics& metrics,
                                   std::int32_t& error) const {
    // Jumps are numbered from 1 up to the count the edge times give.
    if (jump == 0 || jump > GetJumpCount()) {
        error = kErrorJumpNumber;
        return false;
    }
    // Jumps appended after a load, beyond m_written.jumps, are computed from the times even while
    // written values are held.
    metrics = HoldsWrittenValues() && jump <= m_written.jumps
                  ? m_metrics.Jumps()[jump - 1]
                  : JumpSeriesMetrics::Compute(m_times, bodyWeight, jump);
    return true;
}

// The power depends on the body weight, which callers may change: a new weight recomputes it.
const std::vector<JumpMetrics>& CJumpResultIo::UpdatedJumpCache() const {
    if (m_metrics.WeighedOtherwise(bodyWeight)) {
        // Written powers belong to the written weight: a new one computes everything anew.
        if (m_written.adopted) {
            m_written.adopted = false;
            m_written.jumps = 0;
            m_metrics.Forget();
        }
        m_metrics.Reweigh(bodyWeight);
    }
    // Extend computes only the jumps not yet cached, so repeated calls after one appended jump
    // cost one jump.
    return m_metrics.Extend(m_times, bodyWeight);
}

bool CJumpResultIo::CalcStatistics(JumpStatisticsSet& statistics, std::int32_t& error) const {
    // Written statistics are reused only when no jump has been added since they were adopted.
    if (HoldsWrittenValues() && GetJumpCount() == m_written.jumps) {
        statistics = m_written.statistics;
        return true;
    }
    const std::vector<JumpMetrics>& jumps = UpdatedJumpCache();
    if (jumps.empty()) {
        // With no jumps the statistics are zero-initialised and the call still succeeds.
        statistics = JumpStatisticsSet{};
        return true;
    }
    // A cache that cannot cover every jump is reported instead of giving statistics over part of
    // the series.
    if (jumps.size() != GetJumpCount()) {
        error = kErrorStatistics;
        return false;
    }
    statistics = m_metrics.Statistics();
    return true;
}

// ---- Result file ------------------------------------------------------------------------------

bool CJumpResultIo::Succeed(const char* operation) {
    // Always true, so callers can return its result directly.
    if (GetLogSink() != nullptr) {
        WriteLog(kClassName, operation, kSuccessText);
    }
    return true;
}

bool CJumpResultIo::Fail(const char* operation, std::int32_t code, std::int32_t& error) {
    // Callers often pass error as both code and out-parameter; assigning it to itself is harmless.
    error = code;
    if (GetLogSink() != nullptr) {
        std::string text;
        GetErrorText(code, text);
        WriteLog(kClassName, operation, text);
    }
    return false;
}

bool CJumpResultIo::Open(const std::string& fileName, std::uint8_t readFlag, std::int32_t& error) {
    error = 0;
    if (!CTextFileQm::Open(fileName, readFlag, error)) {
        return Fail("Open", error, error);
    }
    // A written file always carries this program's version, whatever version was read before.
    if (readFlag != kOpenRead && !SetVersion(kDefaultMajor, kDefaultMinor, kDefaultPatch, error)) {
        return Fail("Open", error, error);
    }
    return Succeed("Open");
}

bool CJumpResultIo::WriteLines(const std::vector<std::string>& lines, std::int32_t& error) {
    for (const std::string& line : lines) {
        // Stops at the first line that fails; the caller's Fail logs the error the write left.
        if (!CTextFileQm::Write(line, error)) {
            return false;
        }
    }
    return true;
}

bool CJumpResultIo::WriteHeader(std::int32_t& error) {
    // The subject refers to m_subjectName by pointer, valid for the duration of this call.
    const ResultFileWriter::Subject subject{startTime, subjectNumber, &m_subjectName, bodyWeight,
                                            trialNumber};
    if (!WriteVersion(error) || !WriteLines(ResultFileWriter::SubjectLines(subject), error)) {
        return Fail("WriteHeader", error, error);
    }
    JumpStatisticsSet statistics;
    // Goes through CalcStatistics, so the written statistics are reused when they still hold.
    if (!CalcStatistics(statistics, error) ||
        !WriteLines(ResultFileWriter::StatisticsLines(statistics), error)) {
        return Fail("WriteHeader", error, error);
    }
    if (!WriteLines(ResultFileWriter::DataTitleLines(GetJumpCount()), error)) {
        return Fail("WriteHeader", error, error);
    }
    return Succeed("WriteHeader");
}

bool CJumpResultIo::Write(std::int32_t& error) {
    // Data lines are numbered 1..jumps, matching what Read requires when the file is loaded again.
    const std::uint32_t jumps = GetJumpCount();
    std::string line;
    for (std::uint32_t k = 1; k <= jumps; ++k) {
        if (!GetDataLine(k, line, error) || !CTextFileQm::Write(line, error)) {
            return Fail("Write", error, error);
        }
    }
    return Succeed("Write");
}

bool CJumpResultIo::GetDataLine(std::uint32_t jump, std::string& text, std::int32_t& error) {
    JumpMetrics m;
    if (!GetJumpMetrics(jump, m, error)) {
        return Fail("GetDataLine", error, error);
    }
    ResultFileWriter::DataLine(jump, m, text);
    return Succeed("GetDataLine");
}

// Reads the next header line and returns its value part; formatError when it has no comma.
bool CJumpResultIo::ReadHeaderLine(std::string& value, std::int32_t formatError,
                                   std::int32_t& error) {
    std::string line;
    // The read's own error stays in error, so a failed read is told apart from a bad format.
    if (!CTextFileQm::Read(line, error)) {
        return false;
    }
    std::string_view part;
    // Only the part after the comma is kept; a line without one fails with the caller's format
    // error.
    if (!ResultFileReader::SplitValue(line, part)) {
        error = formatError;
        return false;
    }
    value.assign(part);
    return true;
}

bool CJumpResultIo::SkipLines(int count, std::int32_t& error) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (!CTextFileQm::Read(line, error)) {
            return false;
        }
    }
    return true;
}

bool CJumpResultIo::ReadStartTime(std::int32_t& error) {
    std::string value;
    if (!ReadHeaderLine(value, kErrorStartTimeLine, error)) {
        return false;
    }
    // The parser returns its own error code, 0 on success, and it is passed on unchanged.
    if (const std::int32_t code = ResultFileReader::ParseStartTime(value, startTime); code != 0) {
        error = code;
        return false;
    }
    return true;
}

bool CJumpResultIo::ReadSubjectNumber(std::int32_t& error) {
    std::string value;
    if (!ReadHeaderLine(value, kErrorSubjectNumberLine, error)) {
        return false;
    }
    const std::int32_t number = ResultFileText::IntegerPrefix(value);
    // A subject number of 0 is refused; the previous number stays in place.
    if (number == 0) {
        error = kErrorSubjectNumber;
        return false;
    }
    subjectNumber = number;
    return true;
}

bool CJumpResultIo::ReadSubjectName(std::int32_t& error) {
    std::string value;
    if (!ReadHeaderLine(value, kErrorSubjectNameLine, error)) {
        return false;
    }
    return SetSubjectName(value);
}

bool CJumpResultIo::ReadBodyWeight(std::int32_t& error) {
    std::string value;
    if (!ReadHeaderLine(value, kErrorBodyWeightLine, error)) {
        return false;
    }
    const float weight = ResultFileReader::ParseBodyWeight(value);
    // Written as a negation so that a NaN weight is refused too, along with zero and negative
    // ones.
    if (!(weight > 0.0f)) {
        error = kErrorBodyWeight;
        return false;
    }
    bodyWeight = weight;
    return true;
}

bool CJumpResultIo::ReadTrialNumber(std::int32_t& error) {
    std::string value;
    if (!ReadHeaderLine(value, kErrorTrialNumberLine, error)) {
        return false;
    }
    const std::int32_t number = ResultFileText::IntegerPrefix(value);
    if (number == 0) {
        error = kErrorTrialNumber;
        return false;
    }
    trialNumber = number;
    return true;
}

bool CJumpResultIo::ReadDataCount(std::int32_t& error) {
    std::string value;
    if (!ReadHeaderLine(value, kErrorDataCountLine, error)) {
        return false;
    }
    // The data lines are checked against this count, so it must be one.
    if (!ResultFileReader::StartsWithNumber(value)) {
        error = kErrorDataCountLine;
        return false;
    }
    const std::int32_t count = ResultFileText::IntegerPrefix(value);
    // A negative count would otherwise become a huge unsigned jump count below.
    if (count < 0) {
        error = kErrorDataCountLine;
        return false;
    }
    if (count == 0) {
        // A file without data never mixes with the edge times of the previous measurement.
        ClearTimes();
        // With an announced count of 0 Read refuses any data line, since the first one already
        // exceeds the count.
        m_expectedSize = 2;
        m_announcedJumps = 0;
        return true;
    }
    const std::uint32_t jumps = static_cast<std::uint32_t>(count);
    // Example: 10 jumps reserve 22 edge times; the bound keeps 2 * jumps + 2 from wrapping.
    if (jumps > (std::numeric_limits<std::uint32_t>::max() - 2) / 2 ||
        !ReserveEdgeTimes(2 * jumps + 2)) {
        error = kErrorReserveTimes;
        return false;
    }
    m_announcedJumps = count;
    return true;
}

bool CJumpResultIo::ReadHeader(std::int32_t& error) {
    // Reset first so a failed read never keeps the previous file's announced count or written
    // values.
    m_announcedJumps = -1;
    m_written = WrittenValues{};
    // The reads follow the file's line order; the first failure stops the chain with its own error
    // set.
    const bool ok = ReadVersion(error) && ReadStartTime(error) && ReadSubjectNumber(error) &&
                    ReadSubjectName(error) && ReadBodyWeight(error) && ReadTrialNumber(error) &&
                    ReadStatisticsBlock(error) && ReadDataCount(error) &&
                    SkipLines(ResultFileReader::kDataTitleLines, error);
    if (!ok) {
        return Fail("ReadHeader", error, error);
    }
    // Set only once the whole header has been read.
    m_written.readFromFile = true;
    return Succeed("ReadHeader");
}

// The two title lines and the eight statistics lines. A statistics line without a value for
// every metric is no failure of the read (the block was never required): the written values
// are then not shown, and the mismatch says why.
bool CJumpResultIo::ReadStatisticsBlock(std::int32_t& error) {
    if (!SkipLines(ResultFileReader::kStatisticsTitleLines, error)) {
        return false;
    }
    std::string line;
    bool complete = true;
    for (const StatisticsBlock::Row& row : StatisticsBlock::kRows) {
        if (!CTextFileQm::Read(line, error)) {
            return false;
        }
        if (!ResultFileReader::ParseStatisticsLine(line, row, m_written.block)) {
            // Only the first incomplete row's label goes into the mismatch text; later ones just
            // keep complete false.
            if (complete) {
                m_written.mismatch =
                    FormatText(UserText("CJumpResultIo", "統計情報の%sの行に値が足りない"),
                               UserText("StatisticsBlock", row.label).c_str());
            }
            complete = false;
        }
    }
    // The written statistics can be adopted later only if every row had all its values.
    m_written.blockRead = complete;
    return true;
}

// The data lines must be numbered 1, 2, ... in order and, after a header, be exactly as many as
// the data-count line announced: a duplicated, lost or shifted line, or a file cut short, fails
// instead of loading as a different measurement.
bool CJumpResultIo::Load(const std::string& fileName, std::int32_t& error) {
    // Read runs only after a successful header, and the file is closed whatever the outcome.
    const bool ok = Open(fileName, kOpenRead, error) && ReadHeader(error) && Read(error);
    Close();
    return ok;
}

bool CJumpResultIo::Read(std::int32_t& error) {
    // A member string is reused so that a long series does not allocate a new line buffer for each
    // line.
    std::string& line = m_lineScratch;
    std::int64_t jump = 0;
    for (;;) {
        if (!CTextFileQm::Read(line, error)) {
            // Only the end of the file (or a run of comment lines) ends the data; an input/output
            // failure must not pass for a shorter file.
            if (error != kErrorCommentLimit) {
                return Fail("Read", error, error);
            }
            break;
        }
        ++jump;
        // The number is the text before the first comma, or the whole line when there is none: the
        // third data line must start with 3.
        const std::string_view number = std::string_view(line).substr(0, line.find(','));
        // Without a data-count line m_announcedJumps is -1 and only the numbering is checked.
        if ((m_announcedJumps >= 0 && jump > m_announcedJumps) ||
            !ResultFileReader::StartsWithNumber(number) ||
            ResultFileText::IntegerPrefix(number) != jump) {
            return Fail("Read", kErrorDataLine, error);
        }
        if (!SetDataLine(line, error)) {
            return Fail("Read", error, error);
        }
    }
    if (m_announcedJumps >= 0 && jump != m_announcedJumps) {
        return Fail("Read", kErrorDataLine, error);
    }
    AdoptWrittenValues();
    return Succeed("Read");
}

void CJumpResultIo::AdoptWrittenValues() {
    // Starts from the edge times, so that if the fit fails every metric is computed from them.
    RecomputeFromTimes();
    std::vector<JumpMetrics> jumps;
    JumpStatisticsSet statistics{};
    // Each fitting step that refuses records its reason in m_written.mismatch, which
    // WrittenMismatchNotice shows.
    const bool fit =
        m_written.blockRead && m_written.rowsComplete && m_written.rows.size() == GetJumpCount() &&
        ResultFileReader::FitWrittenRows(m_times, bodyWeight, m_written.rows, jumps,
                                         m_written.mismatch) &&
        WrittenMetricsCheck::FitStatistics(jumps, m_written.block, statistics, m_written.mismatch);
    // The rows are in the jumps now, or of no use: a long series does not keep them twice.
    std::vector<MetricCatalogue::PerMetric<double>>().swap(m_written.rows);
    if (!fit) {
        return;
    }
    m_metrics.Adopt(std::move(jumps), bodyWeight);
    m_written.adopted = true;
    // Marks how many jumps the written values cover; jumps appended later are computed from the
    // times.
    m_written.jumps = GetJumpCount();
    m_written.weight = bodyWeight;
    m_written.statistics = statistics;
}

// The metrics are kept to be shown as written where they fit the times.
bool CJumpResultIo::SetDataLine(const std::string& text, std::int32_t& error) {
    ResultFileReader::DataLine data;
    if (!ResultFileReader::ParseDataLine(text, data)) {
        return Fail("SetDataLine", kErrorDataLine, error);
    }
    if (!data.complete) {
        m_written.rowsComplete = false;
    }
    // A single data line contributes at most four edge times.
    std::uint32_t edges[4];
    std::size_t edgeCount = 0;
    // The line whose jump fills the reserved size is the last; example: 22 expected edge times
    // make jump 10 the last one.
    const bool last = m_expectedSize == 2 * static_cast<std::uint32_t>(data.jump) + 2;
    if (!ResultFileReader::EdgeTimes(data, last, edges, edgeCount)) {
        return Fail("SetDataLine", kErrorDataLine, error);
    }
    m_times.insert(m_times.end(), edges, edges + edgeCount);
    MetricCatalogue::PerMetric<double> written{};
    // Fields from index 2 up to kDataFields are kept as the written metric values; the first two
    // are not copied.
    std::copy(data.values + 2, data.values + ResultFileReader::kDataFields, written.begin());
    m_written.rows.push_back(written);
    return Succeed("SetDataLine");
}
