/*
 * Checks saltaro-cli's text helpers in-process: the top-level usage text, terminal column widths,
 * escaping of control bytes for a terminal, and CSV line quoting. UsageText captures PrintCliUsage
 * through a temporary file, and Lines splits it so the layout can be checked line by line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/saltaro-cli/CliMain.h"
#include "tools/saltaro-cli/CsvText.h"
#include "tools/saltaro-cli/TerminalSafeText.h"
#include "tools/saltaro-cli/TerminalTextWidth.h"

// How saltaro-cli lays out its text, in the process.

namespace {

// getline drops each newline, and a final newline yields no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string UsageText() {
    // The fclose deleter closes the temporary file on return. The rewind is needed because
    // PrintCliUsage leaves the position at the end.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_NE(file, nullptr);
    PrintCliUsage(file.get());
    std::rewind(file.get());
    std::string text;
    for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
        text += static_cast<char>(c);
    }
    return text;
}

TEST(CliUsage, ListsEveryCommandInNameOrderBetweenTheHeadAndTheExitCodes) {
    const std::vector<std::string> lines = Lines(UsageText());
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "usage: saltaro-cli <command> [arguments]");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "commands:");
    std::vector<std::string> names;
    std::size_t at = 5;
    // Command lines are the ones starting with two spaces; the name runs from column 2 to the next
    // space, so "  record --out ..." gives "record".
    for (; at < lines.size() && lines[at].rfind("  ", 0) == 0; ++at) {
        names.push_back(lines[at].substr(2, lines[at].find(' ', 2) - 2));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"history", "ports", "recalc", "record", "recover",
                                               "score", "settings"}));
    // After the commands come exactly three lines: a blank, the exit codes, and the --lang note.
    ASSERT_EQ(lines.size(), at + 3);
    EXPECT_EQ(lines[at], "");
    EXPECT_EQ(lines[at + 1].rfind("exit codes: 0 done; 1 refused or failed;", 0), 0u);
    EXPECT_EQ(lines[at + 2].rfind("--lang ja|en ", 0), 0u);
}

// Each East Asian wide character counts two columns, so three kanji give 6. Half-width katakana
// count one each.
TEST(TerminalTextWidth, WideCharactersTakeTwoColumns) {
    const struct {
        std::string text;
        std::size_t columns;
    } cases[] = {
        {"", 0},
        {"rj index", 8},
        {"被験者", 6},
        {"ﾃｽﾄ", 3},     // half-width katakana
        {"ＡＢ12", 6},  // full-width letters
        {"a\xff\xfe"
         "b",
         4},              // bytes that are not UTF-8 count one each
        {"\xe8\xa2", 2},  // a sequence cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalTextWidth::Of(c.text), c.columns) << c.text;
    }
}

TEST(TerminalSafeText, ControlCharactersAndStrayBytesAreShownEscaped) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"山田 太郎", "山田 太郎"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\u009b31m"},  // C1 control in UTF-8
        {"\xff", "\\xff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalSafeText::Escaped(c.text), c.shown);
    }
}

// A field is quoted only when it holds a comma, a quote or a newline, and quotes inside it are
// doubled. KeptAsText adds an apostrophe to "=1+1" and "-3", which start with a formula character,
// but not to "a=b".
TEST(CsvText, FieldsAreQuotedOnlyWhereTheyMustBe) {
    EXPECT_EQ(CsvText::Line({"a", "b,c", "say \"hi\"", "two\nlines", "", "山田"}),
              "a,\"b,c\",\"say \"\"hi\"\"\",\"two\nlines\",,山田");
    EXPECT_EQ(CsvText::Line({CsvText::KeptAsText("=1+1"), CsvText::KeptAsText("-3"),
                             CsvText::KeptAsText("a=b")}),
              "'=1+1,'-3,a=b");
}

}  // namespace
