/*
 * Turns texts into CSV fields and lines. A field is quoted only when it holds a comma, quote, CR
 * or LF. Formula-like cells are prefixed by a separate call before the fields are joined.
 */
#include "tools/saltaro-cli/CsvText.h"

#include <string_view>

namespace CsvText {

std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // For example, a"b becomes "a""b".
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string KeptAsText(const std::string& text) {
    const bool formulaLike =
        !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    return formulaLike ? "'" + text : text;
}

std::string Line(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i == 0 ? "" : ",") + Field(fields[i]);
    }
    return line;
}

}  // namespace CsvText
