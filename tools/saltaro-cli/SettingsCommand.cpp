// saltaro-cli settings [--write]: runs the document's new-document step, prints the settings file's
// path and every held setting; with --write it then runs the close check, which writes the file.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CSaltaroQmDoc.h"
#include "app/SettingsKeys.h"
#include "app/SettingsValueText.h"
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

class SettingsPrinter {
public:
    void Unsigned(std::string_view key, uint32_t value) {
        Line(key, SettingsValueText::FormatUnsigned(value, m_buffer));
    }
    void Signed(std::string_view key, int32_t value) {
        Line(key, SettingsValueText::FormatSigned(value, m_buffer));
    }
    void Float(std::string_view key, float value) {
        Line(key, SettingsValueText::FormatFloat(value, m_buffer));
    }
    void Bool(std::string_view key, bool value) {
        Line(key, SettingsValueText::FormatBool(value, m_buffer));
    }
    void Text(std::string_view key, const std::string& value) {
        std::printf("%.*s:%s\n", static_cast<int>(key.size()), key.data(), value.c_str());
    }
    static std::string Indexed(std::string_view key, std::size_t index) {
        return SettingsKeys::Indexed(key, static_cast<uint32_t>(index));
    }

private:
    void Line(std::string_view key, bool formatted) {
        Text(key, formatted ? std::string(m_buffer.data()) : std::string("?"));
    }

    std::array<char, 128> m_buffer{};
};

void PrintCommunicationAndSubject(const SaltaroSettings& s, SettingsPrinter& out) {
    out.Unsigned(SettingsKeys::kPortNumber, s.portNumber);
    out.Unsigned(SettingsKeys::kBaudRate, s.baudRate);
    out.Unsigned(SettingsKeys::kParity, s.parity);
    out.Unsigned(SettingsKeys::kStopBits, s.stopBits);
    out.Unsigned(SettingsKeys::kDataBits, s.dataBits);
    out.Signed(SettingsKeys::kSubjectNumber, s.subjectNumber);
    out.Text(SettingsKeys::kSubjectName, s.subjectName);
    out.Float(SettingsKeys::kSubjectWeight, s.subjectWeight);
    out.Signed(SettingsKeys::kTrialNumber, s.trialNumber);
}

void PrintMeasurement(const SaltaroSettings& s, SettingsPrinter& out) {
    out.Unsigned(SettingsKeys::kPulseCount, s.pulseCount);
    for (std::size_t n = 1; n <= s.PulsesHeld(); ++n) {
        out.Unsigned(out.Indexed(SettingsKeys::kEdgeMode, n), s.edgeModes[n - 1]);
    }
    out.Unsigned(SettingsKeys::kMeasureType, s.measureType);
    out.Unsigned(SettingsKeys::kMeasureCount, s.measureCount);
    out.Unsigned(SettingsKeys::kMeasureTime, s.measureTime);
    out.Bool(SettingsKeys::kStartBuzzerFlag, s.startBuzzerFlag);
    out.Bool(SettingsKeys::kMetronomeFlag, s.metronomeFlag);
    out.Unsigned(SettingsKeys::kRhythmType, s.rhythmType);
    out.Unsigned(SettingsKeys::kRhythmValue, s.rhythmValue);
    out.Unsigned(SettingsKeys::kToneCount, s.toneCount);
    for (std::size_t n = 1; n <= s.toneCount && n <= SaltaroSettings::kMaxTones; ++n) {
        out.Unsigned(out.Indexed(SettingsKeys::kTone, n), s.tones[n - 1]);
    }
    out.Unsigned(SettingsKeys::kToneType, s.toneType);
    out.Unsigned(SettingsKeys::kDurationCount, s.durationCount);
    for (std::size_t n = 1; n <= s.durationCount && n <= SaltaroSettings::kMaxDurations; ++n) {
        out.Unsigned(out.Indexed(SettingsKeys::kDuration, n), s.durations[n - 1]);
    }
    out.Unsigned(SettingsKeys::kDurationType, s.durationType);
}

void PrintGraphsAndDisplay(const SaltaroSettings& s, SettingsPrinter& out) {
    out.Unsigned(SettingsKeys::kGraphCount, s.graphCount);
    for (std::size_t k = 1; k <= s.graphCount && k <= SaltaroSettings::kMaxGraphs; ++k) {
        out.Bool(out.Indexed(SettingsKeys::kGraphFlag, k), s.graphFlags[k - 1]);
        out.Unsigned(out.Indexed(SettingsKeys::kGraphRangeType, k), s.graphRangeTypes[k - 1]);
        out.Float(out.Indexed(SettingsKeys::kGraphRangeUpper, k), s.graphRangeUppers[k - 1]);
        out.Float(out.Indexed(SettingsKeys::kGraphRangeLower, k), s.graphRangeLowers[k - 1]);
    }
    out.Bool(SettingsKeys::kShowCurrentValues, s.showCurrentValues);
    out.Signed(SettingsKeys::kCurrentValueFontPoint, s.currentValueFontPoint);
    out.Bool(SettingsKeys::kShowStatistics, s.showStatistics);
    out.Unsigned(SettingsKeys::kStatisticsType, s.statisticsType);
    out.Unsigned(SettingsKeys::kListRowCount, s.listRowCount);
    out.Unsigned(SettingsKeys::kListOrderType, s.listOrderType);
    out.Bool(SettingsKeys::kListSortFlag, s.listSortFlag);
    out.Unsigned(SettingsKeys::kListSortItem, s.listSortItem);
    out.Signed(SettingsKeys::kStatisticsFontPoint, s.statisticsFontPoint);
    out.Text(SettingsKeys::kFontName, s.fontName);
}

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
    SettingsPrinter printer;
    PrintCommunicationAndSubject(document.settings, printer);
    PrintMeasurement(document.settings, printer);
    PrintGraphsAndDisplay(document.settings, printer);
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
