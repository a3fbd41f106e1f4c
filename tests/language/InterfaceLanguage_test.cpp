/*
 * Checks how the interface language is chosen without reading the real process environment. Only
 * turns a map into the lookup that FromLocale and Decide read. FromName and Name convert between a
 * language and its short name, and TakeOption pulls a language option out of an argument list.
 * Decide takes the option, the menu's choice and the environment, in that order of priority.
 */
#include "app/language/InterfaceLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using L = InterfaceLanguage;
using Choice = InterfaceLanguageChoice;

// An environment of exactly the given variables.
Choice::Environment Only(std::map<std::string, std::string> variables) {
    // The map is moved into the lambda, so the returned lookup owns its variables after Only
    // returns; a name that is not in the map gives nullptr, the way an unset variable reads.
    return [variables = std::move(variables)](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

// With nothing set the language is Japanese. English needs "en" alone or followed by "_" or "@".
// LANGUAGE outranks LC_ALL, which outranks LC_MESSAGES, which outranks LANG. An empty value counts
// as unset, and in a colon list such as "en_US:ja" the first entry decides.
TEST(InterfaceLanguage, TheFirstSetLocaleVariableDecides) {
    const struct {
        std::map<std::string, std::string> environment;
        L expected;
    } cases[] = {
        {{}, L::Japanese},
        {{{"LANG", "en_US.UTF-8"}}, L::English},
        {{{"LANG", "en"}}, L::English},
        {{{"LANG", "en_GB"}}, L::English},
        {{{"LANG", "en@shaw"}}, L::English},
        {{{"LANG", "ja_JP.UTF-8"}}, L::Japanese},
        {{{"LANG", "de_DE.UTF-8"}}, L::Japanese},
        {{{"LANG", "C"}}, L::Japanese},
        {{{"LANG", "C.UTF-8"}}, L::Japanese},
        {{{"LANG", "POSIX"}}, L::Japanese},
        {{{"LANG", "eng"}}, L::Japanese},    // not "en" followed by a separator
        {{{"LANG", "en-US"}}, L::Japanese},  // not a POSIX locale name
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, L::English},
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, L::Japanese},
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, L::English},
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, L::Japanese},
        {{{"LANGUAGE", "en_US:ja"}, {"LC_ALL", "ja_JP.UTF-8"}}, L::English},
        {{{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, L::Japanese},
        {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, L::English},  // empty is unset
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en"}}, L::English},
    };
    // Each case's variables are joined into one string, so a failing expectation names the
    // environment it came from.
    for (const auto& c : cases) {
        std::string described;
        for (const auto& [name, value] : c.environment) {
            described += name + "=" + value + " ";
        }
        EXPECT_EQ(Choice::FromLocale(Only(c.environment)), c.expected) << described;
    }
}

// Each pair of calls swaps the languages, so a passing result cannot come from a fixed default.
// With no option and no menu choice the locale decides, a menu choice overrides the locale, and an
// option overrides both.
TEST(InterfaceLanguage, TheOptionWinsOverTheMenusChoiceWhichWinsOverTheLocale) {
    const auto english = Only({{"LANG", "en_US.UTF-8"}});
    const auto japanese = Only({{"LANG", "ja_JP.UTF-8"}});
    EXPECT_EQ(Choice::Decide(std::nullopt, std::nullopt, english), L::English);
    EXPECT_EQ(Choice::Decide(std::nullopt, std::nullopt, japanese), L::Japanese);
    EXPECT_EQ(Choice::Decide(std::nullopt, L::Japanese, english), L::Japanese);
    EXPECT_EQ(Choice::Decide(std::nullopt, L::English, japanese), L::English);
    EXPECT_EQ(Choice::Decide(L::English, L::Japanese, japanese), L::English);
    EXPECT_EQ(Choice::Decide(L::Japanese, L::English, english), L::Japanese);
}

TEST(InterfaceLanguage, OnlyJaAndEnNameALanguage) {
    EXPECT_EQ(Choice::FromName("ja"), L::Japanese);
    EXPECT_EQ(Choice::FromName("en"), L::English);
    // Matching is exact: other case, a region suffix, a full name or a leading space is refused.
    for (const char* other : {"", "EN", "en_US", "english", "fr", "jp", " en"}) {
        EXPECT_EQ(Choice::FromName(other), std::nullopt) << other;
    }
    // Name and FromName undo each other for both languages.
    for (const L language : {L::Japanese, L::English}) {
        EXPECT_EQ(Choice::FromName(Choice::Name(language)), language);
    }
}

// The option may come as two arguments or as --lang=name, anywhere in the list, and only its own
// arguments are removed; --language is not the option and stays. A missing, empty or unknown value
// refuses the whole command line, even when a valid option came earlier in it.
TEST(InterfaceLanguage, TheOptionIsTakenOutOfACommandLine) {
    using Arguments = std::vector<std::string>;
    const struct {
        Arguments given;
        bool accepted;
        Arguments left;
        std::optional<L> language;
    } cases[] = {
        {{"score", "a.csv"}, true, {"score", "a.csv"}, std::nullopt},
        {{"--lang", "en", "score", "a.csv"}, true, {"score", "a.csv"}, L::English},
        {{"score", "--lang=ja", "a.csv"}, true, {"score", "a.csv"}, L::Japanese},
        {{"score", "a.csv", "--lang", "en"}, true, {"score", "a.csv"}, L::English},
        {{"--lang", "ja", "--lang=en", "ports"}, true, {"ports"}, L::English},  // the last wins
        {{"score", "--lang"}, false, {"score", "--lang"}, std::nullopt},
        {{"--lang", "fr", "ports"}, false, {"--lang", "fr", "ports"}, std::nullopt},
        {{"--lang=", "ports"}, false, {"--lang=", "ports"}, std::nullopt},
        {{"--language", "en"}, true, {"--language", "en"}, std::nullopt},
        {{"--lang", "en", "--lang", "fr"}, false, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        Arguments arguments = c.given;
        std::optional<L> language;
        const bool accepted = Choice::TakeOption(arguments, language);
        EXPECT_EQ(accepted, c.accepted) << c.given.size();
        if (!accepted) {
            EXPECT_EQ(arguments, c.given);  // a refused command line is left as it was
            EXPECT_EQ(language, std::nullopt);
        } else {
            EXPECT_EQ(arguments, c.left);
            EXPECT_EQ(language, c.language);
        }
    }
}

}  // namespace
