#include "app/language/InterfaceLanguage.h"

std::optional<InterfaceLanguage> InterfaceLanguageChoice::FromName(std::string_view name) {
    if (name == "ja") {
        return InterfaceLanguage::Japanese;
    }
    if (name == "en") {
        return InterfaceLanguage::English;
    }
    return std::nullopt;
}

const char* InterfaceLanguageChoice::Name(InterfaceLanguage language) {
    return language == InterfaceLanguage::English ? "en" : "ja";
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
        const bool english = first.substr(0, 2) == "en" &&
                             (first.size() == 2 || first[2] == '_' || first[2] == '.' ||
                              first[2] == '@');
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
