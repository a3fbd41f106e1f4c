#pragma once

#include <string>

#include "app/model/IDocumentShell.h"

// "SaltaroQm --report IN.csv OUT.pdf": the report of a result file written without a window, on
// the offscreen platform. Graph ranges and the face come from the settings file when there is
// one (it is only read), from the defaults otherwise. Messages go to stderr, and so does a
// warning when the file's values do not fit its times and the report shows those of the times.
class HeadlessReport : public IDocumentShell {
public:
    static constexpr const char* kOption = "--report";

    // True when the command line asks for a report; checked before any application object exists.
    static bool IsRequested(int argc, char** argv);
    // The whole run: 0 written, 1 IN unreadable or OUT not written, 2 wrong arguments.
    static int Main(int argc, char** argv);

    int Run(const std::string& in, const std::string& out);

    void ShowMessage(const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& text) override;
    bool ChooseFile(const FileDialogRequest& request, std::string& path) override;
};
