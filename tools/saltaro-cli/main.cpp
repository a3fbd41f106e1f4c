#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tools/saltaro-cli/CliMain.h"

#ifdef SALTARO_CLI_CATALOGUE
#include "app/language/InterfaceLanguage.h"
#include "app/language/ProgramCatalogue.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
#ifdef SALTARO_CLI_CATALOGUE
    // The messages follow --lang, then the locale, as the window's do; the window's menu choice
    // is the window's own.
    std::optional<InterfaceLanguage> option;
    if (!InterfaceLanguageChoice::TakeOption(arguments, option)) {
        std::fputs("saltaro-cli: --lang takes ja or en\n", stderr);
        return 1;
    }
    ProgramCatalogue catalogue;
    catalogue.Install(InterfaceLanguageChoice::Decide(
        option, std::nullopt, [](const char* name) { return std::getenv(name); }));
#endif
    return CliMain(arguments);
}
