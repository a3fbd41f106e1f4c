/*
 * Runs the built window program as a child process with every display variable removed, and checks
 * its command-line modes. --report turns a result file into a PDF, and the text that pdftotext
 * pulls from it must hold the subject line, the statistics and the measured rows. --lang swaps the
 * words around the data. Refused input, an output folder that does not exist and missing arguments
 * each end with their message, exit code 1 or 2 and no PDF. The fixture owns a temporary folder;
 * WriteResultFile puts the inputs there and each test writes its PDF beside them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SaltaroVersion.h"
#include "tests/measurement/ExampleResultFile.h"
#include "tests/measurement/MicrosecondSeries.h"

namespace {

// The defaults, exit code -1 and empty texts, stand for a run that timed out or crashed, so no
// exit-code expectation can pass by accident on a default 0.
struct Outcome {
    int exitCode = -1;
    std::string errors;
    std::string output;
};

// The window program as a user runs it from a terminal without a display.
Outcome RunSaltaroQm(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM gone, the child has no display server to
    // reach and no platform plugin chosen from the environment, so these tests show the mode works
    // without one.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(SALTARO_QM_PATH, arguments);
    // A run still going after 60 s, or one that ended abnormally, returns the default Outcome.
    // Output is read only after the process has finished, so both buffers are complete.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return {};
    }
    return {process.exitCode(), process.readAllStandardError().toStdString(),
            process.readAllStandardOutput().toStdString()};
}

class HeadlessReportTest : public ::testing::Test {
protected:
    // Asserting here ends the test before any file is written into a folder that could not be
    // made.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // FileBytes decides the file's bytes from the lines. A failed open is only an EXPECT: the path
    // is still returned, and the run then reports the file as missing.
    QString WriteResultFile(const QString& name, const std::vector<std::string>& lines) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = FileBytes(lines);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // QTemporaryDir deletes the folder and everything written into it when the fixture is
    // destroyed, so each test starts empty.
    QTemporaryDir folder;
};

TEST_F(HeadlessReportTest, WritesTheReportOfAResultFileWithoutADisplay) {
    const QString in = WriteResultFile("example.csv", kExampleLines);
    const QString out = folder.filePath("example.pdf");
    const Outcome outcome = RunSaltaroQm({"--report", in, out});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    QFile pdf(out);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The first five bytes of any PDF are "%PDF-". Checking them proves a PDF was written before
    // its text is examined.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    QProcess text;
    // -layout keeps the columns in place, -enc UTF-8 keeps the Japanese readable, and "-" sends
    // the text to standard output.
    text.start("pdftotext", {"-layout", "-enc", "UTF-8", out, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const std::string extracted = text.readAllStandardOutput().toStdString();
    // Without --lang the title line is in Japanese. The weight is shown with two decimals and kg.
    EXPECT_NE(extracted.find("番号：12 テスト (60.50 kg) 試技番号：3"), std::string::npos);
    // Nothing of a window program's start was left behind: no settings file was written.
    EXPECT_FALSE(
        QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Veltrax/Saltaro/Saltaro.ini"));
}

TEST_F(HeadlessReportTest, WritesTheReportInEnglishWithTheLanguageOption) {
    const QString in = WriteResultFile("example.csv", kExampleLines);
    const QString out = folder.filePath("example-en.pdf");
    const Outcome outcome = RunSaltaroQm({"--report", in, out, "--lang", "en"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    QProcess text;
    text.start("pdftotext", {"-layout", "-enc", "UTF-8", out, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const std::string extracted = text.readAllStandardOutput().toStdString();
    // The subject's name is data and stays as written; the words around it are English.
    for (const char* shown : {"No. 12 テスト (60.50 kg) Trial 3", "Statistics", "Measured values",
                              "Jump height", "Std. dev.", "Start time: 24/05/06 07:08:09"}) {
        // On a miss the whole extracted text is printed, so the layout can be inspected.
        EXPECT_NE(extracted.find(shown), std::string::npos) << shown << "\n" << extracted;
    }
    // None of the Japanese labels may remain once English is chosen.
    for (const char* japanese : {"統計情報", "試技番号", "跳躍高", "標準偏差"}) {
        EXPECT_EQ(extracted.find(japanese), std::string::npos) << japanese;
    }
    // A language code the program does not take ends with exit code 2, the same code the usage
    // error below gives.
    EXPECT_EQ(RunSaltaroQm({"--report", in, out, "--lang", "de"}).exitCode, 2);
}

// A file measured to the microsecond reports its jumps and statistics as written; the same file
// with one value edited by hand is reported from its times, with a warning naming that value.
TEST_F(HeadlessReportTest, ReportsTheFilesValuesOrWarnsWhyNot) {
    // The record filled here is saved with values to the microsecond. Its data lines are what the
    // report must show unchanged.
    CJumpResultIo measured;
    MicrosecondSeries::Fill(measured, 6, 15);
    const std::string in = folder.filePath("micro.csv").toStdString();
    ASSERT_TRUE(MicrosecondSeries::Save(measured, in));
    // The lambda does not check waitForFinished. A run that hangs yields empty text, and every row
    // check below then fails.
    const auto pdfText = [](const QString& pdf) {
        QProcess text;
        text.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
        text.waitForFinished(60000);
        return text.readAllStandardOutput().toStdString();
    };
    const QString out = folder.filePath("micro.pdf");
    Outcome outcome = RunSaltaroQm({"--report", QString::fromStdString(in), out});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    // The unedited file must produce no warning at all.
    EXPECT_EQ(outcome.errors, "");
    // The text's lines, each run of blanks made one.
    std::vector<std::string> lines(1);
    for (const char c : pdfText(out)) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != ' ' || (!lines.back().empty() && lines.back().back() != ' ')) {
            lines.back() += c;
        }
    }
    for (const std::string& line : MicrosecondSeries::DataLines(measured)) {
        // "3,1.234,...," is shown as the row "3 1.234 ...".
        std::string row = line.substr(0, line.size() - 1);
        std::replace(row.begin(), row.end(), ',', ' ');
        // find(row) == 0 requires the row to start a shown line, not merely appear inside one.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&row](const std::string& shown) {
            return shown.find(row) == 0;
        })) << row;
    }

    // The saved file is read back whole so that one cell can be changed without going through the
    // record.
    std::ifstream file(in, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    const std::string edited = folder.filePath("edited.csv").toStdString();
    // EditCell writes "99.999" into one cell. The warning below must name jump 1 and that value.
    std::ofstream(edited, std::ios::binary) << MicrosecondSeries::EditCell(bytes, 21, 5, "99.999");
    outcome = RunSaltaroQm({"--report", QString::fromStdString(edited), out});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    // rfind(prefix, 0) == 0 is a prefix test. The warning must come first on standard error, and
    // exit 0 shows the report was still written.
    EXPECT_EQ(outcome.errors.rfind("warning: " + edited + ": 1 回目の接地滞空比 99.999 が", 0), 0u)
        << outcome.errors;
}

// A file the loader refuses ends the run with its coded message, and no report is written.
TEST_F(HeadlessReportTest, RefusedInputAndUnwritableOutputEndWithTheirMessages) {
    std::vector<std::string> damaged = kExampleLines;
    damaged.back().pop_back();  // a data line without its final comma
    const QString bad = WriteResultFile("damaged.csv", damaged);
    const QString good = WriteResultFile("example.csv", kExampleLines);
    const QString out = folder.filePath("out.pdf");
    // The "missing" subfolder is never created, so opening this output path fails.
    const QString missingFolder = folder.filePath("missing/out.pdf");
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string message;
    };
    // The loader's coded errors end with exit 1. A missing output argument prints the usage line
    // and ends with exit 2.
    const Case cases[] = {
        {{"--report", bad, out}, 1, "Error No. [-2118] : 計測データ行の書式が不正です。\n"},
        {{"--report", folder.filePath("none.csv"), out},
         1,
         "Error No. [-1005] : 読み込みファイルのオープンに失敗しました。\n"},
        {{"--report", good, missingFolder},
         1,
         "書き込みファイル (" + missingFolder.toStdString() + ") がオープンできません。[-1006]\n"},
        {{"--report", good}, 2, "usage: SaltaroQm --report IN.csv OUT.pdf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = RunSaltaroQm(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
        // No case writes to out, so finding it after any case would mean a report was left behind
        // on failure.
        EXPECT_FALSE(QFile::exists(out));
    }
}

}  // namespace

// --help and --version once aborted (exit 134) before printing: the display was opened first.
TEST(SaltaroQmCommandLine, HelpAndVersionPrintWithoutADisplay) {
    // --version must print exactly the name and the build's version. Output and errors are
    // searched together because the test does not fix which stream each text uses.
    const struct {
        QStringList arguments;
        int exitCode;
        std::string printed;
    } cases[] = {
        {{"--help"}, 0, "--report"},
        {{"--version"}, 0, std::string("SaltaroQm ") + SALTARO_VERSION + "\n"},
        {{"--no-such-option"}, 2, "SaltaroQm: Unknown option"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunSaltaroQm(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_NE((outcome.output + outcome.errors).find(c.printed), std::string::npos)
            << outcome.output << outcome.errors;
    }
}
