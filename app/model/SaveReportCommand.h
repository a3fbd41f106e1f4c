#pragma once

#include <functional>
#include <string>
#include <string_view>

class CJumpResultIo;
class CSaltaroQmDoc;
class IDocumentShell;

// The command that saves the measurement in view as a PDF report: the file dialog and the
// messages through the document's shell, the file put in place only when complete. The report
// itself is drawn by the caller's renderer (the toolkit's part), so the command stays
// toolkit-free.
class SaveReportCommand {
public:
    using Renderer = std::function<bool(std::string& pdf)>;

    static constexpr std::string_view kExtension = ".pdf";

    // At least one jump, and no measurement running or counting down.
    static bool CanRun(const CSaltaroQmDoc& document);
    // Asks for the file, renders and writes it; failures are shown, nothing else changes.
    static void Run(CSaltaroQmDoc& document, const Renderer& render);
    // Renders the report and writes it to path, reporting a failure through the shell the way a
    // result file's save does. True when the file is in place.
    static bool RenderAndWrite(IDocumentShell& shell, const std::string& path,
                               const Renderer& render);
    static bool WriteReport(IDocumentShell& shell, const std::string& path, std::string_view pdf);

    // "番号12_試技3_240506-070809.pdf" for the measurement's subject, trial and start time.
    static std::string InitialName(const CJumpResultIo& record);
    // Appends ".pdf" to a path whose file name has no "." (an empty path too).
    static std::string WithReportExtension(const std::string& path);
};
