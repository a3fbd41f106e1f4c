/*
 * Runs poppler's command-line tools through QProcess and hands back what they print. Run returns
 * standard output only when the program finishes within 60 seconds with a normal exit and code 0,
 * and an empty string otherwise. Text, Page, PageCount and Fonts build each tool's arguments, and
 * Lines tidies text for comparison.
 */
#include "PdfTools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sstream>

namespace PdfTools {

namespace {

std::string Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60000 ms.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

}  // namespace

std::string Text(const QString& pdf, int first, int last) {
    QStringList arguments{"-layout", "-enc", "UTF-8"};
    // Pages are limited only when first is positive, so 0, 0 gives the whole document.
    if (first > 0) {
        arguments << "-f" << QString::number(first) << "-l" << QString::number(last);
    }
    // The output file "-" makes pdftotext print to standard output, which Run collects.
    arguments << pdf << "-";
    return Run("pdftotext", arguments);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    static const QRegularExpression kSpaces("\\s+");
    while (std::getline(in, line)) {
        const QString simplified = QString::fromStdString(line).replace(kSpaces, " ").trimmed();
        if (!simplified.isEmpty()) {
            lines.push_back(simplified.toStdString());
        }
    }
    return lines;
}

QImage Page(const QString& pdf, int page, double dpi) {
    // With -singlefile, pdftoppm writes stem.png without a page suffix; the temporary folder is
    // removed on return, after the image has been loaded, and a failed run leaves no file and a
    // null image.
    QTemporaryDir folder;
    const QString stem = folder.filePath("page");
    Run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                     QString::number(page), "-singlefile", pdf, stem});
    return QImage(stem + ".png");
}

int PageCount(const QString& pdf) {
    const QString info = QString::fromStdString(Run("pdfinfo", {pdf}));
    static const QRegularExpression kPages("^Pages:\\s+(\\d+)",
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = kPages.match(info);
    // -1 when the output has no Pages line, which includes a failed run's empty output.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::string Fonts(const QString& pdf) {
    return Run("pdffonts", {pdf});
}

}  // namespace PdfTools
