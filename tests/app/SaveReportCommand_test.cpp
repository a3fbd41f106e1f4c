/*
 * Exercises SaveReportCommand with a recording shell, a view whose running flag the test sets, and
 * a PDF renderer replaced by a lambda that returns fixed bytes. Each test starts from a document
 * holding one jump and a fresh temporary folder, which TearDown removes. The tests check the save
 * dialog's request and the written bytes, when Run does nothing, and when .pdf is appended. They
 * also check how render, write and open failures are reported while an existing file of the chosen
 * name keeps its bytes.
 */
#include "app/model/SaveReportCommand.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/IDocumentShell.h"
#include "app/model/IDocumentView.h"
#include "measurement/JumpStatistics.h"

namespace fs = std::filesystem;

namespace {

// Records each message with its icon in step, and each file request. An empty chosenPath makes
// ChooseFile report a cancel, and every yes/no question is answered no.
class ReportShell : public IDocumentShell {
public:
    void ShowMessage(const std::string& text, Icon icon) override {
        messages.push_back(text);
        icons.push_back(icon);
    }
    bool AskYesNo(const std::string&) override { return false; }
    bool ChooseFile(const FileDialogRequest& request, std::string& path) override {
        requests.push_back(request);
        path = chosenPath;
        return !chosenPath.empty();
    }

    std::vector<std::string> messages;
    std::vector<Icon> icons;
    std::vector<FileDialogRequest> requests;
    std::string chosenPath;
};

class MeasuringView : public IDocumentView {
public:
    void Relayout(bool) override {}
    bool IsMeasurementRunning() const override { return running; }
    bool AutoScaleUpdate(bool) override { return false; }

    bool running = false;
};

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SaveReportCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the
        // folder, so concurrent runs do not share one.
        std::string pattern = (fs::temp_directory_path() / "report-command-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        document.SetView(&view);
        CJumpResultIo& record = document.record;
        record.subjectNumber = 12;
        record.trialNumber = 3;
        // These fields give the suggested name checked below: subject 12, trial 3 and a start of
        // {24, 5, 6, 7, 8, 9} become 番号12_試技3_240506-070809.pdf.
        record.startTime = {24, 5, 6, 7, 8, 9};
        for (std::uint32_t time : {300000u, 1000000u, 1250000u, 1750000u}) {
            record.AddTime(time);
        }
        // The four times must form exactly one jump, so the command has something to save until
        // Clear removes it.
        ASSERT_EQ(record.GetJumpCount(), 1u);
    }
    void TearDown() override {
        document.SetView(nullptr);
        fs::remove_all(folder);
    }

    // Renders the bytes given, counting the calls.
    SaveReportCommand::Renderer Rendering(const std::string& bytes, bool succeeds = true) {
        // Captures this so that renders counts every call across a test. With succeeds false, the
        // renderer still sets pdf but reports failure.
        return [this, bytes, succeeds](std::string& pdf) {
            ++renders;
            pdf = bytes;
            return succeeds;
        };
    }

    fs::path folder;
    ReportShell shell;
    MeasuringView view;
    CSaltaroQmDoc document{shell};
    int renders = 0;
};

TEST_F(SaveReportCommandTest, AsksForAPdfFileAndWritesTheRenderedReport) {
    shell.chosenPath = (folder / "trial").string();
    SaveReportCommand::Run(document, Rendering("%PDF-1.4 report"));
    ASSERT_EQ(shell.requests.size(), 1u);
    const FileDialogRequest& request = shell.requests.front();
    EXPECT_EQ(request.mode, FileDialogRequest::Mode::kSave);
    EXPECT_EQ(request.title, "レポートファイルの指定");
    EXPECT_EQ(request.filter, "PDFファイル (*.pdf)|*.pdf|全てのファイル (*.*)|*.*||");
    EXPECT_EQ(request.defaultExtension, "pdf");
    EXPECT_EQ(request.initialName, "番号12_試技3_240506-070809.pdf");
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(Contents(folder / "trial.pdf"), "%PDF-1.4 report");
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(document.resultsSaved);  // a report is no save of the results
}

TEST_F(SaveReportCommandTest, NothingHappensWithoutJumpsOrWhileMeasuring) {
    shell.chosenPath = (folder / "never.pdf").string();
    view.running = true;
    // Running and having no jumps each block the command on their own: CanRun returns to true once
    // measuring stops, and turns false again after Clear.
    EXPECT_FALSE(SaveReportCommand::CanRun(document));
    SaveReportCommand::Run(document, Rendering("x"));
    view.running = false;
    EXPECT_TRUE(SaveReportCommand::CanRun(document));
    document.record.Clear();
    EXPECT_FALSE(SaveReportCommand::CanRun(document));
    SaveReportCommand::Run(document, Rendering("x"));
    // Neither blocked Run opened a dialog, rendered anything or created the file.
    EXPECT_TRUE(shell.requests.empty());
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(fs::exists(folder / "never.pdf"));
}

TEST_F(SaveReportCommandTest, ExtensionOnlyForAFileNameWithoutOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/trial", "/home/u/trial.pdf"},
        {"/home/u.v/trial", "/home/u.v/trial.pdf"},
        {"/home/u/trial.pdf", "/home/u/trial.pdf"},
        {"trial.report", "trial.report"},
        {"trial", "trial.pdf"},
    };
    for (const auto& [chosen, used] : cases) {
        EXPECT_EQ(SaveReportCommand::WithReportExtension(chosen), used) << chosen;
    }
}

// Failures are told the way a result file's save tells them, and the name keeps what it had.
TEST_F(SaveReportCommandTest, FailuresAreReportedAndKeepTheExistingFile) {
    const fs::path kept = folder / "kept.pdf";
    std::ofstream(kept) << "old report";
    shell.chosenPath = kept.string();
    const std::string path = kept.string();

    // A failing renderer is reported with the bracketed code 5.
    SaveReportCommand::Run(document, Rendering("", false));
    EXPECT_EQ(shell.messages, std::vector<std::string>{"ファイル\r\n(" + path +
                                                       ")\r\nの書き込みに失敗しました。[5]"});
    shell.messages.clear();
    shell.icons.clear();

    {
        // Too large for the space left: the write fails as on a full disk.
        rlimit saved{};
        // With SIGXFSZ ignored, a write past the 16-byte soft limit fails with an error instead of
        // ending the test process. The saved limit and handler are restored right after Run.
        getrlimit(RLIMIT_FSIZE, &saved);
        auto* handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        // 8192 bytes exceed the limit, which must produce a warning followed by the error with
        // code 27.
        SaveReportCommand::Run(document, Rendering(std::string(8192, 'p')));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
    EXPECT_EQ(shell.messages,
              (std::vector<std::string>{
                  "Disk full.", "ファイル\r\n(" + path + ")\r\nの書き込みに失敗しました。[27]"}));
    EXPECT_EQ(shell.icons, (std::vector<IDocumentShell::Icon>{IDocumentShell::Icon::kWarning,
                                                              IDocumentShell::Icon::kError}));
    shell.messages.clear();

    // The missing folder is not created, so opening fails and code -1006 is reported.
    const fs::path missing = folder / "missing" / "report.pdf";
    shell.chosenPath = missing.string();
    SaveReportCommand::Run(document, Rendering("report"));
    EXPECT_EQ(shell.messages, std::vector<std::string>{"書き込みファイル\r\n(" + missing.string() +
                                                       ")\r\nがオープンできません。[-1006]"});

    // After all three failures the old bytes remain, and no other entry, temporary or otherwise,
    // is left in the folder.
    EXPECT_EQ(Contents(kept), "old report");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"kept.pdf"});
}

}  // namespace
