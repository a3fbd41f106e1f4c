/*
 * Saves the measurement on view as a PDF report. Run checks CanRun, asks the document's shell for
 * a file with a save dialog and appends the extension when the chosen name has none.
 * RenderAndWrite gets the bytes from the caller's renderer, and WriteReport hands them to
 * ReplacingFileWriter. Each failure is shown as a message box, and nothing in the document
 * changes.
 */
#include "app/model/SaveReportCommand.h"

#include <cerrno>
#include <cstdio>

#include "app/model/CSaltaroQmDoc.h"
#include "measurement/CTextFileQm.h"
#include "platform/ReplacingFileWriter.h"
#include "platform/UserText.h"

namespace {

constexpr const char* kDialogTitle = USER_TEXT_NOOP("SaveReportCommand", "レポートファイルの指定");
constexpr const char* kFilter =
    USER_TEXT_NOOP("SaveReportCommand", "PDFファイル (*.pdf)|*.pdf|全てのファイル (*.*)|*.*||");
constexpr const char* kDefaultExtension = "pdf";

}  // namespace

bool SaveReportCommand::CanRun(const CSaltaroQmDoc& document) {
    return document.record.GetJumpCount() > 0 && document.CanReplaceResults();
}

void SaveReportCommand::Run(CSaltaroQmDoc& document, const Renderer& render) {
    // Run checks again itself, so a call while CanRun is false does nothing.
    if (!CanRun(document)) {
        return;
    }
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::kSave;
    request.title = UserText("SaveReportCommand", kDialogTitle);
    request.filter = UserText("SaveReportCommand", kFilter);
    request.defaultExtension = kDefaultExtension;
    request.kind = FileDialogRequest::Kind::kReport;
    request.initialName = InitialName(document.record);
    // The dialog opens in the result file's folder: with "/data/a.csv" the initial name becomes
    // "/data/" plus the generated name; a path without '/' leaves the name alone.
    if (const std::size_t slash = document.resultFilePath.rfind('/'); slash != std::string::npos) {
        request.initialName = document.resultFilePath.substr(0, slash + 1) + request.initialName;
    }
    request.hideReadOnly = true;
    request.confirmOverwrite = true;
    IDocumentShell& shell = document.Shell();
    std::string path;
    if (!shell.ChooseFile(request, path)) {
        return;
    }
    RenderAndWrite(shell, WithReportExtension(path), render);
}

bool SaveReportCommand::RenderAndWrite(IDocumentShell& shell, const std::string& path,
                                       const Renderer& render) {
    std::string pdf;
    // A renderer that fails or returns no bytes is reported as an I/O error on the path, and no
    // file is written.
    if (!render(pdf) || pdf.empty()) {
        shell.ShowMessage(CSaltaroQmDoc::WriteFailedMessage(path, EIO),
                          IDocumentShell::Icon::kError);
        return false;
    }
    return WriteReport(shell, path, pdf);
}

bool SaveReportCommand::WriteReport(IDocumentShell& shell, const std::string& path,
                                    std::string_view pdf) {
    const ReplacingFileWriter::Result result = ReplacingFileWriter::Write(path, pdf);
    if (result.Written()) {
        return true;
    }
    // When the file cannot even be created, only the open-for-write message is shown.
    if (result.failedStep == ReplacingFileWriter::Step::kCreate) {
        shell.ShowMessage(
            CSaltaroQmDoc::WriteOpenFailedMessage(path, CTextFileQm::kErrorOpenForWrite),
            IDocumentShell::Icon::kError);
        return false;
    }
    // The file system's own words first ("Disk full." ...), as the text files give them.
    shell.ShowMessage(CTextFileQm::GetFileFailureText(result.systemError),
                      IDocumentShell::Icon::kWarning);
    shell.ShowMessage(CSaltaroQmDoc::WriteFailedMessage(path, result.systemError),
                      IDocumentShell::Icon::kError);
    return false;
}

std::string SaveReportCommand::InitialName(const CJumpResultIo& record) {
    const CJumpResultIo::StartTime& t = record.startTime;
    char name[96];
    // Each time field is printed as stored with at least two digits, and snprintf truncates the
    // name to fit the 96-byte buffer.
    std::snprintf(name, sizeof name, "番号%d_試技%d_%02u%02u%02u-%02u%02u%02u.pdf",
                  static_cast<int>(record.subjectNumber), static_cast<int>(record.trialNumber),
                  unsigned{t.year}, unsigned{t.month}, unsigned{t.day}, unsigned{t.hour},
                  unsigned{t.minute}, unsigned{t.second});
    return name;
}

std::string SaveReportCommand::WithReportExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The dot is looked for only after the last '/', so "/a.b/report" becomes "/a.b/report.pdf"
    // while "report.v2" is kept as chosen.
    if (path.find('.', nameStart) == std::string::npos) {
        return path + std::string(kExtension);
    }
    return path;
}
