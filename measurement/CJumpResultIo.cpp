#include "measurement/CJumpResultIo.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "measurement/Cp932Text.h"
#include "measurement/ResultFileText.h"
#include "measurement/StatisticsBlock.h"
#include "measurement/WrittenMetricsCheck.h"
#include "platform/ErrorNumberText.h"

namespace {

constexpr const char* kClassName = "CJumpResultIo";
constexpr const char* kSuccessText = "成功";

constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr double kHeightFactor = 1.22625;  // 9.81 / 8: height = g t^2 / 8
constexpr double kGravity = 9.81;

using MetricCatalogue::kMetricCount;

constexpr std::size_t kStartTimeValueBytes = 17;  // "yy/mm/dd hh:mm:ss"
// Titles, units and the block's rows.
constexpr int kStatisticsLines = 2 + static_cast<int>(StatisticsBlock::kRowCount);
constexpr int kDataTitleLines = 2;

struct ErrorEntry {
    std::int32_t code;
    const char* text;
};

constexpr ErrorEntry kErrorTable[] = {
    {CJumpResultIo::kErrorNoSpace, "領域が不足しています。"},
    {CJumpResultIo::kErrorStartTime, "計測開始時刻が不正です。"},
    {CJumpResultIo::kErrorSubjectNumber, "被験者番号が不正です。"},
    {CJumpResultIo::kErrorEmptyText, "設定文字列が文字長０です。"},
    {CJumpResultIo::kErrorBodyWeight, "被験者体重(kg)が不正です。"},
    {CJumpResultIo::kErrorTrialNumber, "被験者試技番号が不正です。"},
    {CJumpResultIo::kErrorReserveTimes, "計測時間(μs)配列の予約に失敗しました。"},
    {CJumpResultIo::kErrorGetTimes, "計測時間(μs)の取得に失敗しました。"},
    {CJumpResultIo::kErrorCoefficients, "係数計算に失敗しました。"},
    {CJumpResultIo::kErrorStatistics, "統計情報計算に失敗しました。"},
    {CJumpResultIo::kErrorJumpNumber, "データ番号が不正です。"},
    {CJumpResultIo::kErrorStartTimeLine, "計測開始時刻行の書式が不正です。"},
    {CJumpResultIo::kErrorSubjectNumberLine, "被験者番号行の書式が不正です。"},
    {CJumpResultIo::kErrorSubjectNameLine, "被験者名行の書式が不正です。"},
    {CJumpResultIo::kErrorBodyWeightLine, "被験者体重(kg)行の書式が不正です。"},
    {CJumpResultIo::kErrorTrialNumberLine, "被験者試技番号行の書式が不正です。"},
    {CJumpResultIo::kErrorDataCountLine, "データ数行の書式が不正です。"},
    {CJumpResultIo::kErrorDataLine, "計測データ行の書式が不正です。"},
};

// Values are written in the units of their row of the block; jump numbers as integers.
void AppendStatistic(std::string& line, const JumpStatistics& s, const StatisticsBlock::Row& row,
                     std::size_t metric) {
    if (row.unit == StatisticsBlock::Unit::kJumpNumber) {
        ResultFileText::AppendInteger(line, static_cast<std::int64_t>(s.*row.value));
    } else {
        ResultFileText::AppendFixed3(line, StatisticsBlock::ShownValue(row, s, metric));
    }
}

void AppendTwoDigits(std::string& out, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02u", value);
    out += buffer;
}

// The value part of a header or data line: everything after its first comma.
bool SplitValue(const std::string& line, std::string_view& value) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    value = std::string_view(line).substr(comma + 1);
    return true;
}

// Edge time from a time in seconds: truncated toward zero to 64 bits, the low 32 bits kept.
// False for a value no 64-bit integer holds.
bool ToEdgeTime(double microseconds, std::uint32_t& edge) {
    constexpr double kInt64Bound = 9223372036854775808.0;  // 2^63
    if (!(microseconds > -kInt64Bound && microseconds < kInt64Bound)) {
        return false;
    }
    edge = static_cast<std::uint32_t>(static_cast<std::int64_t>(microseconds));
    return true;
}

void ValuesInOrder(const MetricValues& m, double (&values)[kMetricCount]) {
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        values[i] = m.*MetricCatalogue::Info(i).value;
    }
}

// A header line: the leading cells, then one cell per metric from the catalogue.
std::string TitleLine(const char* leading, const char* MetricCatalogue::MetricInfo::*text) {
    std::string line = leading;
    for (const MetricCatalogue::MetricInfo& info : MetricCatalogue::kMetrics) {
        line += info.*text;
        line += ',';
    }
    return line;
}

// A count or a jump number: after white space, an optional sign and at least one digit.
bool StartsWithNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

CJumpResultIo::CJumpResultIo() {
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
    m_announcedJumps = -1;
    m_written = WrittenValues{};
    ClearTimes();
}

void CJumpResultIo::SwapRecord(CJumpResultIo& other) noexcept {
    std::swap(startTime, other.startTime);
    std::swap(subjectNumber, other.subjectNumber);
    std::swap(bodyWeight, other.bodyWeight);
    std::swap(trialNumber, other.trialNumber);
    m_subjectName.swap(other.m_subjectName);
    std::swap(m_expectedSize, other.m_expectedSize);
    std::swap(m_announcedJumps, other.m_announcedJumps);
    m_times.swap(other.m_times);
    m_jumpCache.swap(other.m_jumpCache);
    std::swap(m_cacheWeight, other.m_cacheWeight);
    std::swap(m_running, other.m_running);
    std::swap(m_written, other.m_written);
}

bool CJumpResultIo::IsValidStartTime(const StartTime& time) {
    return time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31 &&
           time.hour <= 23 && time.minute <= 59 && time.second <= 59;
}

bool CJumpResultIo::SubjectNameFits(const std::string& name) {
    if (name.size() <= kMaxSubjectNameBytes) {
        return true;  // CP932 never takes more bytes than UTF-8
    }
    std::string bytes;
    return Cp932Text::FromUtf8(name, bytes) && bytes.size() <= kMaxSubjectNameBytes;
}

bool CJumpResultIo::SetSubjectName(const std::string& name) {
    m_subjectName = name;
    return true;
}

bool CJumpResultIo::ReserveTimes(std::uint8_t measureType, std::uint32_t count,
                                 std::uint32_t timeSeconds, std::uint8_t metronome,
                                 std::uint8_t rhythmUnit, std::uint32_t rhythm,
                                 std::uint32_t& plannedJumps, std::int32_t& error) {
    std::uint32_t planned = 0;
    if (measureType == kMeasureByCount) {
        planned = count;
    } else if (measureType == kMeasureByTime) {
        planned = timeSeconds;
        if (metronome == 1) {
            if (rhythmUnit == kRhythmBpm) {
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
    const std::uint32_t expected = 2 * planned + 2;
    if (!ReserveEdgeTimes(expected)) {
        error = kErrorReserveTimes;
        return false;
    }
    plannedJumps = planned;
    return true;
}

// Empties the edge-time array with room for the expected size (up to kReserveLimit). When the
// room cannot be had, the array and the expected size stay as they were.
bool CJumpResultIo::ReserveEdgeTimes(std::uint32_t expectedSize) {
    try {
        m_times.reserve(std::min<std::size_t>(expectedSize, kReserveLimit));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    ClearTimes();
    m_expectedSize = expectedSize;
    return true;
}

std::uint32_t CJumpResultIo::GetJumpCount() const {
    const std::size_t n = m_times.size();
    return n < 2 ? 0 : static_cast<std::uint32_t>((n - 2) / 2);
}

void CJumpResultIo::ClearTimes() {
    m_times.clear();
    m_jumpCache.clear();
    m_running = {};
    // The statistics block and a mismatch found in it stay: a read reserves its times after
    // the block.
    m_written.rows.clear();
    m_written.rowsComplete = true;
    m_written.adopted = false;
    m_written.jumps = 0;
    m_written.readFromFile = false;
}

bool CJumpResultIo::HoldsWrittenValues() const {
    return m_written.adopted && std::bit_cast<std::uint32_t>(bodyWeight) ==
                                    std::bit_cast<std::uint32_t>(m_written.weight);
}

CJumpResultIo::MetricSource CJumpResultIo::GetMetricSource() const {
    return HoldsWrittenValues() ? MetricSource::kWritten : MetricSource::kEdgeTimes;
}

std::string CJumpResultIo::WrittenMismatchNotice() const {
    if (m_written.mismatch.empty()) {
        return {};
    }
    return m_written.mismatch + "ため、全ての値を着地・離地時間から計算し直しました。";
}

void CJumpResultIo::RecomputeFromTimes() {
    m_written.adopted = false;
    m_written.jumps = 0;
    m_jumpCache.clear();
    m_running = {};
}

bool CJumpResultIo::GetJumpMetrics(std::uint32_t jump, JumpMetrics& metrics,
                                   std::int32_t& error) const {
    if (jump == 0 || jump > GetJumpCount()) {
        error = kErrorJumpNumber;
        return false;
    }
    metrics = HoldsWrittenValues() && jump <= m_written.jumps ? m_jumpCache[jump - 1]
                                                              : ComputeJumpMetrics(jump);
    return true;
}

JumpMetrics CJumpResultIo::ComputeJumpMetrics(std::size_t k) const {
    const std::uint32_t landing = m_times[2 * k - 1];
    const std::uint32_t takeOff = m_times[2 * k];
    const std::uint32_t nextLanding = m_times[2 * k + 1];
    // Differences modulo 2^32, so a wrap of the device counter still gives the true span.
    const std::uint32_t contact = takeOff - landing;
    const std::uint32_t flight = nextLanding - takeOff;

    JumpMetrics m;
    m.landingTime = static_cast<double>(landing) / kMicrosecondsPerSecond;
    m.takeOffTime = static_cast<double>(takeOff) / kMicrosecondsPerSecond;
    m.contactTime = static_cast<double>(contact) / kMicrosecondsPerSecond;
    m.flightTime = static_cast<double>(flight) / kMicrosecondsPerSecond;
    m.ratio = m.contactTime / m.flightTime;
    m.height = (m.flightTime * kHeightFactor) * m.flightTime;
    m.rjIndex = m.height / m.contactTime;
    m.power = PowerOf(m.rjIndex);
    return m;
}

double CJumpResultIo::PowerOf(double rjIndex) const {
    return (static_cast<double>(bodyWeight) * rjIndex) * kGravity;
}

// Edge times are only ever appended or emptied, so the metrics of the jumps already computed
// stay valid; only the new jumps are computed (the same operations, so the same values). The
// power depends on the body weight, which callers may change: a new weight recomputes it.
const std::vector<JumpMetrics>& CJumpResultIo::UpdatedJumpCache() const {
    if (std::bit_cast<std::uint32_t>(bodyWeight) != std::bit_cast<std::uint32_t>(m_cacheWeight)) {
        // Written powers belong to the written weight: a new one computes everything anew.
        if (m_written.adopted) {
            m_written.adopted = false;
            m_written.jumps = 0;
            m_jumpCache.clear();
        }
        m_cacheWeight = bodyWeight;
        for (JumpMetrics& m : m_jumpCache) {
            m.power = PowerOf(m.rjIndex);
        }
        m_running = {};
    }
    const std::uint32_t jumps = GetJumpCount();
    // A whole file's jumps come at once: one allocation instead of a doubling series.
    if (jumps > m_jumpCache.capacity()) {
        m_jumpCache.reserve(std::max<std::size_t>(jumps, 2 * m_jumpCache.capacity()));
    }
    for (std::size_t k = m_jumpCache.size() + 1; k <= jumps; ++k) {
        m_jumpCache.push_back(ComputeJumpMetrics(k));
    }
    return m_jumpCache;
}

void CJumpResultIo::UpdateRunningStatistics() const {
    constexpr std::size_t kCount = kMetricCount;
    const std::vector<JumpMetrics>& jumps = m_jumpCache;
    RunningStatistics& running = m_running;
    if (running.jumps == 0) {
        for (std::size_t i = 0; i < kCount; ++i) {
            JumpStatistics& s = running.extremes[i];
            s.maximum = s.minimum = jumps[0].Metric(i);
            s.maximumJump = s.minimumJump = 1.0;
            s.maximumTime = s.minimumTime = jumps[0].landingTime;
        }
    }
    double values[kCount];
    for (std::size_t k = running.jumps + 1; k <= jumps.size(); ++k) {
        const JumpMetrics& m = jumps[k - 1];
        ValuesInOrder(m, values);
        for (std::size_t i = 0; i < kCount; ++i) {
            JumpStatistics& s = running.extremes[i];
            running.sums[i] += values[i];
            // >= and <=: ties go to the later jump.
            if (values[i] >= s.maximum) {
                s.maximum = values[i];
                s.maximumJump = static_cast<double>(k);
                s.maximumTime = m.landingTime;
            }
            if (values[i] <= s.minimum) {
                s.minimum = values[i];
                s.minimumJump = static_cast<double>(k);
                s.minimumTime = m.landingTime;
            }
        }
    }
    running.jumps = jumps.size();
}

bool CJumpResultIo::CalcStatistics(JumpStatisticsSet& statistics, std::int32_t& error) const {
    constexpr std::size_t kCount = kMetricCount;
    if (HoldsWrittenValues() && GetJumpCount() == m_written.jumps) {
        statistics = m_written.statistics;
        return true;
    }
    const std::vector<JumpMetrics>& jumps = UpdatedJumpCache();
    JumpStatisticsSet result{};
    if (jumps.empty()) {
        statistics = result;
        return true;
    }
    if (jumps.size() != GetJumpCount()) {
        error = kErrorStatistics;
        return false;
    }
    UpdateRunningStatistics();
    result = m_running.extremes;
    const double n = static_cast<double>(jumps.size());
    for (std::size_t i = 0; i < kCount; ++i) {
        result[i].mean = m_running.sums[i] / n;
    }
    double values[kCount];
    double squares[kCount] = {};
    for (const JumpMetrics& m : jumps) {
        ValuesInOrder(m, values);
        for (std::size_t i = 0; i < kCount; ++i) {
            const double deviation = values[i] - result[i].mean;
            squares[i] += deviation * deviation;
        }
    }
    for (std::size_t i = 0; i < kCount; ++i) {
        result[i].standardDeviation = std::sqrt(squares[i] / n);
    }
    statistics = result;
    return true;
}

bool CJumpResultIo::GetErrorText(std::int32_t code, std::string& text) {
    if (code >= 1 || (code >= kErrorLineTooLong && code <= kErrorInvalidVersion)) {
        return CTextFileQm::GetErrorText(code, text);
    }
    for (const ErrorEntry& entry : kErrorTable) {
        if (entry.code == code) {
            char buffer[160];
            std::snprintf(buffer, sizeof buffer, "Error No. [%d] : %s", static_cast<int>(code),
                          entry.text);
            text = buffer;
            return true;
        }
    }
    return false;
}

// ---- Result file ------------------------------------------------------------------------------

bool CJumpResultIo::Succeed(const char* operation) {
    if (GetLogSink() != nullptr) {
        WriteLog(kClassName, operation, kSuccessText);
    }
    return true;
}

bool CJumpResultIo::Fail(const char* operation, std::int32_t code, std::int32_t& error) {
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

std::vector<std::string> CJumpResultIo::SubjectLines() const {
    std::string start = "計測開始時刻,";
    AppendTwoDigits(start, startTime.year);
    start += '/';
    AppendTwoDigits(start, startTime.month);
    start += '/';
    AppendTwoDigits(start, startTime.day);
    start += ' ';
    AppendTwoDigits(start, startTime.hour);
    start += ':';
    AppendTwoDigits(start, startTime.minute);
    start += ':';
    AppendTwoDigits(start, startTime.second);
    start += ',';

    std::string number = "被験者番号,";
    ResultFileText::AppendInteger(number, subjectNumber);
    std::string weight = "被験者体重(kg),";
    ResultFileText::AppendFixed3(weight, static_cast<double>(bodyWeight));
    std::string trial = "被験者試技番号,";
    ResultFileText::AppendInteger(trial, trialNumber);
    return {start, number, "被験者名," + m_subjectName, weight, trial, ""};
}

std::vector<std::string> CJumpResultIo::StatisticsLines(const JumpStatisticsSet& statistics) {
    std::vector<std::string> lines = {
        TitleLine("名称,,,", &MetricCatalogue::MetricInfo::title),
        TitleLine(",,,", &MetricCatalogue::MetricInfo::fileUnit),
    };
    for (const StatisticsBlock::Row& row : StatisticsBlock::kRows) {
        std::string line = std::string(row.label) + ",,,";
        for (std::size_t i = 0; i < kMetricCount; ++i) {
            AppendStatistic(line, statistics[i], row, i);
            line += ',';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool CJumpResultIo::WriteLines(const std::vector<std::string>& lines, std::int32_t& error) {
    for (const std::string& line : lines) {
        if (!CTextFileQm::Write(line, error)) {
            return false;
        }
    }
    return true;
}

bool CJumpResultIo::WriteHeader(std::int32_t& error) {
    if (!WriteVersion(error) || !WriteLines(SubjectLines(), error)) {
        return Fail("WriteHeader", error, error);
    }
    JumpStatisticsSet statistics;
    if (!CalcStatistics(statistics, error) || !WriteLines(StatisticsLines(statistics), error)) {
        return Fail("WriteHeader", error, error);
    }
    std::string count = "データ数,";
    ResultFileText::AppendInteger(count, GetJumpCount());
    count += ',';
    const std::vector<std::string> dataTitles = {
        "",
        count,
        TitleLine("No.,着地時間,離地時間,", &MetricCatalogue::MetricInfo::title),
        TitleLine(",(sec),(sec),", &MetricCatalogue::MetricInfo::fileUnit),
    };
    if (!WriteLines(dataTitles, error)) {
        return Fail("WriteHeader", error, error);
    }
    return Succeed("WriteHeader");
}

bool CJumpResultIo::Write(std::int32_t& error) {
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
    // Formatted in one buffer: this runs for every jump of a save.
    constexpr std::size_t kValues = 2 + kMetricCount;
    char buffer[24 + kValues * (ResultFileText::kMaxFixed3Length + 1) + 1];
    const auto number = std::to_chars(buffer, buffer + 24, jump);
    char* end = number.ptr;
    for (double value : {m.landingTime, m.takeOffTime}) {
        *end++ = ',';
        end = ResultFileText::WriteFixed3(end, value);
    }
    for (std::size_t i = 0; i < kMetricCount; ++i) {
        *end++ = ',';
        end = ResultFileText::WriteFixed3(end, MetricCatalogue::DisplayValue(m, i));
    }
    *end++ = ',';
    text.assign(buffer, end);
    return Succeed("GetDataLine");
}

// Reads the next header line and returns its value part; formatError when it has no comma.
bool CJumpResultIo::ReadHeaderLine(std::string& value, std::int32_t formatError,
                                   std::int32_t& error) {
    std::string line;
    if (!CTextFileQm::Read(line, error)) {
        return false;
    }
    std::string_view part;
    if (!SplitValue(line, part)) {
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
    // Offsets and the length count the file's CP932 bytes, not the UTF-8 bytes in memory.
    std::string bytes = value;
    if (!IsAscii(value)) {
        Cp932Text::FromUtf8(value, bytes);
    }
    if (bytes.size() < kStartTimeValueBytes) {
        error = kErrorStartTimeLine;
        return false;
    }
    std::uint8_t fields[6];
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string_view field = std::string_view(bytes).substr(3 * i, 2);
        fields[i] = static_cast<std::uint8_t>(ResultFileText::IntegerPrefix(field));
    }
    const StartTime time{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (!IsValidStartTime(time)) {
        error = kErrorStartTime;
        return false;
    }
    startTime = time;
    return true;
}

bool CJumpResultIo::ReadSubjectNumber(std::int32_t& error) {
    std::string value;
    if (!ReadHeaderLine(value, kErrorSubjectNumberLine, error)) {
        return false;
    }
    const std::int32_t number = ResultFileText::IntegerPrefix(value);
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
    const double parsed = ResultFileText::FloatPrefix(value);
    // Beyond the float range the value becomes an infinity, as the IEEE conversion would.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    const float weight = parsed > kFloatMax    ? std::numeric_limits<float>::infinity()
                         : parsed < -kFloatMax ? -std::numeric_limits<float>::infinity()
                                               : static_cast<float>(parsed);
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
    if (!StartsWithNumber(value)) {
        error = kErrorDataCountLine;
        return false;
    }
    const std::int32_t count = ResultFileText::IntegerPrefix(value);
    if (count < 0) {
        error = kErrorDataCountLine;
        return false;
    }
    if (count == 0) {
        // A file without data never mixes with the edge times of the previous measurement.
        ClearTimes();
        m_expectedSize = 2;
        m_announcedJumps = 0;
        return true;
    }
    const std::uint32_t jumps = static_cast<std::uint32_t>(count);
    if (jumps > (std::numeric_limits<std::uint32_t>::max() - 2) / 2 ||
        !ReserveEdgeTimes(2 * jumps + 2)) {
        error = kErrorReserveTimes;
        return false;
    }
    m_announcedJumps = count;
    return true;
}

bool CJumpResultIo::ReadHeader(std::int32_t& error) {
    m_announcedJumps = -1;
    m_written = WrittenValues{};
    const bool ok = ReadVersion(error) && ReadStartTime(error) && ReadSubjectNumber(error) &&
                    ReadSubjectName(error) && ReadBodyWeight(error) && ReadTrialNumber(error) &&
                    ReadStatisticsBlock(error) && ReadDataCount(error) &&
                    SkipLines(kDataTitleLines, error);
    if (!ok) {
        return Fail("ReadHeader", error, error);
    }
    m_written.readFromFile = true;
    return Succeed("ReadHeader");
}

// The two title lines and the eight statistics lines. A statistics line without a value for
// every metric is no failure of the read (the block was never required): the written values
// are then not shown, and the mismatch says why.
bool CJumpResultIo::ReadStatisticsBlock(std::int32_t& error) {
    if (!SkipLines(kStatisticsLines - static_cast<int>(StatisticsBlock::kRowCount), error)) {
        return false;
    }
    std::string line;
    bool complete = true;
    for (const StatisticsBlock::Row& row : StatisticsBlock::kRows) {
        if (!CTextFileQm::Read(line, error)) {
            return false;
        }
        // Label, two empty cells, then one cell per metric.
        std::size_t comma = line.find(',');
        for (int cell = 1; cell < 3 && comma != std::string::npos; ++cell) {
            comma = line.find(',', comma + 1);
        }
        for (std::size_t i = 0; i < kMetricCount; ++i) {
            if (comma == std::string::npos) {
                if (complete) {
                    m_written.mismatch =
                        std::string("統計情報の") + row.label + "の行に値が足りない";
                }
                complete = false;
                break;
            }
            const std::size_t next = line.find(',', comma + 1);
            const double value = ResultFileText::FloatPrefix(std::string_view(line).substr(
                comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
            const double scale = row.unit == StatisticsBlock::Unit::kDisplay
                                     ? MetricCatalogue::Info(i).displayScale
                                     : 1.0;
            m_written.block[i].*row.value = value / scale;
            comma = next;
        }
    }
    m_written.blockRead = complete;
    return true;
}

// The data lines must be numbered 1, 2, ... in order and, after a header, be exactly as many as
// the data-count line announced: a duplicated, lost or shifted line, or a file cut short, fails
// instead of loading as a different measurement.
bool CJumpResultIo::Load(const std::string& fileName, std::int32_t& error) {
    const bool ok = Open(fileName, kOpenRead, error) && ReadHeader(error) && Read(error);
    Close();
    return ok;
}

std::string CJumpResultIo::ErrorText(std::int32_t code) {
    return ErrorNumberText::Of(code, &CJumpResultIo::GetErrorText);
}

bool CJumpResultIo::Read(std::int32_t& error) {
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
        const std::string_view number = std::string_view(line).substr(0, line.find(','));
        if ((m_announcedJumps >= 0 && jump > m_announcedJumps) || !StartsWithNumber(number) ||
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
    RecomputeFromTimes();
    std::vector<JumpMetrics> jumps;
    JumpStatisticsSet statistics{};
    const bool fit =
        m_written.blockRead && m_written.rowsComplete && m_written.rows.size() == GetJumpCount() &&
        FitWrittenRows(jumps) &&
        WrittenMetricsCheck::FitStatistics(jumps, m_written.block, statistics, m_written.mismatch);
    // The rows are in the jumps now, or of no use: a long series does not keep them twice.
    std::vector<MetricCatalogue::PerMetric<double>>().swap(m_written.rows);
    if (!fit) {
        return;
    }
    m_jumpCache = std::move(jumps);
    m_cacheWeight = bodyWeight;
    m_written.adopted = true;
    m_written.jumps = GetJumpCount();
    m_written.weight = bodyWeight;
    m_written.statistics = statistics;
}

// Each jump with its edge times from the times and its metrics as written, as long as every
// written metric lies within what its times allow.
bool CJumpResultIo::FitWrittenRows(std::vector<JumpMetrics>& jumps) {
    const std::uint32_t count = GetJumpCount();
    jumps.reserve(count);
    for (std::uint32_t k = 1; k <= count; ++k) {
        JumpMetrics m = ComputeJumpMetrics(k);
        const std::uint32_t contact = m_times[2 * k] - m_times[2 * k - 1];
        const std::uint32_t flight = m_times[2 * k + 1] - m_times[2 * k];
        const double flightSlack =
            k == count ? WrittenMetricsCheck::kWrittenSpanSlack : WrittenMetricsCheck::kSpanSlack;
        const MetricCatalogue::PerMetric<WrittenMetricsCheck::Range> ranges =
            WrittenMetricsCheck::RangesFromTimes(contact, WrittenMetricsCheck::kSpanSlack, flight,
                                                 flightSlack, bodyWeight);
        const MetricCatalogue::PerMetric<double>& written = m_written.rows[k - 1];
        for (std::size_t i = 0; i < kMetricCount; ++i) {
            const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(i);
            if (!WrittenMetricsCheck::Fits(written[i], ranges[i], info.displayScale)) {
                m_written.mismatch =
                    std::to_string(k) + " 回目の" + info.title + " " +
                    ResultFileText::Fixed3(written[i]) + " が着地・離地時間から求まる " +
                    ResultFileText::Fixed3(ranges[i].lowest * info.displayScale) + "〜" +
                    ResultFileText::Fixed3(ranges[i].highest * info.displayScale) + " に入らない";
                return false;
            }
            m.*info.value = written[i] / info.displayScale;
        }
        jumps.push_back(m);
    }
    return true;
}

bool CJumpResultIo::SetDataLine(const std::string& text, std::int32_t& error) {
    const std::string_view line(text);
    std::size_t comma = line.find(',');
    if (line.empty() || comma == std::string_view::npos) {
        return Fail("SetDataLine", kErrorDataLine, error);
    }
    const std::int32_t jump = ResultFileText::IntegerPrefix(line.substr(0, comma));

    // The landing time, the take-off time and the flight time (0, 1, 3) rebuild the edge
    // times; the metrics are kept to be shown as written where they fit those times. A line
    // needs the eight columns every file has had; a file written before a metric was added
    // still loads, and its metrics are then computed from the times.
    constexpr std::size_t kRequiredFields = 8;
    constexpr std::size_t kFields = 2 + kMetricCount;
    static_assert(kFields >= kRequiredFields);
    double values[kFields] = {};
    for (std::size_t i = 0; i < kFields; ++i) {
        const std::size_t next = line.find(',', comma + 1);
        if (comma + 1 >= line.size() || next == std::string_view::npos) {
            if (i < kRequiredFields) {
                return Fail("SetDataLine", kErrorDataLine, error);
            }
            m_written.rowsComplete = false;
            break;
        }
        values[i] = ResultFileText::FloatPrefix(line.substr(comma + 1, next - comma - 1));
        comma = next;
    }
    const double landing = values[0];
    const double takeOff = values[1];
    const double flight = values[3];

    std::uint32_t edges[4];
    std::size_t edgeCount = 0;
    bool ok = true;
    if (jump == 1) {
        ok = ok && ToEdgeTime((landing * 0.5) * kMicrosecondsPerSecond, edges[edgeCount++]);
    }
    ok = ok && ToEdgeTime(landing * kMicrosecondsPerSecond, edges[edgeCount++]);
    ok = ok && ToEdgeTime(takeOff * kMicrosecondsPerSecond, edges[edgeCount++]);
    if (m_expectedSize == 2 * static_cast<std::uint32_t>(jump) + 2) {
        ok = ok && ToEdgeTime((flight + takeOff) * kMicrosecondsPerSecond, edges[edgeCount++]);
    }
    // A time no edge time can come from (beyond 2^63 microseconds) is a malformed line.
    if (!ok) {
        return Fail("SetDataLine", kErrorDataLine, error);
    }
    m_times.insert(m_times.end(), edges, edges + edgeCount);
    MetricCatalogue::PerMetric<double> written{};
    std::copy(values + 2, values + kFields, written.begin());
    m_written.rows.push_back(written);
    return Succeed("SetDataLine");
}
