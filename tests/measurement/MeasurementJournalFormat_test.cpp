/*
 * Round-trips journals through MeasurementJournalFormat: ExampleHeader and Journal build bytes
 * with EncodeHeader followed by one EncodeEdge record per edge, and each test hands a copy to
 * Decode and checks the Contents it returns. A copy may be whole, cut short or altered. The checks
 * cover status, kept edges, dropped tail bytes, jump count and the counts reported after damage. A
 * cut write must keep every whole record before it, while damage inside the file must be told
 * apart from a torn end. Crc32 is pinned to the common CRC-32 check value.
 */
#include "measurement/MeasurementJournalFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Format = MeasurementJournalFormat;
using Status = Format::Status;

Format::Header ExampleHeader() {
    Format::Header header;
    const std::uint8_t start[6] = {24, 5, 6, 7, 8, 9};
    std::copy(start, start + 6, header.startTime);
    header.subjectNumber = 12;
    header.bodyWeight = 60.5f;
    header.trialNumber = 3;
    header.plannedJumps = 20;
    // The name mixes multibyte characters with a comma, so the round trip is checked on non-ASCII
    // bytes and on a comma as well as on plain letters.
    header.subjectName = "テスト,A";
    return header;
}

// The edges of three complete jumps and the take-off of a fourth.
const std::vector<std::uint32_t> kEdges = {300000,  1000000, 1250000, 1750000, 1960000,
                                           2480000, 2700000, 3100000, 3300000};

std::string Journal(const std::vector<std::uint32_t>& edges) {
    std::string bytes = Format::EncodeHeader(ExampleHeader());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        std::uint8_t record[Format::kEdgeRecordSize];
        // Each record carries its 0-based index as sequence number, so the fifth edge is sequence
        // 4; the damage cases below rely on this numbering.
        Format::EncodeEdge(static_cast<std::uint32_t>(i), edges[i], record);
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    return bytes;
}

TEST(MeasurementJournalFormat, HeaderAndEdgesComeBackExactly) {
    const Format::Contents contents = Format::Decode(Journal(kEdges));
    ASSERT_EQ(contents.status, Status::kComplete);
    EXPECT_EQ(contents.version, Format::kVersion);
    const Format::Header expected = ExampleHeader();
    EXPECT_EQ(std::vector<std::uint8_t>(contents.header.startTime, contents.header.startTime + 6),
              std::vector<std::uint8_t>(expected.startTime, expected.startTime + 6));
    EXPECT_EQ(contents.header.subjectNumber, 12);
    EXPECT_EQ(contents.header.bodyWeight, 60.5f);
    EXPECT_EQ(contents.header.trialNumber, 3);
    EXPECT_EQ(contents.header.plannedJumps, 20u);
    EXPECT_EQ(contents.header.subjectName, "テスト,A");
    EXPECT_EQ(contents.edges, kEdges);
    // Nine edges decode to three jumps, because the ninth edge is the take-off of a fourth jump
    // that never lands.
    EXPECT_EQ(contents.JumpCount(), 3u);
    EXPECT_EQ(contents.droppedBytes, 0u);
}

TEST(MeasurementJournalFormat, ACutAtEveryByteOfTheLastRecordKeepsEveryRecordBeforeIt) {
    const std::string whole = Journal(kEdges);
    const std::size_t lastStart = whole.size() - Format::kEdgeRecordSize;
    // For a cut inside the last record, such as cut = lastStart + 5, Decode reports a torn tail,
    // keeps the eight earlier edges and counts 5 dropped bytes. A cut at lastStart ends exactly on
    // a record boundary, so it reads as complete.
    for (std::size_t cut = lastStart; cut < whole.size(); ++cut) {
        const Format::Contents contents = Format::Decode(whole.substr(0, cut));
        const std::vector<std::uint32_t> kept(kEdges.begin(), kEdges.end() - 1);
        EXPECT_EQ(contents.status, cut == lastStart ? Status::kComplete : Status::kTornTail)
            << "cut at " << cut;
        EXPECT_EQ(contents.edges, kept) << "cut at " << cut;
        EXPECT_EQ(contents.droppedBytes, cut - lastStart);
        EXPECT_EQ(contents.JumpCount(), 3u) << "the torn take-off completed no jump";
    }
}

TEST(MeasurementJournalFormat, EveryCutOfTheWholeFileKeepsTheWholeRecordsBeforeIt) {
    const std::string whole = Journal(kEdges);
    const std::size_t headerSize = Format::EncodeHeader(ExampleHeader()).size();
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        const Format::Contents contents = Format::Decode(whole.substr(0, cut));
        // Any prefix shorter than the encoded header decodes as empty with no edges.
        if (cut < headerSize) {
            EXPECT_EQ(contents.status, Status::kEmpty) << "cut at " << cut;
            EXPECT_TRUE(contents.edges.empty());
            continue;
        }
        // Past the header, the kept edges are the whole records that fit; for example, headerSize
        // plus two records plus one byte keeps exactly the first two edges.
        const std::size_t whole_records = (cut - headerSize) / Format::kEdgeRecordSize;
        EXPECT_EQ(contents.edges.size(), whole_records) << "cut at " << cut;
        // std::equal compares only as many edges as were kept, so this checks that they form a
        // prefix of kEdges.
        EXPECT_TRUE(std::equal(contents.edges.begin(), contents.edges.end(), kEdges.begin()));
    }
}

TEST(MeasurementJournalFormat, DamagedAndForeignJournalsAreRecognisedNeverTrusted) {
    const std::string whole = Journal(kEdges);
    const std::size_t headerSize = Format::EncodeHeader(ExampleHeader()).size();
    std::string newer = whole;
    newer[8] = 2;
    std::string badHeaderChecksum = whole;
    badHeaderChecksum[30] ^= 0x01;  // the weight
    std::string hugeName = whole;
    hugeName[14] = 0x7F;  // header size far beyond any name
    std::string middleRecordFlipped = whole;
    // Flips one bit in byte 5 of the record at index 4. Records 0 to 3 must be kept, and records 5
    // to 8 are still counted after the damage, the first of them carrying sequence 5.
    middleRecordFlipped[headerSize + 4 * Format::kEdgeRecordSize + 5] ^= 0x40;
    std::string recordsSwapped = whole;
    // Swaps the twelve bytes after the header with the next twelve. The expectation below is that
    // nothing is kept and seven intact records are counted after the damage, starting at sequence
    // 2.
    std::swap_ranges(recordsSwapped.begin() + static_cast<long>(headerSize),
                     recordsSwapped.begin() + static_cast<long>(headerSize + 12),
                     recordsSwapped.begin() + static_cast<long>(headerSize + 12));
    // Trailing bytes that form no valid record count as a torn tail, and all nine edges before
    // them are kept.
    std::string appendedGarbage = whole + "\x01\x02\x03garbage garbage";
    const struct {
        const char* name;
        std::string bytes;
        Status status;
        std::size_t edgesKept;
        std::size_t recordsAfter = 0;  // intact records after a damaged one
        std::uint32_t firstAfter = 0;
    } cases[] = {
        {"zero-length file", "", Status::kEmpty, 0},
        {"garbage", "this is not a journal at all, just text\n", Status::kNotAJournal, 0},
        {"a result file", "#V1.00.01\r\n計測開始時刻,24/05/06 07:08:09,\r\n", Status::kNotAJournal,
         0},
        {"binary zeros", std::string(200, '\0'), Status::kNotAJournal, 0},
        {"a newer format", newer, Status::kNewerVersion, 0},
        {"header checksum wrong", badHeaderChecksum, Status::kDamagedHeader, 0},
        {"header size beyond reason", hugeName, Status::kDamagedHeader, 0},
        // Never mistaken for a torn tail: the intact records after the damage are counted.
        {"a record in the middle damaged", middleRecordFlipped, Status::kDamagedRecords, 4, 4, 5},
        {"records out of order", recordsSwapped, Status::kDamagedRecords, 0, 7, 2},
        {"garbage after the last record", appendedGarbage, Status::kTornTail, kEdges.size()},
    };
    for (const auto& c : cases) {
        const Format::Contents contents = Format::Decode(c.bytes);
        EXPECT_EQ(contents.status, c.status) << c.name;
        EXPECT_EQ(contents.edges.size(), c.edgesKept) << c.name;
        EXPECT_EQ(contents.recordsAfterDamage, c.recordsAfter) << c.name;
        EXPECT_EQ(contents.firstSequenceAfterDamage, c.firstAfter) << c.name;
        // Whatever the damage, every kept edge must equal the edge at the same place in kEdges,
        // never an altered value.
        EXPECT_TRUE(std::equal(contents.edges.begin(), contents.edges.end(), kEdges.begin()))
            << c.name;
        // Each status, including each damage status, must have its own description rather than the
        // fallback text.
        EXPECT_STRNE(Format::Describe(contents.status), "unknown") << c.name;
    }
}

TEST(MeasurementJournalFormat, Crc32IsTheStandardOne) {
    const std::string check = "123456789";
    // The nine ASCII digits map to 0xCBF43926 under the widely used CRC-32, as computed by zlib.
    EXPECT_EQ(Format::Crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()),
              0xCBF43926u);
}

}  // namespace
