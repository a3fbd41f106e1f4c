#pragma once

#include <cstddef>
#include <string_view>

// Columns a UTF-8 text takes in a terminal: East Asian wide and full-width characters take two,
// others one; bytes that are not UTF-8 count one each.
class TerminalTextWidth {
public:
    static std::size_t Of(std::string_view utf8);

private:
    static bool IsWide(char32_t c);
};
