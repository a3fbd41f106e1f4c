/*
 * Resolves the interface language from three sources: the names "ja" and "en", a --lang option
 * taken out of the argument list, and the locale variables. Decide ranks them as the option, then
 * the remembered choice, then the locale.
 */
#include "app/language/InterfaceLanguage.h"

#include <utility>

std::optional<InterfaceLanguage> InterfaceLanguageChoice::FromName(std::string_view name) {
    // Matches are exact and case-sensitive, so "EN" or "en_US" gives nothing.
    if (name == "ja") {
        return InterfaceLanguage::Japanese;
    }
    if (name == "en") {
        return InterfaceLanguage::English;
    }
    return std::nullopt;
}

const char* InterfaceLanguageChoice::Name(InterfaceLanguage language) {
    // Any value other than English is named "ja".
    return language == InterfaceLanguage::English ? "en" : "ja";
}

bool InterfaceLanguageChoice::TakeOption(std::vector<std::string>& arguments,
                                         std::optional<InterfaceLanguage>& language) {
    // Works on copies, so a false return leaves both the arguments and the language untouched.
    std::vector<std::string> rest = arguments;
    std::optional<InterfaceLanguage> chosen = language;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const std::string_view argument = rest[k];
        std::size_t taken = 0;
        std::optional<InterfaceLanguage> named;
        if (argument == "--lang") {
            if (k + 1 < rest.size()) {
                named = FromName(rest[k + 1]);
            }
            // Two are taken even when no value follows, and a missing value then returns false.
            taken = 2;
        } else if (argument.rfind("--lang=", 0) == 0) {
            // "--lang=en" gives "en"; "--lang=" gives an empty name, which FromName rejects.
            named = FromName(argument.substr(7));
            taken = 1;
        }
        if (taken == 0) {
            continue;
        }
        if (!named) {
            return false;
        }
        // The last option wins: "--lang ja --lang=en" ends as English, with both removed.
        chosen = named;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k),
                   rest.begin() + static_cast<std::ptrdiff_t>(k + taken));
        --k;  // wraps, and the loop's step brings it back to the next argument
    }
    arguments = std::move(rest);
    language = chosen;
    return true;
}

InterfaceLanguage InterfaceLanguageChoice::FromLocale(const Environment& environment) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        // LANGUAGE is a list in order of preference; its first entry is the wish.
        const std::string_view locale(value);
        const std::string_view first = locale.substr(0, locale.find(':'));
        // "en_US.UTF-8" and "en:ja" give English; "eng", "C" and "fr:en" give Japanese, since only
        // the first entry counts.
        const bool english = first.substr(0, 2) == "en" && (first.size() == 2 || first[2] == '_' ||
                                                            first[2] == '.' || first[2] == '@');
        return english ? InterfaceLanguage::English : InterfaceLanguage::Japanese;
    }
    return InterfaceLanguage::Japanese;
}

InterfaceLanguage InterfaceLanguageChoice::Decide(std::optional<InterfaceLanguage> option,
                                                  std::optional<InterfaceLanguage> remembered,
                                                  const Environment& environment) {
    if (option) {
        return *option;
    }
    if (remembered) {
        return *remembered;
    }
    return FromLocale(environment);
}
