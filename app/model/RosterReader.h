#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/model/Roster.h"

// Reads a roster: a CSV file as a spreadsheet saves it (UTF-8 with or without BOM, or CP932;
// quoted fields; CRLF or LF), a header line naming the columns 番号, 氏名 and 体重(kg) and
// optionally グループ in any order, then one athlete per line. Each value must pass what the
// conditions dialog asks of it, and no number may come twice. A file with any problem is taken
// not at all: the message lists every problem with its line number.
class RosterReader {
public:
    static constexpr const char* kNumberColumn = "番号";
    static constexpr const char* kNameColumn = "氏名";
    static constexpr const char* kWeightColumn = "体重(kg)";
    static constexpr const char* kGroupColumn = "グループ";
    // A roster is a few hundred lines; anything far larger is not one.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
    // A message box lists this many problems, then how many more there are.
    static constexpr std::size_t kMaxListedProblems = 20;

    // False with the message when the file cannot be read or holds a problem; roster is then
    // left as it was.
    static bool ReadFile(const std::string& path, Roster& roster, std::string& message);
    // The same for the file's bytes; the message lists the problems only.
    static bool Parse(std::string_view bytes, Roster& roster, std::string& message);
    // The bytes as UTF-8: a BOM is dropped, valid UTF-8 is taken as it is, anything else is read
    // as CP932.
    static std::string ToUtf8(std::string_view bytes);
};
