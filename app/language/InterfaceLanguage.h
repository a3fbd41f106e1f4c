#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The language of the texts a person reads. Japanese is the program's own; English comes from
// the compiled catalogue. Files are the same in both.
enum class InterfaceLanguage { Japanese, English };

struct InterfaceLanguageChoice {
    using Environment = std::function<const char*(const char* name)>;

    // "ja" or "en", as the --lang option and the profile write them; nothing for anything else.
    static std::optional<InterfaceLanguage> FromName(std::string_view name);
    static const char* Name(InterfaceLanguage language);

    // Takes "--lang ja|en" or "--lang=ja|en" out of a command line's arguments into language.
    // False, with the arguments unchanged, for a missing or unknown value.
    static bool TakeOption(std::vector<std::string>& arguments,
                           std::optional<InterfaceLanguage>& language);

    // The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not empty decides:
    // English when it names English ("en", "en_US.UTF-8", "en:ja"), Japanese otherwise.
    static InterfaceLanguage FromLocale(const Environment& environment);

    // The option given for this start wins over the choice remembered from the menu, which wins
    // over the locale.
    static InterfaceLanguage Decide(std::optional<InterfaceLanguage> option,
                                    std::optional<InterfaceLanguage> remembered,
                                    const Environment& environment);
};
