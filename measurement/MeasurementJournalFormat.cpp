/*
 * Encodes and decodes the measurement journal. EncodeHeader writes the header once, and EncodeEdge
 * writes one checksummed 12-byte record per edge. Decode reads a whole journal back: DecodeHeader
 * checks the header first, then records are accepted while each carries the next sequence number
 * and a matching CRC-32. A final scan over the aligned records after the first bad one tells a
 * torn tail from damage in the middle. Every multi-byte number goes through the little-endian
 * helpers, so the bytes do not depend on the machine's byte order.
 */
#include "measurement/MeasurementJournalFormat.h"

#include <array>
#include <cstring>

namespace {

constexpr char kMagic[MeasurementJournalFormat::kMagicSize + 1] = "SaltJrnl";

// Byte-at-a-time table for the reflected CRC-32 that Crc32 uses, built at compile time: entry n is
// n put through eight bit steps, xoring in the polynomial whenever a one bit falls out.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void StoreU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t LoadU32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

std::uint16_t LoadU16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

using Status = MeasurementJournalFormat::Status;

// Reads the header; on success `offset` is where the edge records begin.
Status DecodeHeader(const std::uint8_t* data, std::size_t size,
                    MeasurementJournalFormat::Contents& contents, std::size_t& offset) {
    using F = MeasurementJournalFormat;
    // A file shorter than the magic has only its own bytes compared, so a cut-short header that
    // starts like the magic is reported empty below rather than foreign.
    const std::size_t magicBytes = size < F::kMagicSize ? size : F::kMagicSize;
    if (std::memcmp(data, kMagic, magicBytes) != 0) {
        return Status::kNotAJournal;
    }
    if (size < 12) {
        return Status::kEmpty;
    }
    // The version sits at offset 8; EncodeHeader never writes zero there, so zero counts as
    // foreign bytes.
    contents.version = LoadU16(data + 8);
    if (contents.version == 0) {
        return Status::kNotAJournal;
    }
    if (contents.version > F::kVersion) {
        return Status::kNewerVersion;
    }
    if (size < 16) {
        return Status::kEmpty;
    }
    const std::uint32_t headerSize = LoadU32(data + 12);
    // The subtraction runs only once headerSize is at least the fixed size, so it cannot wrap; a
    // ten-byte name, for example, gives header size 58.
    if (headerSize < F::kFixedHeaderSize || headerSize - F::kFixedHeaderSize > F::kMaxNameLength) {
        return Status::kDamagedHeader;
    }
    if (size < headerSize) {
        // The header is written whole before any edge: a short one means nothing was measured,
        // unless its own fields already contradict it.
        if (size >= 44 && LoadU32(data + 40) != headerSize - F::kFixedHeaderSize) {
            return Status::kDamagedHeader;
        }
        return Status::kEmpty;
    }
    const std::uint32_t nameLength = LoadU32(data + 40);
    // The name length at offset 40 and the checksum must both agree: with header size 58 the CRC
    // covers bytes 0 to 53 and is read from bytes 54 to 57.
    if (nameLength != headerSize - F::kFixedHeaderSize ||
        F::Crc32(data, headerSize - 4) != LoadU32(data + headerSize - 4)) {
        return Status::kDamagedHeader;
    }
    F::Header& header = contents.header;
    // Fields are read at the offsets EncodeHeader writes them, and the reserved zero at bytes 22
    // and 23 is not checked.
    std::memcpy(header.startTime, data + 16, sizeof header.startTime);
    header.subjectNumber = static_cast<std::int32_t>(LoadU32(data + 24));
    header.bodyWeight = BitsFloat(LoadU32(data + 28));
    header.trialNumber = static_cast<std::int32_t>(LoadU32(data + 32));
    header.plannedJumps = LoadU32(data + 36);
    header.subjectName.assign(reinterpret_cast<const char*>(data + 44), nameLength);
    offset = headerSize;
    return Status::kComplete;
}

}  // namespace

std::uint32_t MeasurementJournalFormat::Crc32(const std::uint8_t* data, std::size_t size) {
    // The running value starts at all ones and is inverted at the end; each byte indexes the table
    // with the low eight bits of the running value xored with that byte.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc = kCrcTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string MeasurementJournalFormat::EncodeHeader(const Header& header) {
    // The order of these appends fixes the offsets DecodeHeader reads, so the two must change
    // together.
    std::string out(kMagic, kMagicSize);
    PutU16(out, kVersion);
    PutU16(out, 0);
    const auto nameLength = static_cast<std::uint32_t>(header.subjectName.size());
    PutU32(out, static_cast<std::uint32_t>(kFixedHeaderSize) + nameLength);
    out.append(reinterpret_cast<const char*>(header.startTime), sizeof header.startTime);
    PutU16(out, 0);
    PutU32(out, static_cast<std::uint32_t>(header.subjectNumber));
    PutU32(out, FloatBits(header.bodyWeight));
    PutU32(out, static_cast<std::uint32_t>(header.trialNumber));
    PutU32(out, header.plannedJumps);
    PutU32(out, nameLength);
    out += header.subjectName;
    // The CRC covers every byte appended so far, magic included, and comes last, which makes the
    // total length the fixed size plus the name length.
    PutU32(out, Crc32(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
    return out;
}

void MeasurementJournalFormat::EncodeEdge(std::uint32_t sequence, std::uint32_t time,
                                          std::uint8_t out[kEdgeRecordSize]) {
    StoreU32(out, sequence);
    StoreU32(out + 4, time);
    // The checksum covers only the sequence number and the time, the eight bytes just stored.
    StoreU32(out + 8, Crc32(out, 8));
}

MeasurementJournalFormat::Contents MeasurementJournalFormat::Decode(std::string_view bytes) {
    Contents contents;
    if (bytes.empty()) {
        contents.status = Status::kEmpty;
        return contents;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t offset = 0;
    contents.status = DecodeHeader(data, bytes.size(), contents, offset);
    if (contents.status != Status::kComplete) {
        return contents;
    }
    contents.edges.reserve((bytes.size() - offset) / kEdgeRecordSize);
    while (bytes.size() - offset >= kEdgeRecordSize) {
        const std::uint8_t* record = data + offset;
        const auto sequence = static_cast<std::uint32_t>(contents.edges.size());
        // A record is accepted only if its sequence equals the number of edges already accepted,
        // so a repeated, skipped or corrupted record stops the series there.
        if (LoadU32(record) != sequence || Crc32(record, 8) != LoadU32(record + 8)) {
            break;
        }
        contents.edges.push_back(LoadU32(record + 4));
        offset += kEdgeRecordSize;
    }
    // Any bytes left unconsumed, whether a partial record or a whole bad one with what follows it,
    // mark the journal torn; the scan below can still turn this into kDamagedRecords.
    contents.droppedBytes = bytes.size() - offset;
    if (contents.droppedBytes != 0) {
        contents.status = Status::kTornTail;
    }
    // Records are written whole and in place, so whatever follows a damaged one is still aligned.
    const auto expected = static_cast<std::uint32_t>(contents.edges.size());
    // The scan starts one record past the rejected one, so that record itself is never counted,
    // and nothing is scanned when fewer than 24 bytes remain. Example: with five good edges,
    // record 5 damaged and records 6 and 7 intact, the result is five edges, 36 dropped bytes, two
    // records after damage, first 6, last 7.
    for (std::size_t later = offset + kEdgeRecordSize; later + kEdgeRecordSize <= bytes.size();
         later += kEdgeRecordSize) {
        const std::uint8_t* record = data + later;
        const std::uint32_t sequence = LoadU32(record);
        // Only records with an intact CRC and a number beyond the last accepted edge are counted
        // as surviving the damage.
        if (Crc32(record, 8) != LoadU32(record + 8) || sequence <= expected) {
            continue;
        }
        if (contents.recordsAfterDamage++ == 0) {
            contents.firstSequenceAfterDamage = sequence;
        }
        contents.lastSequenceAfterDamage = sequence;
        contents.status = Status::kDamagedRecords;
    }
    return contents;
}

const char* MeasurementJournalFormat::Describe(Status status) {
    switch (status) {
        case Status::kComplete:
            return "complete";
        case Status::kTornTail:
            return "its last record was cut short and was left out";
        case Status::kEmpty:
            return "nothing was measured yet";
        case Status::kNotAJournal:
            return "it is not a measurement journal";
        case Status::kNewerVersion:
            return "it was written by a newer version of the program";
        case Status::kDamagedHeader:
            return "its header is damaged";
        case Status::kDamagedRecords:
            return "a record in its middle is damaged";
        case Status::kNotAFile:
            return "it is not a regular file";
        case Status::kTooLarge:
            return "it is far larger than any measurement and was not loaded";
    }
    // Reached only for a value outside the enumerators, because every enumerator returns inside
    // the switch.
    return "unknown";
}
