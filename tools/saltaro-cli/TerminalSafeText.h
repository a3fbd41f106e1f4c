#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Text from outside (subject names, file names, file contents) on its way to a terminal: control
// characters (C0, DEL, C1) and bytes that are not UTF-8 are shown escaped ("\x1b", "\u009b"), so
// a file from someone else cannot clear the screen, set the title or overwrite the numbers shown.
// Output that goes to a file or a pipe keeps its bytes.
class TerminalSafeText {
public:
    // Asks once whether the stream is a terminal: a table of thousands of cells asks no more.
    explicit TerminalSafeText(std::FILE* stream);
    bool ToTerminal() const { return m_toTerminal; }
    // Escaped when the stream is a terminal, the text as it is otherwise.
    std::string Shown(std::string_view text) const;

    static std::string Escaped(std::string_view text);
    static std::string For(std::FILE* stream, std::string_view text);

private:
    bool m_toTerminal;
};
