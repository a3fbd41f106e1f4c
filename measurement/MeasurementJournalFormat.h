#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The byte layout of the measurement journal: what a running measurement keeps on disk so that a
// crash or a power cut loses nothing it had accepted. All numbers are little-endian.
//
//   header  "SaltJrnl", u16 version, u16 0, u32 header size, start time (6 bytes), u16 0,
//           i32 subject number, u32 body weight (float bits), i32 trial number,
//           u32 planned jump count, u32 name length, the name's bytes, u32 CRC-32 of all before
//   edges   one 12-byte record per accepted edge: u32 sequence number (0, 1, ...), u32 edge time,
//           u32 CRC-32 of the eight bytes before
//
// The records are fixed-size and carry their own sequence number and checksum, so a record cut
// short by a power cut, or one never fully written, ends the journal there and costs nothing
// before it. A damaged record in the middle ends the edges too (an edge missing in the middle
// shifts every jump after it), but the intact records after it are counted, so nobody mistakes
// such a journal for a torn one.
class MeasurementJournalFormat {
public:
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kMagicSize = 8;
    static constexpr std::size_t kFixedHeaderSize = 48;  // header without the name
    static constexpr std::size_t kEdgeRecordSize = 12;
    // Far beyond any name the settings hold; a longer length field is damage.
    static constexpr std::uint32_t kMaxNameLength = 1u << 20;
    // Far beyond any series (over five million edges): a larger file is not loaded.
    static constexpr std::uint64_t kMaxJournalBytes = 64ull << 20;

    struct Header {
        std::uint8_t startTime[6] = {0, 0, 0, 0, 0, 0};  // year % 100, month, day, h, min, s
        std::int32_t subjectNumber = 0;
        float bodyWeight = 0.0f;
        std::int32_t trialNumber = 0;
        std::uint32_t plannedJumps = 0;
        std::string subjectName;  // the record's bytes (UTF-8 in memory)
    };

    enum class Status {
        kComplete,        // header and every record whole
        kTornTail,        // whole header; the records from the first broken one on were dropped
        kEmpty,           // no bytes at all, or a header cut short: nothing was measured yet
        kNotAJournal,     // other bytes than a journal's
        kNewerVersion,    // written by a later program; its layout is unknown here
        kDamagedHeader,   // the header's checksum or sizes do not hold
        kDamagedRecords,  // whole header; a damaged record in the middle, intact ones after it
        kNotAFile,        // something else than a regular file stands at the journal's name
        kTooLarge,        // larger than kMaxJournalBytes: not loaded
    };

    struct Contents {
        Status status = Status::kEmpty;
        std::uint16_t version = 0;
        Header header;
        std::vector<std::uint32_t> edges;
        std::size_t droppedBytes = 0;  // bytes after the last whole record
        // With kDamagedRecords: intact records after the damage, and the sequence numbers of the
        // first and the last of them.
        std::size_t recordsAfterDamage = 0;
        std::uint32_t firstSequenceAfterDamage = 0;
        std::uint32_t lastSequenceAfterDamage = 0;

        // Header usable (the edges may still be none).
        bool Readable() const {
            return status == Status::kComplete || status == Status::kTornTail ||
                   status == Status::kDamagedRecords;
        }
        // Complete jumps the edges hold, as the measurement record counts them.
        std::uint32_t JumpCount() const {
            return edges.size() < 2 ? 0 : static_cast<std::uint32_t>((edges.size() - 2) / 2);
        }
    };

    static std::string EncodeHeader(const Header& header);
    // The record of edge number `sequence` (counted from 0) into 12 bytes at out.
    static void EncodeEdge(std::uint32_t sequence, std::uint32_t time,
                           std::uint8_t out[kEdgeRecordSize]);
    // Never fails: whatever the bytes, the result says what could be read.
    static Contents Decode(std::string_view bytes);

    // Standard CRC-32 (the polynomial of zlib and PNG).
    static std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);
    // A short English description of a status, for messages.
    static const char* Describe(Status status);
};
