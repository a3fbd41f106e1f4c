/*
 * Runs the document's life around three stores: the settings file read through iniIo into
 * settings, the result record, and the measurement journal. A new document finds the per-user
 * folder and reads the settings file, falling back to defaults when it cannot be opened, then
 * copies each value into settings. Closing asks about unsaved results, puts settings back through
 * range-checked setters and writes a new file that replaces the old one only once complete.
 * Loading reads a result file into a separate record that is swapped in only after its statistics
 * succeed. At start, OfferRecovery can rebuild an unsaved measurement by replaying the journal's
 * edges through record; saving, loading and closing remove the journal.
 */
#include "app/CSaltaroQmDoc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/SettingsKeys.h"
#include "app/SettingsValueText.h"
#include "platform/UserFolders.h"

namespace {

// Given to settings fields whose key is missing from the store; the Put checks treat them like any
// other value, so a missing subject weight (-1.0) or font point (-1) is reported on close, while a
// missing data-bit count (255) passes the >= 5 check and is written back.
constexpr uint8_t kByteAbsent = 255;
constexpr uint32_t kUnsignedAbsent = std::numeric_limits<uint32_t>::max();
constexpr int32_t kSignedAbsent = -1;
constexpr float kFloatAbsent = -1.0f;

constexpr const char* kNoSettingsFolder =
    "Error: the per-user settings folder cannot be determined (set HOME or XDG_CONFIG_HOME)";
// Prefix and suffix pairs that FileMessage wraps around a file name and error code; the
// settings-read pair is also used for result files that fail while reading or while computing
// statistics.
constexpr const char* kSettingsReadFailedPrefix = "ファイル\r\n(";
constexpr const char* kSettingsReadFailedSuffix = ")\r\nの読込みに失敗しました。";
constexpr const char* kReadOpenFailedPrefix = "読込みファイル\r\n(";
constexpr const char* kOpenFailedSuffix = ")\r\nがオープンできません。";
constexpr const char* kDefaultsFailedPrefix = "ｉｎｉファイル\r\n(";
constexpr const char* kDefaultsFailedSuffix = ")\r\nが初期化できません。";
constexpr const char* kSettingsWriteOpenPrefix = "書込みファイル\r\n(";
constexpr const char* kSettingsWriteFailedPrefix = "ファイル\r\n(";
constexpr const char* kSettingsWriteFailedSuffix = ")\r\nの書込みに失敗しました。";
constexpr const char* kResultWriteOpenPrefix = "書き込みファイル\r\n(";
constexpr const char* kResultWriteFailedPrefix = "ファイル\r\n(";
constexpr const char* kResultWriteFailedSuffix = ")\r\nの書き込みに失敗しました。";
// Asked through AskYesNo; only a yes lets the close or the load go on over unsaved results.
constexpr const char* kCloseUnsavedQuestion = "計測結果が保存されていません。終了しますか？";
constexpr const char* kLoadUnsavedQuestion = "計測結果が保存されていません。上書きしますか？";
constexpr const char* kLoadWhileMeasuring =
    "計測中は計測結果を読み込めません。計測を停止してから読み込んでください。";
constexpr const char* kOpenDialogTitle = "読込み計測結果ファイルの指定";
constexpr const char* kSaveDialogTitle = "計測結果ファイルの指定";
// Label and pattern pairs separated by '|', ending in '||', handed to the shell's file dialog as
// the filter.
constexpr const char* kResultFilter = "csvファイル (*.csv)|*.csv|全てのファイル (*.*)|*.*||";
constexpr const char* kResultDefaultExtension = "csv";
// A settings file that exists but could not be read is never written over: the user's settings
// in it would be lost to the defaults this session runs on.
constexpr const char* kSettingsKeptCause =
    "\r\n設定ファイルはありますが読み込めません。ファイルはそのまま残し、今回は既定の設定で動作しま"
    "す（この設定は保存しません）。";
constexpr const char* kSettingsNotWritten =
    "\r\n起動時に設定ファイルを読み込めなかったため、ファイルはそのまま残しました。";
// Filled by FormatQuestion with the subject name, the start time text, the jump count and either
// kRecoveryTornNote or an empty note.
constexpr const char* kRecoveryQuestion =
    "保存されていない計測結果が残っています。\r\n\r\n被験者名：%s\r\n計測開始時刻：%s\r\n"
    "跳躍回数：%u 回%s\r\n\r\n復元しますか？";
constexpr const char* kRecoveryTornNote =
    "\r\n（ファイルの最後の記録は途中で切れていたため、除きました。）";
// Chosen when MoveAside returned the new name; kRecoveryNotMoved is shown with the journal's own
// path when it returned nothing.
constexpr const char* kRecoveryMovedAside =
    "保存されていない計測結果のファイルを読めませんでした。\r\nファイルは次の名前で残しました：\r"
    "\n";
constexpr const char* kRecoveryNotMoved =
    "保存されていない計測結果のファイルを読めませんでした。\r\nファイルはそのまま残しました：\r\n";
// The new settings file is written beside the old one and replaces it only once complete.
constexpr const char* kPartialSuffix = ".new";

// Readers of one stored value, giving the absent-key value when the key is missing.
uint8_t ByteOr(const CSaltaroIniIo& store, std::string_view key, uint8_t absent) {
    const CSaltaroIniIo::Entry* entry = store.Find(key);
    // Any text under the key, even empty text, goes to the parser; only a missing key yields the
    // absent value.
    return entry == nullptr ? absent : SettingsValueText::ParseByte(entry->value);
}

uint32_t UnsignedOr(const CSaltaroIniIo& store, std::string_view key, uint32_t absent) {
    const CSaltaroIniIo::Entry* entry = store.Find(key);
    return entry == nullptr ? absent : SettingsValueText::ParseUnsigned(entry->value);
}

// Subject and trial numbers are stored as the unsigned reading of their 32 bits.
int32_t NumberOr(const CSaltaroIniIo& store, std::string_view key, int32_t absent) {
    const CSaltaroIniIo::Entry* entry = store.Find(key);
    // The cast keeps the bits, so a stored 4294967295 comes back as -1, the same as kSignedAbsent.
    return entry == nullptr ? absent
                            : static_cast<int32_t>(SettingsValueText::ParseUnsigned(entry->value));
}

int32_t SignedOr(const CSaltaroIniIo& store, std::string_view key, int32_t absent) {
    const CSaltaroIniIo::Entry* entry = store.Find(key);
    return entry == nullptr ? absent : SettingsValueText::ParseSigned(entry->value);
}

float FloatOr(const CSaltaroIniIo& store, std::string_view key, float absent) {
    const CSaltaroIniIo::Entry* entry = store.Find(key);
    return entry == nullptr ? absent : SettingsValueText::ParseFloat(entry->value);
}

bool BoolOr(const CSaltaroIniIo& store, std::string_view key, bool absent) {
    const CSaltaroIniIo::Entry* entry = store.Find(key);
    return entry == nullptr ? absent : SettingsValueText::ParseBool(entry->value);
}

std::string TextOr(const CSaltaroIniIo& store, std::string_view key) {
    const CSaltaroIniIo::Entry* entry = store.Find(key);
    // A missing key and an empty stored value both give an empty string.
    return entry == nullptr ? std::string() : entry->value;
}

std::string FormatQuestion(const char* format, const std::string& name, const std::string& start,
                           uint32_t jumps, const char* note) {
    // The first call with a null buffer only measures; the string is sized to that length and the
    // second call writes into it, the extra byte covering the terminator slot the string already
    // holds. A negative size gives an empty string.
    const int size = std::snprintf(nullptr, 0, format, name.c_str(), start.c_str(), jumps, note);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, name.c_str(), start.c_str(), jumps, note);
    return text;
}

uint8_t Limited(uint8_t count, std::size_t limit) {
    // Clamps a count read from the file to an array's capacity, e.g. a count of 200 against a
    // limit of 16 becomes 16, so the load loops stay inside the arrays.
    return count > limit ? static_cast<uint8_t>(limit) : count;
}

}  // namespace

CSaltaroQmDoc::CSaltaroQmDoc(IDocumentShell& shell) : m_shell(shell) {}

CSaltaroQmDoc::~CSaltaroQmDoc() = default;

std::string CSaltaroQmDoc::GetSettingsPath() const {
    // The folder and the file name are joined with no separator added; an empty folder gives an
    // empty path, which WriteSettingsFile refuses.
    return settingsFolder.empty() ? std::string() : settingsFolder + std::string(kSettingsFileName);
}

std::string CSaltaroQmDoc::WithResultExtension(const std::string& path) {
    // A dot anywhere in the path counts as an extension, including one in a folder name. For
    // example "run1" becomes "run1" plus kResultExtension, while "run1.txt" is left as it is.
    if (path.empty() || path.find('.') == std::string::npos) {
        return path + std::string(kResultExtension);
    }
    return path;
}

std::string CSaltaroQmDoc::FileMessage(std::string_view prefix, std::string_view fileName,
                                       std::string_view suffix, int32_t code) {
    // For example prefix, "a.csv", suffix and code 3 give prefix + "a.csv" + suffix + "[3]".
    return std::string(prefix) + std::string(fileName) + std::string(suffix) + "[" +
           std::to_string(code) + "]";
}

// ---- new-document step ----

bool CSaltaroQmDoc::OnNewDocument() {
    // The steps run in this order: title, folder, an emptied store, the file or defaults, the
    // saved flag, and then the copy into settings. A false return stops the new document when no
    // folder is known, the file fails half-way, or defaults cannot be set.
    m_title = kTitle;
    if (!LocateSettingsFolder()) {
        return false;
    }
    // Emptied first so that no key from an earlier read can survive into this document.
    iniIo.Clear();
    if (!ReadSettingsFile()) {
        return false;
    }
    // A new document holds no measurement, so closing it must not ask about unsaved results.
    resultsSaved = true;
    LoadSettings();
    return true;
}

bool CSaltaroQmDoc::LocateSettingsFolder() {
    const std::string folder = UserFolders::SettingsFolder();
    if (folder.empty()) {
        m_shell.ShowMessage(kNoSettingsFolder, IDocumentShell::Icon::kWarning);
        return false;
    }
    // Kept before the folder is created, because GetSettingsPath and the later write depend on it.
    settingsFolder = folder;
    // A folder that cannot be made shows up when the file is opened.
    int ignored = 0;
    UserFolders::CreateFolderPath(settingsFolder, ignored);
    return true;
}

bool CSaltaroQmDoc::ReadSettingsFile() {
    int32_t error = 0;
    // Reset on every read, so only the most recent start decides whether the file is protected
    // from being written over.
    m_keepSettingsFile = false;
    if (iniIo.Open(GetSettingsPath(), CTextFileQm::kOpenRead, error)) {
        const bool read = iniIo.Read(error);
        iniIo.Close();
        // A file that opens but fails to read gets no defaults; the false return ends
        // OnNewDocument.
        if (!read) {
            ShowError(FileMessage(kSettingsReadFailedPrefix, kSettingsFileShortName,
                                  kSettingsReadFailedSuffix, error));
        }
        return read;
    }
    // Only a file that is not there is a first start; one that is there but cannot be opened
    // (permission, a folder or device in its place, an I/O error) must survive this session.
    const int systemError = iniIo.GetOpenSystemError();
    std::string message =
        FileMessage(kReadOpenFailedPrefix, kSettingsFileShortName, kOpenFailedSuffix, error);
    // A missing file (ENOENT), or a failure with no system error, counts as a first start:
    // defaults are used and the file is written on close. Any other open-for-read failure marks
    // the file to be kept.
    if (error == CTextFileQm::kErrorOpenForRead && systemError != 0 && systemError != ENOENT) {
        m_keepSettingsFile = true;
        message += "\r\n(" + std::string(std::strerror(systemError)) + ")" + kSettingsKeptCause;
    }
    ShowError(message);
    // Defaults are set after the message in both cases, so the session runs on them whether or not
    // the file is kept.
    if (!iniIo.SetDefaults(error)) {
        ShowError(FileMessage(kDefaultsFailedPrefix, kSettingsFileShortName, kDefaultsFailedSuffix,
                              error));
        return false;
    }
    return true;
}

void CSaltaroQmDoc::LoadSettings() {
    // Each group reads its own keys from iniIo; none depends on another, so the order only decides
    // the order of the assignments.
    LoadCommunication();
    LoadSubject();
    LoadPulses();
    LoadMeasurement();
    LoadMetronomeLists();
    LoadGraphs();
    LoadDisplay();
}

void CSaltaroQmDoc::LoadCommunication() {
    settings.portNumber = ByteOr(iniIo, SettingsKeys::kPortNumber, kByteAbsent);
    settings.baudRate = UnsignedOr(iniIo, SettingsKeys::kBaudRate, kUnsignedAbsent);
    settings.parity = ByteOr(iniIo, SettingsKeys::kParity, kByteAbsent);
    settings.stopBits = ByteOr(iniIo, SettingsKeys::kStopBits, kByteAbsent);
    settings.dataBits = ByteOr(iniIo, SettingsKeys::kDataBits, kByteAbsent);
}

void CSaltaroQmDoc::LoadSubject() {
    settings.subjectNumber = NumberOr(iniIo, SettingsKeys::kSubjectNumber, kSignedAbsent);
    settings.subjectName = TextOr(iniIo, SettingsKeys::kSubjectName);
    settings.subjectWeight = FloatOr(iniIo, SettingsKeys::kSubjectWeight, kFloatAbsent);
    settings.trialNumber = NumberOr(iniIo, SettingsKeys::kTrialNumber, kSignedAbsent);
}

void CSaltaroQmDoc::LoadPulses() {
    // The count is held as read; only the 12 modes that exist are looked up.
    settings.pulseCount = iniIo.GetPulseCount();
    // Slots past PulsesHeld keep the value 1.
    settings.edgeModes.fill(1);
    for (std::size_t n = 1; n <= settings.PulsesHeld(); ++n) {
        iniIo.GetEdgeMode(static_cast<uint32_t>(n), settings.edgeModes[n - 1]);
    }
}

void CSaltaroQmDoc::LoadMeasurement() {
    settings.measureType = ByteOr(iniIo, SettingsKeys::kMeasureType, kByteAbsent);
    settings.measureCount = UnsignedOr(iniIo, SettingsKeys::kMeasureCount, kUnsignedAbsent);
    settings.measureTime = UnsignedOr(iniIo, SettingsKeys::kMeasureTime, kUnsignedAbsent);
    // Never taken from the file: both are off after every start.
    settings.startBuzzerFlag = false;
    settings.metronomeFlag = false;
    settings.rhythmType = ByteOr(iniIo, SettingsKeys::kRhythmType, kByteAbsent);
    settings.rhythmValue = UnsignedOr(iniIo, SettingsKeys::kRhythmValue, kUnsignedAbsent);
}

void CSaltaroQmDoc::LoadMetronomeLists() {
    settings.toneCount = Limited(iniIo.GetToneCount(), SaltaroSettings::kMaxTones);
    // Cleared before the loop, so slots past the clamped count read 0 rather than values from an
    // earlier load.
    settings.tones.fill(0);
    for (uint32_t n = 1; n <= settings.toneCount; ++n) {
        iniIo.GetTone(n, settings.tones[n - 1]);
    }
    settings.toneType = ByteOr(iniIo, SettingsKeys::kToneType, kByteAbsent);
    settings.durationCount = Limited(iniIo.GetDurationCount(), SaltaroSettings::kMaxDurations);
    settings.durations.fill(0);
    for (uint32_t n = 1; n <= settings.durationCount; ++n) {
        iniIo.GetDuration(n, settings.durations[n - 1]);
    }
    settings.durationType = ByteOr(iniIo, SettingsKeys::kDurationType, kByteAbsent);
}

void CSaltaroQmDoc::LoadGraphs() {
    settings.graphCount = Limited(iniIo.GetGraphCount(), SaltaroSettings::kMaxGraphs);
    // All kMaxGraphs slots get starting values first; only the first graphCount are then read and
    // passed to ApplyRangeType.
    settings.graphFlags.fill(false);
    settings.graphRangeTypes.fill(0);
    settings.graphRangeUppers.fill(1.0f);
    settings.graphRangeLowers.fill(-1.0f);
    // A graph whose range type is unknown keeps the auto-scale start.
    settings.effectiveUppers.fill(1.0f);
    settings.effectiveLowers.fill(-1.0f);
    for (uint32_t k = 1; k <= settings.graphCount; ++k) {
        iniIo.GetGraphFlag(k, settings.graphFlags[k - 1]);
        iniIo.GetGraphRangeType(k, settings.graphRangeTypes[k - 1]);
        iniIo.GetGraphRangeUpper(k, settings.graphRangeUppers[k - 1]);
        iniIo.GetGraphRangeLower(k, settings.graphRangeLowers[k - 1]);
        settings.ApplyRangeType(k - 1);
    }
}

void CSaltaroQmDoc::LoadDisplay() {
    // A file without the two panel switches shows both panels, as a new file does.
    settings.showCurrentValues = BoolOr(iniIo, SettingsKeys::kShowCurrentValues, true);
    settings.currentValueFontPoint =
        SignedOr(iniIo, SettingsKeys::kCurrentValueFontPoint, kSignedAbsent);
    settings.showStatistics = BoolOr(iniIo, SettingsKeys::kShowStatistics, true);
    // Unlike the other groups, these keys fall back to working values instead of the absent
    // markers, so a file without them still passes the Put checks on close; the two font points
    // still fall back to -1 and are reported if missing.
    settings.statisticsType = ByteOr(iniIo, SettingsKeys::kStatisticsType, 1);
    settings.listRowCount = ByteOr(iniIo, SettingsKeys::kListRowCount, 8);
    settings.listOrderType = ByteOr(iniIo, SettingsKeys::kListOrderType, 1);
    settings.listSortFlag = BoolOr(iniIo, SettingsKeys::kListSortFlag, false);
    settings.listSortItem = ByteOr(iniIo, SettingsKeys::kListSortItem, 5);
    settings.statisticsFontPoint =
        SignedOr(iniIo, SettingsKeys::kStatisticsFontPoint, kSignedAbsent);
    settings.fontName = TextOr(iniIo, SettingsKeys::kFontName);
}

// ---- close check ----

bool CSaltaroQmDoc::SaveModified() {
    // A no leaves everything as it was: the journal stays, nothing is written, and the close is
    // refused.
    if (!resultsSaved && !m_shell.AskYesNo(kCloseUnsavedQuestion)) {
        return false;
    }
    // Saved, or dropped by the user's own answer: the journal has nothing left to keep.
    journal.Remove();
    // Returns true even when the write below fails; a settings error is shown but does not stop
    // the close.
    PutSettings();
    WriteSettingsFile();
    return true;
}

void CSaltaroQmDoc::PutSettings() {
    PutCommunication();
    PutSubject();
    PutPulses();
    PutMeasurement();
    PutMetronomeLists();
    PutGraphs();
    PutDisplay();
}

void CSaltaroQmDoc::PutCommunication() {
    // A check of true with code 0 means the value goes to the setter unchecked, and only the
    // setter's own error is reported.
    const SaltaroSettings& s = settings;
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetPortNumber(s.portNumber, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetBaudRate(s.baudRate, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetParity(s.parity, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetStopBits(s.stopBits, e); });
    PutChecked(s.dataBits >= 5, CSaltaroIniIo::kErrorDataBits,
               [&](int32_t& e) { return iniIo.SetDataBits(s.dataBits, e); });
}

void CSaltaroQmDoc::PutSubject() {
    const SaltaroSettings& s = settings;
    PutChecked(s.subjectNumber != 0, CSaltaroIniIo::kErrorSubjectNumber,
               [&](int32_t& e) { return iniIo.SetSubjectNumber(s.subjectNumber, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetSubjectName(s.subjectName, e); });
    PutChecked(s.subjectWeight > 0.0f, CSaltaroIniIo::kErrorSubjectWeight,
               [&](int32_t& e) { return iniIo.SetSubjectWeight(s.subjectWeight, e); });
    PutChecked(s.trialNumber != 0, CSaltaroIniIo::kErrorTrialNumber,
               [&](int32_t& e) { return iniIo.SetTrialNumber(s.trialNumber, e); });
}

void CSaltaroQmDoc::PutPulses() {
    const SaltaroSettings& s = settings;
    // The edge modes are written even when the count is rejected, because the loop depends only on
    // PulsesHeld.
    PutChecked(s.pulseCount >= 2, CSaltaroIniIo::kErrorPulseCount,
               [&](int32_t& e) { return iniIo.SetPulseCount(s.pulseCount, e); });
    for (std::size_t n = 1; n <= s.PulsesHeld(); ++n) {
        PutChecked(true, 0, [&](int32_t& e) {
            return iniIo.SetEdgeMode(static_cast<uint32_t>(n), s.edgeModes[n - 1], e);
        });
    }
}

void CSaltaroQmDoc::PutMeasurement() {
    const SaltaroSettings& s = settings;
    PutChecked(s.measureType != 0, CSaltaroIniIo::kErrorMeasureType,
               [&](int32_t& e) { return iniIo.SetMeasureType(s.measureType, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetMeasureCount(s.measureCount, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetMeasureTime(s.measureTime, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetStartBuzzerFlag(s.startBuzzerFlag, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetMetronomeFlag(s.metronomeFlag, e); });
    PutChecked(s.rhythmType != 0, CSaltaroIniIo::kErrorRhythmType,
               [&](int32_t& e) { return iniIo.SetRhythmType(s.rhythmType, e); });
    PutChecked(s.rhythmValue != 0, CSaltaroIniIo::kErrorRhythmValue,
               [&](int32_t& e) { return iniIo.SetRhythmValue(s.rhythmValue, e); });
}

void CSaltaroQmDoc::PutMetronomeLists() {
    const SaltaroSettings& s = settings;
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetToneCount(s.toneCount, e); });
    // Bounding the loop by the capacity as well as by the count keeps the index inside the array
    // whatever the count holds.
    for (uint32_t n = 1; n <= s.toneCount && n <= SaltaroSettings::kMaxTones; ++n) {
        PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetTone(n, s.tones[n - 1], e); });
    }
    PutChecked(s.toneType != 0, CSaltaroIniIo::kErrorToneType,
               [&](int32_t& e) { return iniIo.SetToneType(s.toneType, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetDurationCount(s.durationCount, e); });
    for (uint32_t n = 1; n <= s.durationCount && n <= SaltaroSettings::kMaxDurations; ++n) {
        PutChecked(true, 0,
                   [&](int32_t& e) { return iniIo.SetDuration(n, s.durations[n - 1], e); });
    }
    PutChecked(s.durationType != 0, CSaltaroIniIo::kErrorDurationType,
               [&](int32_t& e) { return iniIo.SetDurationType(s.durationType, e); });
}

void CSaltaroQmDoc::PutGraphs() {
    const SaltaroSettings& s = settings;
    PutChecked(s.graphCount != 0, CSaltaroIniIo::kErrorGraphCount,
               [&](int32_t& e) { return iniIo.SetGraphCount(s.graphCount, e); });
    // Both bounds apply here too; graph k is stored at slot k - 1.
    for (uint32_t k = 1; k <= s.graphCount && k <= SaltaroSettings::kMaxGraphs; ++k) {
        const std::size_t i = k - 1;
        PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetGraphFlag(k, s.graphFlags[i], e); });
        PutChecked(true, 0,
                   [&](int32_t& e) { return iniIo.SetGraphRangeType(k, s.graphRangeTypes[i], e); });
        PutChecked(true, 0, [&](int32_t& e) {
            return iniIo.SetGraphRangeUpper(k, s.graphRangeUppers[i], e);
        });
        PutChecked(true, 0, [&](int32_t& e) {
            return iniIo.SetGraphRangeLower(k, s.graphRangeLowers[i], e);
        });
    }
}

void CSaltaroQmDoc::PutDisplay() {
    const SaltaroSettings& s = settings;
    PutChecked(true, 0,
               [&](int32_t& e) { return iniIo.SetShowCurrentValues(s.showCurrentValues, e); });
    PutChecked(
        s.currentValueFontPoint >= 4, CSaltaroIniIo::kErrorCurrentValueFontPoint,
        [&](int32_t& e) { return iniIo.SetCurrentValueFontPoint(s.currentValueFontPoint, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetShowStatistics(s.showStatistics, e); });
    PutChecked(s.statisticsType != 0, CSaltaroIniIo::kErrorStatisticsType,
               [&](int32_t& e) { return iniIo.SetStatisticsType(s.statisticsType, e); });
    PutChecked(s.listRowCount != 0, CSaltaroIniIo::kErrorListRowCount,
               [&](int32_t& e) { return iniIo.SetListRowCount(s.listRowCount, e); });
    PutChecked(s.listOrderType != 0, CSaltaroIniIo::kErrorListOrderType,
               [&](int32_t& e) { return iniIo.SetListOrderType(s.listOrderType, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetListSortFlag(s.listSortFlag, e); });
    PutChecked(s.listSortItem != 0, CSaltaroIniIo::kErrorListSortItem,
               [&](int32_t& e) { return iniIo.SetListSortItem(s.listSortItem, e); });
    PutChecked(s.statisticsFontPoint >= 4, CSaltaroIniIo::kErrorStatisticsFontPoint,
               [&](int32_t& e) { return iniIo.SetStatisticsFontPoint(s.statisticsFontPoint, e); });
    PutChecked(true, 0, [&](int32_t& e) { return iniIo.SetFontName(s.fontName, e); });
}

void CSaltaroQmDoc::PutChecked(bool withinLimits, int32_t limitCode,
                               const std::function<bool(int32_t&)>& setter) {
    // A failed check never runs the setter, so the store keeps what was read or defaulted for that
    // key, and each failure brings up its own message.
    if (!withinLimits) {
        ReportSetting(limitCode);
        return;
    }
    int32_t error = 0;
    if (!setter(error)) {
        ReportSetting(error);
    }
}

void CSaltaroQmDoc::ReportSetting(int32_t code) {
    std::string text;
    // The shown text is "[code] - " followed by the store's text for that code.
    CSaltaroIniIo::GetErrorText(code, text);
    ShowError("[" + std::to_string(code) + "] - " + text);
}

void CSaltaroQmDoc::WriteSettingsFile() {
    // Set at start when an existing file could not be opened; nothing is written over it, and the
    // message carries kErrorOpenForRead as its code.
    if (m_keepSettingsFile) {
        ShowError(FileMessage(kSettingsWriteFailedPrefix, kSettingsFileShortName,
                              kSettingsWriteFailedSuffix, CTextFileQm::kErrorOpenForRead) +
                  kSettingsNotWritten);
        return;
    }
    const std::string path = GetSettingsPath();
    const std::string partialPath = path + kPartialSuffix;
    int32_t error = 0;
    // An empty path is reported as kErrorNoFileName without any attempt to open.
    if (path.empty() || !iniIo.Open(partialPath, CTextFileQm::kOpenWrite, error)) {
        ShowError(FileMessage(kSettingsWriteOpenPrefix, kSettingsFileShortName, kOpenFailedSuffix,
                              path.empty() ? CTextFileQm::kErrorNoFileName : error));
        return;
    }
    // Close runs only after a successful Write; Discard runs in every case before the rename is
    // tried.
    bool written = iniIo.Write(error) && iniIo.Close(error);
    iniIo.Discard();
    // Only a complete file replaces the old one, so a failed write keeps the settings it had.
    if (written && std::rename(partialPath.c_str(), path.c_str()) != 0) {
        // The rename's system error becomes the code shown in the failure message.
        error = errno;
        written = false;
    }
    if (!written) {
        // The partial file is removed whichever step failed, so no ".new" file is left beside the
        // settings.
        std::remove(partialPath.c_str());
        ShowError(FileMessage(kSettingsWriteFailedPrefix, kSettingsFileShortName,
                              kSettingsWriteFailedSuffix, error));
    }
}

// ---- result files ----

bool CSaltaroQmDoc::ChooseResultFile(bool forSaving, std::string& path) {
    FileDialogRequest request;
    request.mode = forSaving ? FileDialogRequest::Mode::kSave : FileDialogRequest::Mode::kOpen;
    request.title = forSaving ? kSaveDialogTitle : kOpenDialogTitle;
    request.filter = kResultFilter;
    request.defaultExtension = kResultDefaultExtension;
    request.hideReadOnly = true;
    // Overwrite is confirmed only when saving; a false return from the shell ends the caller with
    // nothing done.
    request.confirmOverwrite = forSaving;
    return m_shell.ChooseFile(request, path);
}

void CSaltaroQmDoc::LoadResults() {
    if (!MayReplaceResults()) {
        return;
    }
    std::string path;
    if (!ChooseResultFile(false, path)) {
        return;
    }
    // The extension is added only to a path chosen in the dialog; LoadResultsFrom uses its path as
    // given.
    ReadAndShowResults(WithResultExtension(path));
}

void CSaltaroQmDoc::LoadResultsFrom(const std::string& path) {
    if (MayReplaceResults()) {
        ReadAndShowResults(path);
    }
}

bool CSaltaroQmDoc::MayReplaceResults() {
    // The running-measurement check comes first, so no unsaved-results question is asked while
    // loading is not allowed at all.
    if (!CanReplaceResults()) {
        m_shell.ShowMessage(kLoadWhileMeasuring, IDocumentShell::Icon::kWarning);
        return false;
    }
    return resultsSaved || m_shell.AskYesNo(kLoadUnsavedQuestion);
}

void CSaltaroQmDoc::ReadAndShowResults(const std::string& path) {
    // Read into a fresh record: a file that fails half-way leaves the measurement, the view and
    // the flags exactly as they were.
    CJumpResultIo loaded;
    // The notice and log sink are carried over so that the record swapped in reports to the same
    // places as the one it replaces.
    loaded.SetFileNotice(record.GetFileNotice());
    loaded.SetLogSink(record.GetLogSink());
    if (!ReadResultFile(loaded, path)) {
        return;
    }
    JumpStatisticsSet statistics{};
    int32_t error = 0;
    // A statistics failure is shown with the read-failure text, and record stays untouched.
    if (!loaded.CalcStatistics(statistics, error)) {
        ShowError(FileMessage(kSettingsReadFailedPrefix, path, kSettingsReadFailedSuffix, error));
        return;
    }
    record.SwapRecord(loaded);
    if (m_view != nullptr) {
        // The view's statistics are set before ApplyLoadedStatistics, which reads the same values
        // for the auto-scaled ranges.
        m_view->Statistics() = statistics;
    }
    // The planned count becomes the number of jumps the file holds.
    plannedJumpCount = record.GetJumpCount();
    ApplyLoadedStatistics(statistics);
    if (m_view != nullptr) {
        m_view->Relayout(true);
    }
    // The loaded series counts as unsaved: it can be saved again and is not dropped unasked.
    resultsSaved = false;
    // The measurement the journal kept has been replaced, as the user agreed.
    journal.Remove();
}

bool CSaltaroQmDoc::ReadResultFile(CJumpResultIo& into, const std::string& path) {
    int32_t error = 0;
    if (!into.Open(path, CTextFileQm::kOpenRead, error)) {
        ShowError(FileMessage(kReadOpenFailedPrefix, path, kOpenFailedSuffix, error));
        return false;
    }
    // The header is read before the body; the file is closed on both the failure and the success
    // path.
    if (!into.ReadHeader(error) || !into.Read(error)) {
        ShowError(FileMessage(kSettingsReadFailedPrefix, path, kSettingsReadFailedSuffix, error));
        into.Close();
        return false;
    }
    into.Close();
    return true;
}

void CSaltaroQmDoc::ApplyLoadedStatistics(const JumpStatisticsSet& statistics) {
    // All kMaxGraphs slots are checked, not only graphCount; graphs with a fixed range type keep
    // their effective range.
    for (std::size_t k = 0; k < SaltaroSettings::kMaxGraphs; ++k) {
        if (settings.graphRangeTypes[k] == SaltaroSettings::kRangeAutoScale) {
            settings.effectiveUppers[k] = static_cast<float>(statistics[k].maximum);
            settings.effectiveLowers[k] = static_cast<float>(statistics[k].minimum);
        }
    }
}

void CSaltaroQmDoc::SaveResults() {
    std::string path;
    if (!ChooseResultFile(true, path)) {
        return;
    }
    path = WithResultExtension(path);
    int32_t error = 0;
    // The write goes through record itself, and an open failure leaves the saved flag and the
    // journal unchanged.
    if (!record.Open(path, CTextFileQm::kOpenWrite, error)) {
        ShowError(FileMessage(kResultWriteOpenPrefix, path, kOpenFailedSuffix, error));
        return;
    }
    // Only a complete file, flushed and closed without error, takes the place of the old one.
    if (!record.WriteHeader(error) || !record.Write(error) || !record.Close(error)) {
        ShowError(FileMessage(kResultWriteFailedPrefix, path, kResultWriteFailedSuffix, error));
        // On failure resultsSaved keeps its value and the journal stays, so the measurement is
        // still protected.
        record.Discard();
        return;
    }
    resultsSaved = true;
    journal.Remove();
}

// ---- recovery ----

void CSaltaroQmDoc::OfferRecovery() {
    std::string ignored;
    // A journal locked by another program belongs to a measurement still running there.
    if (journal.TryClaim(ignored) != CMeasurementJournal::Claim::kClaimed) {
        return;
    }
    MeasurementJournalFormat::Contents contents;
    // A journal that cannot be read at all is removed without asking.
    if (!journal.ReadExisting(contents)) {
        journal.Remove();
        return;
    }
    // A journal that is present but cannot be parsed is moved aside rather than removed, so its
    // data is not lost; an empty one goes on to the zero-jump case.
    if (!contents.Readable() && contents.status != MeasurementJournalFormat::Status::kEmpty) {
        const std::string moved = journal.MoveAside();
        ShowError(moved.empty() ? kRecoveryNotMoved + journal.Path() : kRecoveryMovedAside + moved);
        return;
    }
    if (contents.JumpCount() == 0) {
        // Nothing was measured yet: there is nothing to lose.
        journal.Adopt();
        journal.Remove();
        return;
    }
    // A torn tail is still offered for restore; the question only adds the note that the last
    // record was dropped.
    const bool torn = contents.status == MeasurementJournalFormat::Status::kTornTail;
    const std::string question =
        FormatQuestion(kRecoveryQuestion, contents.header.subjectName,
                       CMeasurementJournal::StartTimeText(contents.header), contents.JumpCount(),
                       torn ? kRecoveryTornNote : "");
    if (!m_shell.AskYesNo(question)) {
        // A no keeps the file under another name instead of removing it.
        journal.MoveAside();
        return;
    }
    // The restore comes before Adopt, so the journal is taken over only once the record holds its
    // measurement.
    RestoreMeasurement(contents);
    journal.Adopt();
}

void CSaltaroQmDoc::RestoreMeasurement(const MeasurementJournalFormat::Contents& contents) {
    const MeasurementJournalFormat::Header& header = contents.header;
    // The record's header comes from the journal, and the same header values are copied into the
    // settings below.
    CMeasurementJournal::RestoreHeader(header, record);
    // The title line shows the subject from the settings, as it did while measuring.
    settings.subjectNumber = header.subjectNumber;
    settings.subjectName = header.subjectName;
    settings.subjectWeight = header.bodyWeight;
    settings.trialNumber = header.trialNumber;
    plannedJumpCount = header.plannedJumps;
    JumpStatisticsSet unshown{};
    // With no view, the statistics go into a local set that is dropped, while the record is still
    // rebuilt.
    JumpStatisticsSet& statistics = m_view != nullptr ? m_view->Statistics() : unshown;
    // The edges go in as the intake took them, so the statistics and the auto-scaled ranges
    // widen jump by jump exactly as they did during the measurement.
    for (std::uint32_t time : contents.edges) {
        // A time that does not complete a jump leaves the count unchanged and skips the
        // recalculation; the statistics error is not checked.
        const std::uint32_t before = record.GetJumpCount();
        record.AddTime(time);
        if (record.GetJumpCount() > before) {
            int32_t error = 0;
            record.CalcStatistics(statistics, error);
            if (m_view != nullptr) {
                m_view->AutoScaleUpdate(false);
            }
        }
    }
    if (m_view != nullptr) {
        m_view->Relayout(true);
    }
    // A restored measurement is unsaved, so closing or loading asks first.
    resultsSaved = false;
}

void CSaltaroQmDoc::ShowError(const std::string& text) {
    m_shell.ShowMessage(text, IDocumentShell::Icon::kError);
}
