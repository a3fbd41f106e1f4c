/*
 * Renders a result file's report to a PDF without a window. IsRequested lets the caller choose
 * this path before any application object exists. Main starts an offscreen QGuiApplication, takes
 * the language option and installs the matching catalogue, then insists on exactly two paths. Run
 * loads the file into a document whose shell is this object, so the document's messages reach
 * stderr through ShowMessage, and every question or file choice is declined. The exit code is 0
 * when the PDF is written, 1 for load, statistics or write failures, and 2 for wrong arguments.
 */
#include "app/shell/HeadlessReport.h"

#include <sys/stat.h>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "app/language/ProgramCatalogue.h"
#include "app/model/CSaltaroQmDoc.h"
#include "app/model/SaveReportCommand.h"
#include "app/shell/FrameworkProfile.h"
#include "measurement/CJumpResultIo.h"
#include "platform/UserFolders.h"
#include "ui/CJumpReport.h"
#include "ui/GraphConfiguration.h"

namespace {

// Printed for every argument error, always with exit code 2.
constexpr const char* kUsage = "usage: SaltaroQm --report IN.csv OUT.pdf\n";

// An empty path is false without calling stat; any stat failure counts as absent.
bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// Starts at 1 to pass over the program name; the option counts in any position, e.g. "SaltaroQm
// a.csv --report b.pdf" is true.
bool HeadlessReport::IsRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kOption) == 0) {
            return true;
        }
    }
    return false;
}

int HeadlessReport::Main(int argc, char** argv) {
    // No window is made: the report needs fonts and painting only, which run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments();
    // arguments() is the list after Qt has taken its own options; the program name goes first,
    // then every copy of the option.
    arguments.removeFirst();
    arguments.removeAll(QString::fromUtf8(kOption));
    // The report's texts follow the interface language, chosen as for the window.
    std::vector<std::string> words;
    for (const QString& argument : arguments) {
        words.push_back(argument.toStdString());
    }
    // TakeOption may consume the language words; what it leaves is copied back, so the path check
    // below sees only the remaining words.
    std::optional<InterfaceLanguage> option;
    if (!InterfaceLanguageChoice::TakeOption(words, option)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    arguments.clear();
    for (const std::string& word : words) {
        arguments << QString::fromStdString(word);
    }
    ProgramCatalogue catalogue;
    // The same decision as a windowed start: the command line value, else the profile's saved
    // language, else the environment read through getenv.
    catalogue.Install(InterfaceLanguageChoice::Decide(
        option, FrameworkProfile().Language(), [](const char* name) { return std::getenv(name); }));
    // For example, "--report a.csv" leaves one word, and "-x a.csv" starts with '-'; both print
    // the usage and return 2.
    if (arguments.size() != 2 || arguments.front().startsWith('-') ||
        arguments.back().startsWith('-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    HeadlessReport report;
    return report.Run(arguments.front().toStdString(), arguments.back().toStdString());
}

int HeadlessReport::Run(const std::string& in, const std::string& out) {
    // The document reports through *this, so its messages go to stderr and its questions come back
    // as No.
    CSaltaroQmDoc document(*this);
    CJumpResultIo& record = document.record;
    std::int32_t error = 0;
    if (!record.Load(in, error)) {
        std::fprintf(stderr, "%s\n", CJumpResultIo::ErrorText(error).c_str());
        return 1;
    }
    // The report then shows values computed from the times, not the file's: said, not hidden.
    if (!record.GetWrittenMismatch().empty()) {
        std::fprintf(stderr, "warning: %s: %s\n", in.c_str(),
                     record.WrittenMismatchNotice().c_str());
    }
    // Only an existing settings file is read; a first start's "cannot open" is no news here.
    if (FileExists(UserFolders::SettingsFolder() + std::string(CSaltaroQmDoc::kSettingsFileName))) {
        document.OnNewDocument();
    }
    JumpStatisticsSet statistics{};
    if (!record.CalcStatistics(statistics, error)) {
        std::fprintf(stderr, "%s\n", CJumpResultIo::ErrorText(error).c_str());
        return 1;
    }
    // The ranges a load gives the view: auto-scaled graphs fit the series.
    std::uint32_t planned = record.GetJumpCount();
    GraphConfiguration::AutoScaleUpdate(document.settings, planned, record.GetJumpCount(),
                                        statistics, true);
    const SaltaroSettings& settings = document.settings;
    // The renderer fills the PDF bytes; RenderAndWrite's result alone decides between exit 0 and
    // 1.
    const bool written = SaveReportCommand::RenderAndWrite(*this, out, [&](std::string& pdf) {
        return CJumpReport(record, settings, planned, FrameworkProfile().ScoreRule())
            .RenderPdf(pdf);
    });
    return written ? 0 : 1;
}

void HeadlessReport::ShowMessage(const std::string& text, Icon) {
    std::string line = text;
    // Each "\r\n" becomes one space, so a box text stays one stderr line: "A\r\nB" prints "A B".
    // The search resumes at the replacement, which is now a blank.
    for (std::size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at)) {
        line.replace(at, 2, " ");
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

// No one is there to answer, so every question gets No.
bool HeadlessReport::AskYesNo(const std::string&) {
    return false;
}

// Every file choice is declined and path is left untouched.
bool HeadlessReport::ChooseFile(const FileDialogRequest&, std::string&) {
    return false;
}
