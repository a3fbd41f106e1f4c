// saltaro-cli settings [--write]: runs the document's new-document step, prints the settings file's
// path and every held setting; with --write it then runs the close check, which writes the file.

#include <cstdio>
#include <string>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/SettingsTable.h"
#include "tools/saltaro-cli/CliCommand.h"

namespace {

const char* const kUsage = "settings [--write]   show the settings (and write them back)";

// Messages go to stderr with plain line ends; there is nobody to answer a question, so the
// answer is No, and no file is ever chosen.
class StderrDocumentShell : public IDocumentShell {
public:
    void ShowMessage(const std::string& text, Icon icon) override {
        std::fprintf(stderr, "%s\n", PlainLines(text).c_str());
        if (icon == Icon::kError) {
            ++errorCount;
        }
    }
    bool AskYesNo(const std::string& text) override {
        std::fprintf(stderr, "%s (no)\n", PlainLines(text).c_str());
        return false;
    }
    bool ChooseFile(const FileDialogRequest& /*request*/, std::string& /*path*/) override {
        return false;
    }

    int errorCount = 0;

private:
    static std::string PlainLines(std::string text) {
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at)) {
            text.erase(at, 1);
        }
        return text;
    }
};

int RunSettings(const std::vector<std::string>& args) {
    bool write = false;
    for (const std::string& arg : args) {
        if (arg != "--write") {
            std::fprintf(stderr, "saltaro-cli: unknown argument \"%s\"\nusage: saltaro-cli %s\n",
                         arg.c_str(), kUsage);
            return 1;
        }
        write = true;
    }
    StderrDocumentShell shell;
    CSaltaroQmDoc document(shell);
    if (!document.OnNewDocument()) {
        return 1;
    }
    std::printf("%s\n", document.GetSettingsPath().c_str());
    SettingsTable::Print(document.settings, [](const std::string& key, const std::string& text) {
        std::printf("%s:%s\n", key.c_str(), text.c_str());
    });
    std::fflush(stdout);
    if (!write) {
        return 0;
    }
    // Only what the close check reports counts: the first start's open message is expected.
    shell.errorCount = 0;
    document.SaveModified();
    return shell.errorCount == 0 ? 0 : 1;
}

const char* const kHelp =
    "Reads the settings file as the program does at its start (the defaults when there is none\n"
    "yet), then prints the file's path and every setting as \"key:value\".\n"
    "\n"
    "options:\n"
    "  --write   then write the settings back as the program does when it closes\n"
    "\n"
    "exit codes:\n"
    "  0  printed (and written)\n"
    "  1  an unknown argument, an unreadable settings file, or a setting refused on writing\n";

const CliCommandRegistration kRegistration({"settings", kUsage, RunSettings, kHelp});

}  // namespace
