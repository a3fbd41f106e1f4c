/*
 * Turns the bytes of a roster CSV file into a Roster. ReadFile checks that the path is a regular
 * file, reads at most one byte past the size limit and hands the bytes to Parse. Parse converts
 * them with ToUtf8, splits them with SplitRecords, drops blank records, maps the header's names to
 * column positions and checks every later record. Problems are gathered rather than stopping at
 * the first, and the roster is replaced only when none were found.
 */
#include "app/model/RosterReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "app/model/SubjectFields.h"
#include "measurement/Cp932Text.h"
#include "measurement/FormatText.h"
#include "platform/UserText.h"

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The line is kept with the record so messages still name the right line after blank records are
// removed.
struct CsvRecord {
    std::size_t line = 0;  // where the record starts, 1-based
    std::vector<std::string> fields;
};

// Decodes each sequence: the lead byte gives the length and its payload bits, and each
// continuation byte must be 10xxxxxx and adds six bits. Lead bytes C0, C1 and above F4, and
// sequences cut off by the end, fail at once.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, so it is overlong; code points above U+10FFFF and
        // surrogates fail too.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Only spaces and tabs are removed, from both ends; text of nothing but blanks gives an empty
// string.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Splits CSV text into records as spreadsheets write them: fields in double quotes may hold
// commas, doubled quotes and line breaks. False when a quote is left open at the end.
bool SplitRecords(std::string_view text, std::vector<CsvRecord>& records, std::size_t& openLine) {
    // Counts physical lines, breaks inside quoted fields included, so each record knows the line
    // it starts on.
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            std::string field;
            bool quoted = false;
            std::size_t fieldStart = i;
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                quoted = true;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        // The line reported is where the record with the open quote starts, not
                        // where the quote is.
                        openLine = record.line;
                        return false;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    // A CR counts only when no LF follows it, so a CRLF is counted once, at its
                    // LF.
                    if (c == '\n' || (c == '\r' && (i >= text.size() || text[i] != '\n'))) {
                        ++line;
                    }
                    field += c;
                }
                // Text after the closing quote up to the next separator is trimmed and appended,
                // so "ab"cd gives abcd.
                fieldStart = i;
            }
            while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                ++i;
            }
            const std::string rest = Trimmed(text.substr(fieldStart, i - fieldStart));
            record.fields.push_back(quoted ? field + rest : rest);
            if (i >= text.size()) {
                endOfRecord = true;
            } else if (text[i] == ',') {
                ++i;
            } else {
                // A CRLF ends the record as one break; a break at the very end of the text starts
                // no further record, because the outer loop stops there.
                i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
                ++line;
                endOfRecord = true;
            }
        }
        records.push_back(std::move(record));
    }
    return true;
}

// A line of commas or an empty line gives only empty fields and counts as blank.
bool IsBlank(const CsvRecord& record) {
    for (const std::string& field : record.fields) {
        if (!field.empty()) {
            return false;
        }
    }
    return true;
}

// The whole text must be an integer: from_chars takes a leading minus but no plus, blanks or
// trailing characters, and an out-of-range value fails.
std::optional<int64_t> WholeNumber(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Decimal(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    // The fixed format refuses an exponent, so "5e1" stops at the e and fails, while "52.5" gives
    // 52.5.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string LinePrefix(std::size_t line) {
    return FormatText(UserText("RosterReader", "%zu行目："), line);
}

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string message;
    // With 23 problems the first 20 are joined with CRLF breaks and a line counting the remaining
    // 3 follows.
    for (std::size_t k = 0; k < problems.size() && k < RosterReader::kMaxListedProblems; ++k) {
        message += (k == 0 ? "" : "\r\n") + problems[k];
    }
    if (problems.size() > RosterReader::kMaxListedProblems) {
        message += FormatText(UserText("RosterReader", "\r\nほか %zu 件"),
                              problems.size() - RosterReader::kMaxListedProblems);
    }
    return message;
}

}  // namespace

std::string RosterReader::ToUtf8(std::string_view bytes) {
    // Plain ASCII passes IsValidUtf8 and is kept unchanged.
    if (bytes.substr(0, kBom.size()) == kBom) {
        return std::string(bytes.substr(kBom.size()));
    }
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp932Text::ToUtf8(bytes);
}

bool RosterReader::Parse(std::string_view bytes, Roster& roster, std::string& message) {
    std::vector<CsvRecord> records;
    std::size_t openLine = 0;
    // An unclosed quote ends parsing with that single problem.
    if (!SplitRecords(ToUtf8(bytes), records, openLine)) {
        message =
            LinePrefix(openLine) + UserText("RosterReader", "引用符（\"）が閉じられていません。");
        return false;
    }
    // Blank records go before the header is chosen, so blank lines above the header are allowed
    // and the first non-blank record is the header.
    std::erase_if(records, IsBlank);
    if (records.empty()) {
        message = UserText("RosterReader", "名簿に見出しの行がありません。");
        return false;
    }
    const CsvRecord& header = records.front();
    std::map<std::string, std::size_t> columns;
    for (std::size_t k = 0; k < header.fields.size(); ++k) {
        // When a name comes twice in the header, emplace keeps its first position.
        columns.emplace(header.fields[k], k);
    }
    std::vector<std::string> problems;
    // Every missing required column is listed before returning, since no data line can be checked
    // without them.
    for (const char* name : {kNumberColumn, kNameColumn, kWeightColumn}) {
        if (!columns.contains(name)) {
            problems.push_back(
                LinePrefix(header.line) +
                FormatText(UserText("RosterReader", "「%s」の列がありません。"), name));
        }
    }
    if (!problems.empty()) {
        message = JoinProblems(problems);
        return false;
    }
    const auto group = columns.find(kGroupColumn);
    std::vector<Roster::Athlete> athletes;
    std::map<int32_t, std::size_t> lineOfNumber;
    // Every data record is checked in full even after earlier ones failed, so the message covers
    // the whole file; a record shorter than the header gives empty cells.
    for (auto record = records.begin() + 1; record != records.end(); ++record) {
        const auto cell = [&record](std::size_t column) {
            // Blanks inside quotes are a typing slip as much as outside them.
            return column < record->fields.size() ? Trimmed(record->fields[column]) : std::string();
        };
        const std::string prefix = LinePrefix(record->line);
        Roster::Athlete athlete;
        const std::string numberText = cell(columns[kNumberColumn]);
        const std::optional<int64_t> number = WholeNumber(numberText);
        // Text that is not a whole number is checked as 0, and the typed text is appended to the
        // failure.
        std::string failure = SubjectFields::CheckNumber(number.value_or(0));
        if (!failure.empty()) {
            problems.push_back(
                prefix + failure +
                FormatText(UserText("RosterReader", "（番号「%s」）"), numberText.c_str()));
        } else {
            athlete.number = static_cast<int32_t>(*number);
            const auto [earlier, fresh] = lineOfNumber.emplace(athlete.number, record->line);
            if (!fresh) {
                problems.push_back(
                    prefix +
                    FormatText(UserText("RosterReader", "番号 %s は %zu行目と重なっています。"),
                               numberText.c_str(), earlier->second));
            }
        }
        athlete.name = cell(columns[kNameColumn]);
        if (failure = SubjectFields::CheckName(athlete.name); !failure.empty()) {
            problems.push_back(prefix + failure);
        }
        const std::string weightText = cell(columns[kWeightColumn]);
        const std::optional<double> weight = Decimal(weightText);
        if (failure = SubjectFields::CheckWeight(weight.value_or(0.0)); !failure.empty()) {
            problems.push_back(
                prefix + failure +
                FormatText(UserText("RosterReader", "（体重(kg)「%s」）"), weightText.c_str()));
        } else {
            athlete.weight = static_cast<float>(*weight);
        }
        if (group != columns.end()) {
            athlete.group = cell(group->second);
        }
        athletes.push_back(std::move(athlete));
    }
    // A valid header with no data lines fails too.
    if (problems.empty() && athletes.empty()) {
        problems.push_back(UserText("RosterReader", "名簿に選手がいません。"));
    }
    if (!problems.empty()) {
        message = JoinProblems(problems);
        return false;
    }
    // The roster is assigned only here, so on every failure the caller's roster keeps its earlier
    // contents.
    roster = Roster(std::move(athletes));
    return true;
}

bool RosterReader::ReadFile(const std::string& path, Roster& roster, std::string& message) {
    // The file's name and the cause make one sentence in each language.
    const auto text = [&path](const char* format) { return FormatText(format, path.c_str()); };
    // A FIFO or a device would block the window or never end.
    struct stat status {};
    // If stat itself fails this check is skipped, and opening the file reports the error.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        message = text(
            UserText("RosterReader", "名簿ファイル\r\n(%s)\r\nはファイルではありません。").c_str());
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        message = FormatText(
            UserText("RosterReader", "名簿ファイル\r\n(%s)\r\nがオープンできません。（%s）"),
            path.c_str(), std::strerror(errno));
        return false;
    }
    std::string bytes;
    // Reading one byte past kMaxFileBytes tells a file of exactly the limit from a larger one:
    // only the larger one yields more bytes than the limit.
    bytes.resize(kMaxFileBytes + 1);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reaching the end early sets only eofbit and failbit, so only badbit counts as a read
    // failure; gcount gives how much arrived.
    if (file.bad()) {
        message = text(
            UserText("RosterReader", "名簿ファイル\r\n(%s)\r\nの読込みに失敗しました。").c_str());
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > kMaxFileBytes) {
        message = text(
            UserText("RosterReader", "名簿ファイル\r\n(%s)\r\nは名簿として大きすぎます。").c_str());
        return false;
    }
    std::string problems;
    if (!Parse(bytes, roster, problems)) {
        message =
            text(UserText("RosterReader",
                          "名簿ファイル\r\n(%s)\r\nを読み込めません。次の行を直してください。\r\n")
                     .c_str()) +
            problems;
        return false;
    }
    return true;
}
