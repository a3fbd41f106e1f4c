#pragma once

#include <string>
#include <vector>

// UTF-8 CSV as saltaro-cli writes it (RFC 4180 quoting).
namespace CsvText {

// A field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string Field(const std::string& text);
// A text cell that a spreadsheet would run as a formula gets a leading apostrophe, the usual
// way to keep it text; number columns are never passed through this.
std::string KeptAsText(const std::string& text);
// The fields joined by commas, each quoted as needed.
std::string Line(const std::vector<std::string>& fields);

}  // namespace CsvText
