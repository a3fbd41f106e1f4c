/*
 * Tests the jump-record class: how it times and plans a series of edge stamps, the metrics it
 * derives for each jump, its error texts, and the statistics over all jumps. A record is set up by
 * ReserveTimes and then filled with AddTime stamps in microseconds. Jump k is built from stamps
 * 2k-1, 2k and 2k+1, that is landing, take-off and the next landing. GetJumpMetrics and
 * CalcStatistics read those stamps and the body weight when they are called. The statistics tests
 * compare CalcStatistics with an independent two-pass computation built only from GetJumpMetrics.
 */
#include "measurement/CJumpResultIo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Reserves a by-count series of 10 jumps, which sets the expected size to 2 * 10 + 2 = 22 and
// empties the times, and then appends the given stamps. The reserve must come first, because a
// later reserve would clear them.
void SetTimes(CJumpResultIo& record, const std::vector<std::uint32_t>& times) {
    std::uint32_t planned = 0;
    std::int32_t error = 0;
    ASSERT_TRUE(
        record.ReserveTimes(CJumpResultIo::kMeasureByCount, 10, 0, 0, 0, 0, planned, error));
    for (std::uint32_t t : times) {
        record.AddTime(t);
    }
}

// Clear must reset every field and empty the times, but keep the allocated capacity so that a
// record can be reused without reallocating.
TEST(CJumpResultIoRecord, ClearEmptiesTheRecordAndKeepsCapacity) {
    CJumpResultIo record;
    record.startTime = {24, 5, 6, 7, 8, 9};
    record.subjectNumber = 12;
    record.SetSubjectName("テスト");
    record.bodyWeight = 60.5f;
    record.trialNumber = 3;
    SetTimes(record, {1, 2, 3, 4, 5});
    // The capacity is taken after the five stamps are added, so the test checks that Clear keeps
    // the storage that was actually grown.
    const std::size_t capacity = record.GetTimes().capacity();

    record.Clear();

    EXPECT_EQ(record.startTime.year + record.startTime.month + record.startTime.day +
                  record.startTime.hour + record.startTime.minute + record.startTime.second,
              0);
    EXPECT_EQ(record.subjectNumber, 0);
    EXPECT_EQ(record.GetSubjectName(), "");
    EXPECT_EQ(record.bodyWeight, 0.0f);
    EXPECT_EQ(record.trialNumber, 0);
    EXPECT_EQ(record.GetExpectedSize(), 0u);
    EXPECT_TRUE(record.GetTimes().empty());
    EXPECT_EQ(record.GetTimes().capacity(), capacity);
}

TEST(CJumpResultIoRecord, JumpCountFollowsTheEdgeTimes) {
    // A jump needs a landing, a take-off and the next landing after the first stamp, so the count
    // is (n - 2) / 2 once there are at least two stamps. For example, 4 stamps give 1 jump, 7 give
    // 2 and 8 give 3.
    const std::uint32_t expected[] = {0, 0, 0, 0, 1, 1, 2, 2, 3};  // by number of edge times
    CJumpResultIo record;
    for (std::uint32_t n = 0; n < std::size(expected); ++n) {
        EXPECT_EQ(record.GetJumpCount(), expected[n]) << n << " edge times";
        // Stamps one second apart are added after each check, so entry n is checked against a
        // record holding exactly n stamps.
        record.AddTime(1000000 * (n + 1));
    }
}

// Times in microseconds are divided by 10^6. Jump 1 lands at 1.0 s and takes off at 1.25 s, so
// contact is 0.25 and flight is 1.75 - 1.25 = 0.5. The ratio is contact / flight = 0.5, and the
// height is (0.5 * 1.22625) * 0.5 = 0.3065625. The rjIndex is height / contact = 1.22625, and the
// power is (weight * rjIndex) * 9.81.
TEST(CJumpResultIoRecord, MetricsOfTheDocumentedJump) {
    CJumpResultIo record;
    SetTimes(record, {0, 1000000, 1250000, 1750000});
    record.bodyWeight = 60.0f;
    JumpMetrics m;
    std::int32_t error = 0;
    ASSERT_TRUE(record.GetJumpMetrics(1, m, error));
    EXPECT_EQ(m.landingTime, 1.0);
    EXPECT_EQ(m.takeOffTime, 1.25);
    EXPECT_EQ(m.contactTime, 0.25);
    EXPECT_EQ(m.flightTime, 0.5);
    EXPECT_EQ(m.ratio, 0.5);
    // Exact equality is used here because these values are exact sums of powers of two and small
    // integers in a double.
    EXPECT_EQ(m.height, 0.3065625);
    EXPECT_EQ(m.rjIndex, 1.22625);
    EXPECT_EQ(m.power, (60.0 * 1.22625) * 9.81);
    EXPECT_NEAR(m.power, 721.77075, 1e-9);
}

TEST(CJumpResultIoRecord, MetricsUseTheExactOperandOrder) {
    // Values where a different association or a float weight would change the last bits.
    CJumpResultIo record;
    // These uneven stamps make the exact order of each multiplication and division matter down to
    // the last bit.
    SetTimes(record, {0, 1234567, 1456789, 1987654});
    record.bodyWeight = 71.3f;
    JumpMetrics m;
    std::int32_t error = 0;
    ASSERT_TRUE(record.GetJumpMetrics(1, m, error));
    const double contact = static_cast<double>(1456789u - 1234567u) / 1000000.0;
    const double flight = static_cast<double>(1987654u - 1456789u) / 1000000.0;
    const double height = (flight * 1.22625) * flight;
    EXPECT_EQ(m.contactTime, contact);
    EXPECT_EQ(m.flightTime, flight);
    EXPECT_EQ(m.ratio, contact / flight);
    EXPECT_EQ(m.height, height);
    EXPECT_EQ(m.rjIndex, height / contact);
    // The power must use the float weight widened to a double, not the decimal 71.3. The next line
    // shows that the two give different results.
    EXPECT_EQ(m.power, (static_cast<double>(71.3f) * (height / contact)) * 9.81);
    EXPECT_NE(m.power, (71.3 * (height / contact)) * 9.81);  // the weight is the float's value
}

TEST(CJumpResultIoRecord, DifferencesWrapModulo2To32) {
    // The device counter wraps during the contact phase of jump 1 and the flight of jump 2.
    CJumpResultIo record;
    // For jump 1, contact is (200000 - 4294867296) taken modulo 2^32, which is 100000 + 200000 =
    // 300000 us. The landing and take-off times, however, are the raw stamps divided by 10^6 and
    // are not unwrapped.
    SetTimes(record, {4294000000u, 4294867296u, 200000u, 700000u, 900000u, 1400000u});
    JumpMetrics m;
    std::int32_t error = 0;
    ASSERT_TRUE(record.GetJumpMetrics(1, m, error));
    EXPECT_DOUBLE_EQ(m.contactTime, 0.3);  // 4294867296 -> 200000 across 2^32
    EXPECT_DOUBLE_EQ(m.flightTime, 0.5);
    // The landing time is the raw stamp 4294867296 / 10^6, so it comes after the take-off time of
    // 0.2 s.
    EXPECT_DOUBLE_EQ(m.landingTime, 4294.867296);
    EXPECT_DOUBLE_EQ(m.takeOffTime, 0.2);

    CJumpResultIo wrapInFlight;
    // Here the wrap falls in the flight: (32704 - 4294500000) modulo 2^32 = 467296 + 32704 =
    // 500000 us.
    SetTimes(wrapInFlight, {0, 4294000000u, 4294500000u, 32704u});
    ASSERT_TRUE(wrapInFlight.GetJumpMetrics(1, m, error));
    EXPECT_DOUBLE_EQ(m.flightTime, 0.5);
}

// Five stamps give exactly one jump. Jump 0, jump 2 and the largest uint32 are all rejected with
// -2111, and the output struct is left untouched; the 42.0 sentinel shows this.
TEST(CJumpResultIoRecord, JumpNumberOutsideTheSeriesFails) {
    CJumpResultIo record;
    SetTimes(record, {0, 1000000, 1250000, 1750000, 2000000});
    JumpMetrics m;
    m.power = 42.0;
    for (std::uint32_t k : {0u, 2u, 0xFFFFFFFFu}) {
        std::int32_t error = 0;
        EXPECT_FALSE(record.GetJumpMetrics(k, m, error)) << k;
        EXPECT_EQ(error, -2111);
        EXPECT_EQ(m.power, 42.0);
    }
}

// A default record has weight 0, so the power is 0 even though the other metrics are finite.
TEST(CJumpResultIoRecord, ZeroWeightGivesZeroPower) {
    CJumpResultIo record;
    SetTimes(record, {0, 1000000, 1250000, 1750000});
    JumpMetrics m;
    std::int32_t error = 0;
    ASSERT_TRUE(record.GetJumpMetrics(1, m, error));
    EXPECT_EQ(m.power, 0.0);
}

TEST(CJumpResultIoRecord, ZeroPhasesFollowIeeeRules) {
    // Two equal stamps in a row are not guarded against: the divisions give infinities and NaN.
    CJumpResultIo record;
    // In jump 1, contact is 0 while flight is 0.5, so rjIndex = height / 0 is infinite. Jump 2
    // uses stamps 3 to 5, all 1500000, so the ratio is 0 / 0, which is NaN.
    SetTimes(record, {0, 1000000, 1000000, 1500000, 1500000, 1500000});
    record.bodyWeight = 60.0f;
    JumpMetrics m;
    std::int32_t error = 0;
    ASSERT_TRUE(record.GetJumpMetrics(1, m, error));
    // Each call must still succeed. The zero phases do not make GetJumpMetrics fail.
    EXPECT_EQ(m.contactTime, 0.0);
    EXPECT_TRUE(std::isinf(m.rjIndex));
    EXPECT_TRUE(std::isinf(m.power));
    ASSERT_TRUE(record.GetJumpMetrics(2, m, error));
    EXPECT_TRUE(std::isnan(m.ratio));
}

// Type 1 plans count jumps. Type 2 plans from the measuring time: unit 1 gives seconds * rhythm /
// 60 rounded down, unit 2 gives seconds * rhythm, and a metronome flag other than 1 gives one jump
// per second. A planned count of 0, an unknown type or unit, or a size that overflows fails.
TEST(CJumpResultIoRecord, ReserveTimesPlansTheSeries) {
    struct Case {
        std::uint8_t type;
        std::uint32_t count, seconds;
        std::uint8_t metronome, unit;
        std::uint32_t rhythm;
        std::uint32_t planned;  // 0: fails with -2107
    };
    const Case cases[] = {
        {1, 15, 99, 1, 1, 120, 15},  // by count: time and metronome play no part
        {1, 0, 30, 0, 0, 0, 0},
        {2, 0, 30, 1, 1, 120, 60},
        {2, 0, 10, 1, 1, 100, 16},  // 1000 / 60 rounded down
        {2, 0, 10, 1, 2, 3, 30},    // hertz
        {2, 0, 20, 0, 1, 120, 20},  // metronome off: one jump a second
        {2, 0, 20, 2, 9, 120, 20},  // metronome flag other than 1 counts as off
        {2, 0, 30, 1, 3, 120, 0},   // unknown rhythm unit
        {2, 0, 1, 1, 1, 59, 0},     // rounds down to 0
        {2, 0, 0, 0, 0, 0, 0},
        {3, 10, 10, 0, 0, 0, 0},
        {0, 10, 10, 0, 0, 0, 0},
        {1, 0x7FFFFFFF, 0, 0, 0, 0, 0},  // 2 * planned + 2 does not fit 32 bits
    };
    for (const Case& c : cases) {
        CJumpResultIo record;
        // The stamps set by SetTimes give a known earlier state: an expected size of 22 and three
        // times. This shows that a failing reserve changes nothing, while a successful one empties
        // the times.
        SetTimes(record, {7, 8, 9});
        std::uint32_t planned = 1234;
        std::int32_t error = 0;
        const bool ok = record.ReserveTimes(c.type, c.count, c.seconds, c.metronome, c.unit,
                                            c.rhythm, planned, error);
        SCOPED_TRACE(testing::Message()
                     << int(c.type) << " " << c.count << " " << c.seconds << " " << int(c.metronome)
                     << " " << int(c.unit) << " " << c.rhythm);
        if (c.planned == 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, -2107);
            EXPECT_EQ(planned, 1234u);
            EXPECT_EQ(record.GetExpectedSize(), 22u);  // unchanged
            EXPECT_EQ(record.GetTimes().size(), 3u);
        } else {
            EXPECT_TRUE(ok);
            EXPECT_EQ(planned, c.planned);
            // Each planned jump takes two stamps, and two more stamps frame the series, for
            // example 60 jumps give 122.
            EXPECT_EQ(record.GetExpectedSize(), 2 * c.planned + 2);
            EXPECT_TRUE(record.GetTimes().empty());
            EXPECT_GE(record.GetTimes().capacity(), 2 * c.planned + 2);
        }
    }
}

// Known codes return true and write "Error No. [code] : " followed by their text. Code 5 gets the
// text GetLastError. Every other listed code returns false and leaves the string as it was.
TEST(CJumpResultIoRecord, ErrorTexts) {
    struct Case {
        std::int32_t code;
        const char* text;  // nullptr: no text, false
    };
    const Case cases[] = {
        {-2103, "Error No. [-2103] : 被験者番号が不正です。"},
        {-2101, "Error No. [-2101] : 領域が不足しています。"},
        {-2107, "Error No. [-2107] : 計測時間(μs)配列の予約に失敗しました。"},
        {-2118, "Error No. [-2118] : 計測データ行の書式が不正です。"},
        {-1012, "Error No. [-1012] : 連続コメント行の上限値を超えました。"},
        {-1001, "Error No. [-1001] : バージョン情報が不正です。"},
        {5, "Error No. [5] : GetLastError"},
        {0, nullptr},
        {-2100, nullptr},
        {-2119, nullptr},
        {-1013, "Error No. [-1013] : 行の長さが上限を超えました。"},
        {-1014, nullptr},
        {-1000, nullptr},
        {-2301, nullptr},
    };
    for (const Case& c : cases) {
        std::string text = "unchanged";
        // The return value and the output string are checked together, so a false return that
        // still writes the string would fail the test.
        EXPECT_EQ(CJumpResultIo::GetErrorText(c.code, text), c.text != nullptr) << c.code;
        EXPECT_EQ(text, c.text != nullptr ? c.text : "unchanged") << c.code;
    }
}

// ---- Statistics -----------------------------------------------------------------------------

JumpStatisticsSet Statistics(const std::vector<std::uint32_t>& times, float weight = 60.0f) {
    // The result is checked with EXPECT rather than ASSERT, so a failure is reported and the
    // statistics are still returned to the caller.
    CJumpResultIo record;
    SetTimes(record, times);
    record.bodyWeight = weight;
    JumpStatisticsSet statistics;
    std::int32_t error = 0;
    EXPECT_TRUE(record.CalcStatistics(statistics, error));
    return statistics;
}

// Fewer than four stamps give no jump. CalcStatistics must still succeed and leave every statistic
// at zero, with no division by a count of zero showing.
TEST(CJumpResultIoStatistics, NoCompleteJumpGivesZeros) {
    for (const auto& times : std::vector<std::vector<std::uint32_t>>{{}, {5}, {5, 6, 7}}) {
        const JumpStatisticsSet statistics = Statistics(times);
        for (const JumpStatistics& s : statistics) {
            const double fields[] = {s.mean,        s.standardDeviation, s.maximum,
                                     s.maximumJump, s.maximumTime,       s.minimum,
                                     s.minimumJump, s.minimumTime};
            for (double field : fields) {
                EXPECT_EQ(field, 0.0);
            }
        }
    }
}

TEST(CJumpResultIoStatistics, OneJumpIsItsOwnMeanMaximumAndMinimum) {
    const JumpStatisticsSet statistics = Statistics({0, 1000000, 1250000, 1750000});
    // The statistics are indexed by metric in this order: contact, flight, ratio, height, rjIndex
    // and power.
    const double values[] = {0.25, 0.5, 0.5, 0.3065625, 1.22625, (60.0 * 1.22625) * 9.81};
    for (std::size_t i = 0; i < 6; ++i) {
        const JumpStatistics& s = statistics[i];
        EXPECT_EQ(s.mean, values[i]) << i;
        EXPECT_EQ(s.standardDeviation, 0.0) << i;
        EXPECT_EQ(s.maximum, values[i]) << i;
        EXPECT_EQ(s.minimum, values[i]) << i;
        EXPECT_EQ(s.maximumJump, 1.0);
        EXPECT_EQ(s.minimumJump, 1.0);
        EXPECT_EQ(s.maximumTime, 1.0);
        EXPECT_EQ(s.minimumTime, 1.0);
    }
}

TEST(CJumpResultIoStatistics, PopulationDeviationAndExtremes) {
    // Contact times 0.2 s and 0.4 s, flight time 0.5 s both times.
    const JumpStatisticsSet statistics =
        Statistics({0, 1000000, 1200000, 1700000, 2100000, 2600000});
    const JumpStatistics& contact = statistics[0];
    EXPECT_DOUBLE_EQ(contact.mean, 0.3);
    EXPECT_DOUBLE_EQ(contact.standardDeviation, 0.1);  // not 0.1414 (sample deviation)
    EXPECT_DOUBLE_EQ(contact.maximum, 0.4);
    // The maximum contact of 0.4 s belongs to jump 2, whose landing stamp is 1.7 s.
    EXPECT_EQ(contact.maximumJump, 2.0);
    EXPECT_EQ(contact.maximumTime, 1.7);
    EXPECT_DOUBLE_EQ(contact.minimum, 0.2);
    EXPECT_EQ(contact.minimumJump, 1.0);
    EXPECT_EQ(contact.minimumTime, 1.0);

    // Equal flight times: both extremes go to the later jump.
    const JumpStatistics& flight = statistics[1];
    // Ties go to the later jump: the maximum is replaced on >= and the minimum on <=.
    EXPECT_EQ(flight.maximumJump, 2.0);
    EXPECT_EQ(flight.minimumJump, 2.0);
    EXPECT_EQ(flight.maximumTime, 1.7);
    EXPECT_EQ(flight.minimumTime, 1.7);
    EXPECT_EQ(flight.standardDeviation, 0.0);
}

// Every field is compared with exact equality, including the jump numbers and times that are
// stored as doubles.
bool SameStatistics(const JumpStatistics& a, const JumpStatistics& b) {
    return a.mean == b.mean && a.standardDeviation == b.standardDeviation &&
           a.maximum == b.maximum && a.maximumJump == b.maximumJump &&
           a.maximumTime == b.maximumTime && a.minimum == b.minimum &&
           a.minimumJump == b.minimumJump && a.minimumTime == b.minimumTime;
}

// The statistics by their definition, straight from every jump's metrics.
JumpStatistics DefinedStatistics(const CJumpResultIo& record, std::size_t metric) {
    // Callers pass records with at least one jump, because both the mean and the deviation divide
    // by n.
    const std::uint32_t n = record.GetJumpCount();
    JumpStatistics s;
    JumpMetrics m;
    std::int32_t error = 0;
    double sum = 0.0;
    for (std::uint32_t k = 1; k <= n; ++k) {
        record.GetJumpMetrics(k, m, error);
        const double value = m.Metric(metric);
        sum += value;
        if (k == 1 || value >= s.maximum) {  // ties go to the later jump
            s.maximum = value;
            s.maximumJump = k;
            s.maximumTime = m.landingTime;
        }
        if (k == 1 || value <= s.minimum) {
            s.minimum = value;
            s.minimumJump = k;
            s.minimumTime = m.landingTime;
        }
    }
    // The mean is a plain double sum divided by n. The carried statistics must match it exactly.
    s.mean = sum / n;
    // The deviation of a pass over every jump, in a type wide enough that its own rounding does
    // not show in a double.
    long double wideSum = 0.0L;
    for (std::uint32_t k = 1; k <= n; ++k) {
        record.GetJumpMetrics(k, m, error);
        wideSum += m.Metric(metric);
    }
    // The deviation is computed apart from the double mean, in long double, so that its reference
    // value does not inherit the double sum's rounding.
    const long double wideMean = wideSum / n;
    long double squares = 0.0L;
    for (std::uint32_t k = 1; k <= n; ++k) {
        record.GetJumpMetrics(k, m, error);
        squares += (m.Metric(metric) - wideMean) * (m.Metric(metric) - wideMean);
    }
    // This is the population deviation, divided by n and not by n - 1.
    s.standardDeviation = static_cast<double>(std::sqrt(squares / n));
    return s;
}

// Means and extremes exactly as defined; the deviation, carried on from jump to jump, to within
// the last bits of a double (4 units in the last place).
bool AgreesWithDefinition(const JumpStatistics& carried, const JumpStatistics& defined) {
    // The defined deviation is copied over so that SameStatistics compares every other field
    // exactly. The deviation alone is then allowed the small ULP tolerance.
    JumpStatistics withDefinedDeviation = carried;
    withDefinedDeviation.standardDeviation = defined.standardDeviation;
    return SameStatistics(withDefinedDeviation, defined) &&
           ::testing::internal::FloatingPoint<double>(carried.standardDeviation)
               .AlmostEquals(::testing::internal::FloatingPoint<double>(defined.standardDeviation));
}

// This covers 500 uneven jumps whose stamps wrap past 2^32, checking the mean exactly, the
// deviation to 4 ULP, and that the reported maximum jump really has the maximum value.
TEST(CJumpResultIoStatistics, MatchesTheTwoPassDefinitionOverALongSeries) {
    std::vector<std::uint32_t> times = {0};
    std::uint32_t t = 4290000000u;  // crosses 2^32 on the way
    for (int k = 0; k < 500; ++k) {
        // The first gap of each pair is the flight before a landing, 500000 to 649999 us. The
        // second is the contact before a take-off, 150000 to 269999 us, so no phase is zero.
        times.push_back(t += 500000 + (k * 7919) % 150000);
        times.push_back(t += 150000 + (k * 104729) % 120000);
    }
    // The last landing closes jump 500: 1 + 1000 + 1 = 1002 stamps, and (1002 - 2) / 2 = 500.
    times.push_back(t += 500000);
    CJumpResultIo record;
    SetTimes(record, times);
    record.bodyWeight = 72.5f;
    JumpStatisticsSet statistics;
    std::int32_t error = 0;
    ASSERT_TRUE(record.CalcStatistics(statistics, error));

    const std::uint32_t n = record.GetJumpCount();
    ASSERT_EQ(n, 500u);
    for (std::size_t i = 0; i < 6; ++i) {
        const JumpStatistics defined = DefinedStatistics(record, i);
        EXPECT_EQ(statistics[i].mean, defined.mean) << i;
        EXPECT_DOUBLE_EQ(statistics[i].standardDeviation, defined.standardDeviation) << i;
        EXPECT_GT(statistics[i].standardDeviation, 0.0) << i;
        JumpMetrics m;
        // The maximum jump number is stored as a double and converted back here to read that
        // jump's metrics.
        record.GetJumpMetrics(static_cast<std::uint32_t>(statistics[i].maximumJump), m, error);
        EXPECT_EQ(m.Metric(i), statistics[i].maximum);
        EXPECT_EQ(m.landingTime, statistics[i].maximumTime);
    }
}

// A deviation tiny beside the mean (contact times a microsecond or two apart, around 0.2 s) is
// where summing squares loses every digit; carried on over a long series it must still hold.
TEST(CJumpResultIoStatistics, SmallDeviationOfALongSeriesKeepsItsDigits) {
    // Each case gives the contact time of jump k in microseconds. Flight is a fixed 400000 us.
    struct Case {
        const char* name;
        int jumps;
        std::uint32_t (*contact)(int);
    };
    // The alternating case spreads contact by only 0.5 us around 200000.5 us. Drifting spreads it
    // widely over 20000 jumps. One far outlier among 5000 equal contacts tests a spike.
    const Case cases[] = {
        {"alternating 1 us", 20000, [](int k) { return 200000u + static_cast<std::uint32_t>(k % 2); }},
        {"drifting 1 us per jump", 20000, [](int k) { return 200000u + static_cast<std::uint32_t>(k); }},
        {"one outlier", 5000, [](int k) { return k == 2500 ? 900000u : 200001u; }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> times = {0};
        std::uint32_t t = 1000;
        for (int k = 0; k < c.jumps; ++k) {
            times.push_back(t += 400000);
            times.push_back(t += c.contact(k));
        }
        times.push_back(t += 400000);
        CJumpResultIo record;
        SetTimes(record, times);
        record.bodyWeight = 70.0f;
        JumpStatisticsSet statistics;
        std::int32_t error = 0;
        ASSERT_TRUE(record.CalcStatistics(statistics, error)) << c.name;
        const JumpStatistics defined = DefinedStatistics(record, 0);
        EXPECT_GT(defined.standardDeviation, 0.0) << c.name;
        // Only contact, metric 0, is checked, since it is the metric that carries the tiny spread.
        EXPECT_DOUBLE_EQ(statistics[0].standardDeviation, defined.standardDeviation) << c.name;
    }
}

// The statistics are carried on from jump to jump; after every jump of a long series, with
// many ties and a weight edited halfway, they must be the defined values.
TEST(CJumpResultIoStatistics, JumpByJumpEqualTheDefinitionOnALongRandomSeries) {
    // A fixed seed makes the random series, and any failure it shows, the same on every run.
    std::mt19937 random(29);
    std::uniform_int_distribution<int> pick(0, 3);
    CJumpResultIo record;
    SetTimes(record, {0});
    record.bodyWeight = 61.5f;
    std::uint32_t now = 0;
    JumpStatisticsSet statistics;
    std::int32_t error = 0;
    int mismatches = 0;
    // The run stops after five mismatches to keep the failure output short. Loop step j leaves 1 +
    // 2j stamps, that is j - 1 jumps.
    for (std::uint32_t jump = 1; jump <= 2500 && mismatches < 5; ++jump) {
        now += 300000 + 10000 * static_cast<std::uint32_t>(pick(random));  // flight
        record.AddTime(now);
        now += 150000 + 5000 * static_cast<std::uint32_t>(pick(random));  // contact
        record.AddTime(now);
        if (jump == 1200) {
            record.bodyWeight = 74.25f;
        }
        // After the first step there are three stamps and no complete jump yet, so there is
        // nothing to compare.
        if (record.GetJumpCount() == 0) {
            continue;
        }
        // CalcStatistics is called on the same set after every jump, so any state it carries from
        // call to call is exercised on each step.
        ASSERT_TRUE(record.CalcStatistics(statistics, error));
        for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
            if (!AgreesWithDefinition(statistics[i], DefinedStatistics(record, i))) {
                ADD_FAILURE() << "metric " << i << " after " << record.GetJumpCount() << " jumps";
                ++mismatches;
            }
        }
    }
    // The loop runs to 2500 unless five mismatches stop it, so more than 2000 jumps shows that it
    // ran far enough.
    EXPECT_GT(record.GetJumpCount(), 2000u);
}

// Each result is compared with a record built from scratch with the same stamps and weight.
TEST(CJumpResultIoStatistics, FollowEveryChangeOfTheRecord) {
    // Statistics are asked for after each jump; later changes of the record must all show.
    auto fresh = [](const std::vector<std::uint32_t>& times, float weight) {
        return Statistics(times, weight);
    };
    auto same = [](const JumpStatisticsSet& a, const JumpStatisticsSet& b) {
        for (std::size_t i = 0; i < 6; ++i) {
            if (!SameStatistics(a[i], b[i])) {
                return false;
            }
        }
        return true;
    };
    // The first series has two jumps and the second has one.
    const std::vector<std::uint32_t> first = {0, 1000000, 1200000, 1700000, 2100000, 2600000};
    const std::vector<std::uint32_t> second = {0, 500000, 800000, 1300000};
    CJumpResultIo record;
    SetTimes(record, first);
    record.bodyWeight = 60.0f;
    JumpStatisticsSet statistics;
    std::int32_t error = 0;
    ASSERT_TRUE(record.CalcStatistics(statistics, error));
    EXPECT_TRUE(same(statistics, fresh(first, 60.0f)));

    record.bodyWeight = 80.0f;  // weight edited after the first statistics
    ASSERT_TRUE(record.CalcStatistics(statistics, error));
    EXPECT_TRUE(same(statistics, fresh(first, 80.0f)));

    record.AddTime(2800000);
    record.AddTime(3300000);  // a third jump
    std::vector<std::uint32_t> longer = first;
    longer.insert(longer.end(), {2800000, 3300000});
    ASSERT_TRUE(record.CalcStatistics(statistics, error));
    EXPECT_TRUE(same(statistics, fresh(longer, 80.0f)));

    // After Clear, the times of the first series must not leak into the one-jump result; its
    // maximum must be jump 1.
    record.Clear();  // a new measurement with other times
    SetTimes(record, second);
    record.bodyWeight = 80.0f;
    ASSERT_TRUE(record.CalcStatistics(statistics, error));
    EXPECT_TRUE(same(statistics, fresh(second, 80.0f)));
    EXPECT_EQ(statistics[0].maximumJump, 1.0);

    std::uint32_t planned = 0;  // restarted without Clear
    // ReserveTimes empties the times itself, so the first series can be loaded again without
    // calling Clear first.
    ASSERT_TRUE(record.ReserveTimes(1, 5, 0, 0, 0, 0, planned, error));
    for (std::uint32_t t : first) {
        record.AddTime(t);
    }
    ASSERT_TRUE(record.CalcStatistics(statistics, error));
    // The weight of 80 survives the reserve, so the fresh record uses the same weight.
    EXPECT_TRUE(same(statistics, fresh(first, 80.0f)));
}

}  // namespace
