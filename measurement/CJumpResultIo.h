#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/CTextFileQm.h"
#include "measurement/JumpMetrics.h"
#include "measurement/JumpSeriesMetrics.h"
#include "measurement/JumpStatistics.h"
#include "measurement/ResultFileErrors.h"
#include "measurement/ResultStartTime.h"

// The record of one measurement (subject, start time, the device's edge times), the jumps and
// metrics derived from it, and its result file. The metrics and statistics are computed by
// JumpSeriesMetrics, the file's lines written by ResultFileWriter and read by ResultFileReader,
// the codes and their texts are ResultFileErrors'.
//
// Edge times are in arrival order: element 0 is the first take-off, odd elements are landings,
// even elements from 2 on take-offs; n elements hold (n - 2) / 2 complete jumps.
class CJumpResultIo : public CTextFileQm, public ResultFileErrors {
public:
    using StartTime = ResultStartTime;

    static constexpr std::uint8_t kMeasureByCount = 1;  // "測定回数"
    static constexpr std::uint8_t kMeasureByTime = 2;   // "測定時間(sec)"
    static constexpr std::uint8_t kRhythmBpm = 1;
    static constexpr std::uint8_t kRhythmHz = 2;

    // Reserving more edge times than this at once buys nothing; a longer series simply grows.
    static constexpr std::size_t kReserveLimit = std::size_t{1} << 22;

    CJumpResultIo();
    virtual ~CJumpResultIo();

    // Closes the result file, restores the text-file defaults and empties the record (the
    // edge-time array keeps its capacity).
    void Clear();

    // Month 1-12, day 1-31, hour 0-23, minute 0-59, second 0-59; the year is not checked.
    static bool IsValidStartTime(const StartTime& time) { return time.IsValid(); }

    // UTF-8 in memory; any text is accepted, an empty one too.
    bool SetSubjectName(const std::string& name);
    // The longest subject name (in the file's CP932 bytes) whose result file and settings lines
    // every reader still accepts. Where a name is entered, a longer one is refused: the
    // measurement never starts with it.
    static constexpr std::size_t kMaxSubjectNameBytes = kMaxLineBytes - 1024;
    static bool SubjectNameFits(const std::string& name);
    const std::string& GetSubjectName() const { return m_subjectName; }

    // Computes the planned jump count, sets the expected size to 2 * planned + 2 and empties the
    // edge-time array with room for that many. -2107 for an unknown type or rhythm unit, a
    // planned count of 0 or one too large to reserve; the record is then unchanged.
    bool ReserveTimes(std::uint8_t measureType, std::uint32_t count, std::uint32_t timeSeconds,
                      std::uint8_t metronome, std::uint8_t rhythmUnit, std::uint32_t rhythm,
                      std::uint32_t& plannedJumps, std::int32_t& error);

    void AddTime(std::uint32_t microseconds) { m_times.push_back(microseconds); }
    const std::vector<std::uint32_t>& GetTimes() const { return m_times; }
    std::uint32_t GetExpectedSize() const { return m_expectedSize; }

    // Exchanges the measurement (start time, subject, edge times) with other, so that a record
    // read into a fresh object replaces this one only once it is complete. Files, log sink and
    // notice stay with their objects.
    void SwapRecord(CJumpResultIo& other) noexcept;

    std::uint32_t GetJumpCount() const;

    // -2111 when jump is 0 or beyond the jump count; metrics is then untouched. The edge times
    // come from the times; the metrics are the written ones of a file read (GetMetricSource).
    bool GetJumpMetrics(std::uint32_t jump, JumpMetrics& metrics, std::int32_t& error) const;

    // Mean, population standard deviation and extremes (ties to the later jump) of the six
    // metrics in metric order; all zero without a complete jump. For a file read as written:
    // its statistics block, with each extreme's value and landing time taken from its jump.
    bool CalcStatistics(JumpStatisticsSet& statistics, std::int32_t& error) const;

    // Where the jumps' metrics and the statistics come from. A file holds the times to the
    // millisecond, but its metrics and statistics as computed from the microsecond edges: a file
    // read shows those (kWritten), unless one of them does not fit its times (edited by hand),
    // in which case every value is computed from the times (kEdgeTimes) and
    // GetWrittenMismatch says what did not fit. A measurement is always kEdgeTimes, and so is a
    // read record once its body weight is changed.
    enum class MetricSource { kEdgeTimes, kWritten };
    MetricSource GetMetricSource() const;
    // After a Read: the first written value that does not fit the file's times, a clause in one
    // line ("3 回目のパワー 812.345 が着地・離地時間から求まる 803.105〜803.210 に入らない");
    // empty when none (or nothing was read).
    const std::string& GetWrittenMismatch() const { return m_written.mismatch; }
    // The mismatch as the program tells it: "<mismatch>ため、全ての値を着地・離地時間から計算し
    // 直しました。"; empty without one.
    std::string WrittenMismatchNotice() const;
    // Forgets the written values: every metric and statistic is computed from the edge times.
    void RecomputeFromTimes();
    // From a successful ReadHeader until Clear or the next reservation of times: the record
    // holds a trial read from a file, even one without a jump.
    bool IsReadFromFile() const { return m_written.readFromFile; }

    // Result file. Saving: Open(name, 0), WriteHeader, Write, Close. Loading: Open(name, 1),
    // ReadHeader, Read, Close, then CalcStatistics.
    bool Open(const std::string& fileName, std::uint8_t readFlag, std::int32_t& error);
    bool WriteHeader(std::int32_t& error);
    bool Write(std::int32_t& error);
    bool GetDataLine(std::uint32_t jump, std::string& text, std::int32_t& error);
    bool ReadHeader(std::int32_t& error);
    bool Read(std::int32_t& error);
    bool SetDataLine(const std::string& text, std::int32_t& error);
    // Open, ReadHeader, Read and Close in one, as every reader of a whole file does.
    bool Load(const std::string& fileName, std::int32_t& error);

    // ResultFileErrors' texts.
    static bool GetErrorText(std::int32_t code, std::string& text) {
        return ResultFileErrors::GetErrorText(code, text);
    }
    static std::string ErrorText(std::int32_t code) { return ResultFileErrors::ErrorText(code); }

    StartTime startTime;
    std::int32_t subjectNumber = 0;
    float bodyWeight = 0.0f;  // kg
    std::int32_t trialNumber = 0;

private:
    void ClearTimes();
    const std::vector<JumpMetrics>& UpdatedJumpCache() const;
    bool Succeed(const char* operation);
    bool Fail(const char* operation, std::int32_t code, std::int32_t& error);
    bool ReserveEdgeTimes(std::uint32_t expectedSize);
    bool ReadHeaderLine(std::string& value, std::int32_t formatError, std::int32_t& error);
    bool SkipLines(int count, std::int32_t& error);
    bool ReadStartTime(std::int32_t& error);
    bool ReadSubjectNumber(std::int32_t& error);
    bool ReadSubjectName(std::int32_t& error);
    bool ReadBodyWeight(std::int32_t& error);
    bool ReadTrialNumber(std::int32_t& error);
    bool ReadDataCount(std::int32_t& error);
    bool ReadStatisticsBlock(std::int32_t& error);
    bool HoldsWrittenValues() const;
    // At the end of a Read: takes the written metrics and statistics where they fit the times.
    void AdoptWrittenValues();
    bool WriteLines(const std::vector<std::string>& lines, std::int32_t& error);

    std::string m_subjectName;
    std::uint32_t m_expectedSize = 0;
    // Jumps the data-count line of the file being read announced; -1 before a header was read.
    std::int64_t m_announcedJumps = -1;
    std::string m_lineScratch;  // kept between data lines for its storage
    std::vector<std::uint32_t> m_times;
    // Metrics of the jumps computed so far, so that the statistics after each new jump do not
    // compute every earlier jump again.
    mutable JumpSeriesMetrics m_metrics;

    // What a file read writes beside its times: its data lines' metrics (shown units, metric
    // order) and its statistics block (held units), and what became of them.
    struct WrittenValues {
        std::vector<MetricCatalogue::PerMetric<double>> rows;
        bool rowsComplete = true;  // every data line had a column for every metric
        JumpStatisticsSet block{};
        bool blockRead = false;
        // Adopted: the first `jumps` cached jumps hold the written metrics, statistics the
        // block, both for the body weight `weight`.
        bool adopted = false;
        std::uint32_t jumps = 0;
        float weight = 0.0f;
        JumpStatisticsSet statistics{};
        std::string mismatch;
        bool readFromFile = false;
    };
    // Mutable: the statistics drop the written values when the body weight has changed.
    mutable WrittenValues m_written;
};
