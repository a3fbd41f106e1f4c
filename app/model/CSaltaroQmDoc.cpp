/*
 * Runs the document's life: at start it finds the settings folder, reads the settings file or
 * falls back to defaults, and loads every setting; at close it asks about unsaved results, settles
 * the journal and writes the settings back unless the file was kept. A result file is read into a
 * fresh CJumpResultIo and swapped into record only after both the read and the statistics succeed,
 * while saving writes through record itself and then removes the journal. At start, recovery
 * claims the journal, reads it, and either replays its edges into record or moves the file aside.
 * resultsSaved and m_dropAside are the shared state: AskToDropResults sets m_dropAside and
 * DropJournal uses it and clears it, so a drop must be asked before the journal is dropped.
 */
#include "app/model/CSaltaroQmDoc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "measurement/FormatText.h"
#include "platform/SystemErrorTexts.h"
#include "platform/UserFolders.h"
#include "platform/UserText.h"

namespace {

// Unlike the other texts, this one is not passed through UserText at its use and is shown as it
// stands.
constexpr const char* kNoSettingsFolder =
    "Error: the per-user settings folder cannot be determined (set HOME or XDG_CONFIG_HOME)";
// Each prefix and suffix pair frames a file name in FileMessage; at every use the text is looked
// up through UserText under the same "CSaltaroQmDoc" context.
constexpr const char* kSettingsReadFailedPrefix = USER_TEXT_NOOP("CSaltaroQmDoc", "ファイル\r\n(");
constexpr const char* kSettingsReadFailedSuffix =
    USER_TEXT_NOOP("CSaltaroQmDoc", ")\r\nの読込みに失敗しました。");
constexpr const char* kReadOpenFailedPrefix =
    USER_TEXT_NOOP("CSaltaroQmDoc", "読込みファイル\r\n(");
constexpr const char* kOpenFailedSuffix =
    USER_TEXT_NOOP("CSaltaroQmDoc", ")\r\nがオープンできません。");
constexpr const char* kDefaultsFailedPrefix =
    USER_TEXT_NOOP("CSaltaroQmDoc", "ｉｎｉファイル\r\n(");
constexpr const char* kDefaultsFailedSuffix =
    USER_TEXT_NOOP("CSaltaroQmDoc", ")\r\nが初期化できません。");
constexpr const char* kSettingsWriteOpenPrefix =
    USER_TEXT_NOOP("CSaltaroQmDoc", "書込みファイル\r\n(");
// Read and write failures use separate constants although their prefixes read alike, so each can
// be translated on its own.
constexpr const char* kSettingsWriteFailedPrefix = USER_TEXT_NOOP("CSaltaroQmDoc", "ファイル\r\n(");
constexpr const char* kSettingsWriteFailedSuffix =
    USER_TEXT_NOOP("CSaltaroQmDoc", ")\r\nの書込みに失敗しました。");
constexpr const char* kResultWriteOpenPrefix =
    USER_TEXT_NOOP("CSaltaroQmDoc", "書き込みファイル\r\n(");
constexpr const char* kResultWriteFailedPrefix = USER_TEXT_NOOP("CSaltaroQmDoc", "ファイル\r\n(");
constexpr const char* kResultWriteFailedSuffix =
    USER_TEXT_NOOP("CSaltaroQmDoc", ")\r\nの書き込みに失敗しました。");
constexpr const char* kCloseUnsavedQuestion =
    USER_TEXT_NOOP("CSaltaroQmDoc", "計測結果が保存されていません。終了しますか？");
constexpr const char* kLoadUnsavedQuestion =
    USER_TEXT_NOOP("CSaltaroQmDoc", "計測結果が保存されていません。上書きしますか？");
constexpr const char* kLoadWhileMeasuring = USER_TEXT_NOOP(
    "CSaltaroQmDoc", "計測中は計測結果を読み込めません。計測を停止してから読み込んでください。");
constexpr const char* kOpenDialogTitle =
    USER_TEXT_NOOP("CSaltaroQmDoc", "読込み計測結果ファイルの指定");
constexpr const char* kSaveDialogTitle = USER_TEXT_NOOP("CSaltaroQmDoc", "計測結果ファイルの指定");
constexpr const char* kResultFilter =
    USER_TEXT_NOOP("CSaltaroQmDoc", "csvファイル (*.csv)|*.csv|全てのファイル (*.*)|*.*||");
constexpr const char* kResultDefaultExtension = "csv";
// A settings file that exists but could not be read is never written over: the user's settings
// in it would be lost to the defaults this session runs on.
constexpr const char* kSettingsKeptCause = USER_TEXT_NOOP(
    "CSaltaroQmDoc",
    "\r\n設定ファイルはありますが読み込めません。ファイルはそのまま残し、今回は既定の設定で動作しま"
    "す（この設定は保存しません）。");
constexpr const char* kSettingsNotWritten = USER_TEXT_NOOP(
    "CSaltaroQmDoc",
    "\r\n起動時に設定ファイルを読み込めなかったため、ファイルはそのまま残しました。");
// A printf-style template filled by FormatText in OfferRecovery: subject name, start time, jump
// count as unsigned, then a note string. The arguments passed there must keep this order and these
// types.
constexpr const char* kRecoveryQuestion = USER_TEXT_NOOP(
    "CSaltaroQmDoc",
    "保存されていない計測結果が残っています。\r\n\r\n被験者名：%s\r\n計測開始時刻：%s\r\n"
    "跳躍回数：%u 回%s\r\n\r\n復元しますか？");
constexpr const char* kRecoveryTornNote = USER_TEXT_NOOP(
    "CSaltaroQmDoc", "\r\n（ファイルの最後の記録は途中で切れていたため、除きました。）");
constexpr const char* kRecoveryMovedAside = USER_TEXT_NOOP(
    "CSaltaroQmDoc",
    "保存されていない計測結果のファイルを読めませんでした。\r\nファイルは次の名前で残しました：\r"
    "\n");
constexpr const char* kRecoveryNotMoved = USER_TEXT_NOOP(
    "CSaltaroQmDoc",
    "保存されていない計測結果のファイルを読めませんでした。\r\nファイルはそのまま残しました：\r\n");
// A series dropped unsaved (by the user's answer, or a journal not read whole) is kept aside, and
// the question says where.
constexpr const char* kDroppedKeptNote = USER_TEXT_NOOP(
    "CSaltaroQmDoc",
    "\r\n\r\n（計測結果は次のファイルに残し、saltaro-cli recover --from で取り出せます：\r\n%s）");
// Used when the journal was read whole: the file is kept only if the user answers No.
constexpr const char* kRecoveryRefusedNote =
    USER_TEXT_NOOP("CSaltaroQmDoc",
                   "\r\n\r\n（「いいえ」のときは、次のファイルに残し、"
                   "saltaro-cli recover --from で取り出せます：\r\n%s）");
constexpr const char* kRecoveryPartNote = USER_TEXT_NOOP(
    "CSaltaroQmDoc", "\r\n（ファイルの途中の記録が壊れていたため、その記録以降は除きました。）");
// Used when the journal was not read whole: the file is kept whichever answer is given.
constexpr const char* kRecoveryKeptNote =
    USER_TEXT_NOOP("CSaltaroQmDoc",
                   "\r\n\r\n（元のファイルは、どちらの答えでも次の名前で残し、"
                   "saltaro-cli recover --from で取り出せます：\r\n%s）");

}  // namespace

// The shell is held by reference, so it must outlive the document.
CSaltaroQmDoc::CSaltaroQmDoc(IDocumentShell& shell) : m_shell(shell) {}

CSaltaroQmDoc::~CSaltaroQmDoc() = default;

// This relies on settingsFolder ending with "/". For example, "/home/u/.config/s/" gives
// "/home/u/.config/s/Saltaro.ini". An empty folder gives an empty path, which WriteSettingsFile
// reports as kErrorNoFileName.
std::string CSaltaroQmDoc::GetSettingsPath() const {
    return settingsFolder.empty() ? std::string() : settingsFolder + std::string(kSettingsFileName);
}

std::string CSaltaroQmDoc::WithResultExtension(const std::string& path) {
    // A dot in a folder's name ("run.d/anna") says nothing about the file's extension.
    const std::size_t slash = path.rfind('/');
    // Only "/" counts as a separator. For "run.d/anna" the last slash is at 5, so the name starts
    // at 6 and holds no dot, giving "run.d/anna.csv". "anna.txt" stays as it is, and "dir/"
    // becomes "dir/.csv".
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (path.find('.', nameStart) == std::string::npos) {
        return path + std::string(kResultExtension);
    }
    return path;
}

std::string CSaltaroQmDoc::FileMessage(std::string_view prefix, std::string_view fileName,
                                       std::string_view suffix, int32_t code) {
    // For example, FileMessage("A(", "x.ini", ")B", 3) gives "A(x.ini)B[3]". The code is appended
    // even when it is 0.
    return std::string(prefix) + std::string(fileName) + std::string(suffix) + "[" +
           std::to_string(code) + "]";
}

std::string CSaltaroQmDoc::WriteOpenFailedMessage(std::string_view fileName, int32_t code) {
    return FileMessage(UserText("CSaltaroQmDoc", kResultWriteOpenPrefix), fileName,
                       UserText("CSaltaroQmDoc", kOpenFailedSuffix), code);
}

std::string CSaltaroQmDoc::WriteFailedMessage(std::string_view fileName, int32_t code) {
    return FileMessage(UserText("CSaltaroQmDoc", kResultWriteFailedPrefix), fileName,
                       UserText("CSaltaroQmDoc", kResultWriteFailedSuffix), code);
}

// ---- new-document step ----

bool CSaltaroQmDoc::OnNewDocument() {
    // The title is set first, so it holds even when a later step fails.
    m_title = kTitle;
    if (!LocateSettingsFolder()) {
        return false;
    }
    // The key store is emptied before the read, so only what ReadSettingsFile reads, or its
    // defaults, is loaded.
    iniIo.Clear();
    if (!ReadSettingsFile()) {
        return false;
    }
    // A new document starts with nothing to save and no result file.
    resultsSaved = true;
    resultFilePath.clear();
    // This is reached only after the file was read or the defaults were set.
    LoadSettings();
    return true;
}

bool CSaltaroQmDoc::LocateSettingsFolder() {
    const std::string folder = UserFolders::SettingsFolder();
    if (folder.empty()) {
        m_shell.ShowMessage(kNoSettingsFolder, IDocumentShell::Icon::kWarning);
        return false;
    }
    settingsFolder = folder;
    // A folder that cannot be made shows up when the file is opened.
    int ignored = 0;
    // The result and error code are ignored; a folder that could not be made shows up as an open
    // failure in ReadSettingsFile.
    UserFolders::CreateFolderPath(settingsFolder, ignored);
    return true;
}

bool CSaltaroQmDoc::ReadSettingsFile() {
    int32_t error = 0;
    // The flag is reset on every call, so only this session's open decides whether the file is
    // kept.
    m_keepSettingsFile = false;
    if (iniIo.Open(GetSettingsPath(), CTextFileQm::kOpenRead, error)) {
        // The file is closed before any report, whether or not the read succeeded. A failed read
        // returns false and ends the start.
        const bool read = iniIo.Read(error);
        iniIo.Close();
        if (!read) {
            ShowError(FileMessage(UserText("CSaltaroQmDoc", kSettingsReadFailedPrefix),
                                  kSettingsFileShortName,
                                  UserText("CSaltaroQmDoc", kSettingsReadFailedSuffix), error));
        }
        return read;
    }
    // Only a file that is not there is a first start; one that is there but cannot be opened
    // (permission, a folder or device in its place, an I/O error) must survive this session.
    const int systemError = iniIo.GetOpenSystemError();
    std::string message =
        FileMessage(UserText("CSaltaroQmDoc", kReadOpenFailedPrefix), kSettingsFileShortName,
                    UserText("CSaltaroQmDoc", kOpenFailedSuffix), error);
    // Only an open-for-read failure with a system error other than 0 or ENOENT keeps the file. A
    // missing file takes the defaults and is written at close. The open message at 178 is shown in
    // both cases, with the cause and the kept note added only for a kept file.
    if (error == CTextFileQm::kErrorOpenForRead && systemError != 0 && systemError != ENOENT) {
        m_keepSettingsFile = true;
        message += "\r\n(" + SystemErrorTexts::Japanese(systemError) + ")" +
                   UserText("CSaltaroQmDoc", kSettingsKeptCause);
    }
    ShowError(message);
    // If the defaults cannot be set, this returns false and OnNewDocument ends the program.
    if (!iniIo.SetDefaults(error)) {
        ShowError(FileMessage(UserText("CSaltaroQmDoc", kDefaultsFailedPrefix),
                              kSettingsFileShortName,
                              UserText("CSaltaroQmDoc", kDefaultsFailedSuffix), error));
        return false;
    }
    return true;
}

void CSaltaroQmDoc::LoadSettings() {
    iniIo.LoadSettings(settings);
    // A graph whose range type is unknown keeps the auto-scale start.
    settings.effectiveUppers.fill(1.0f);
    settings.effectiveLowers.fill(-1.0f);
    for (std::size_t graph = 0; graph < settings.graphCount; ++graph) {
        settings.ApplyRangeType(graph);
    }
}

// ---- close check ----

bool CSaltaroQmDoc::SaveModified() {
    // With nothing unsaved, an aside name left from an earlier question is cleared, so DropJournal
    // removes the journal instead of moving it.
    if (resultsSaved) {
        m_dropAside.clear();
    }
    // The question fills m_dropAside. A No returns before the journal or the settings file is
    // touched.
    if (!resultsSaved && !AskToDropResults(UserText("CSaltaroQmDoc", kCloseUnsavedQuestion))) {
        return false;
    }
    // Saved, or dropped by the user's own answer: a series never saved is kept aside.
    DropJournal();
    // The settings must go into the key store before WriteSettingsFile, which writes what iniIo
    // holds.
    PutSettings();
    WriteSettingsFile();
    return true;
}

void CSaltaroQmDoc::PutSettings() {
    // Each error code the store reports while putting settings is shown as its own message through
    // ReportSetting.
    iniIo.PutSettings(settings, [this](int32_t code) { ReportSetting(code); });
}

void CSaltaroQmDoc::ReportSetting(int32_t code) {
    std::string text;
    // The message reads "[code] - text", with the text filled by CSaltaroIniIo::GetErrorText.
    CSaltaroIniIo::GetErrorText(code, text);
    ShowError("[" + std::to_string(code) + "] - " + text);
}

void CSaltaroQmDoc::WriteSettingsFile() {
    // No write is tried; the message reuses the open-for-read code to say why.
    if (m_keepSettingsFile) {
        ShowError(FileMessage(UserText("CSaltaroQmDoc", kSettingsWriteFailedPrefix),
                              kSettingsFileShortName,
                              UserText("CSaltaroQmDoc", kSettingsWriteFailedSuffix),
                              CTextFileQm::kErrorOpenForRead) +
                  UserText("CSaltaroQmDoc", kSettingsNotWritten));
        return;
    }
    // The file is written beside itself and renamed over the old one only when complete, so a
    // failed write keeps the settings it had.
    const std::string path = GetSettingsPath();
    int32_t error = 0;
    if (path.empty() || !iniIo.Open(path, CTextFileQm::kOpenWrite, error)) {
        ShowError(FileMessage(UserText("CSaltaroQmDoc", kSettingsWriteOpenPrefix),
                              kSettingsFileShortName, UserText("CSaltaroQmDoc", kOpenFailedSuffix),
                              path.empty() ? CTextFileQm::kErrorNoFileName : error));
        return;
    }
    // A failure to close counts as a write failure. Close is skipped when Write fails, and Discard
    // runs on both paths.
    const bool written = iniIo.Write(error) && iniIo.Close(error);
    iniIo.Discard();
    if (!written) {
        ShowError(FileMessage(UserText("CSaltaroQmDoc", kSettingsWriteFailedPrefix),
                              kSettingsFileShortName,
                              UserText("CSaltaroQmDoc", kSettingsWriteFailedSuffix), error));
    }
}

// ---- result files ----

bool CSaltaroQmDoc::ChooseResultFile(bool forSaving, std::string& path) {
    FileDialogRequest request;
    // The same request serves both directions: only saving asks before overwriting, and both
    // default to the "csv" extension.
    request.mode = forSaving ? FileDialogRequest::Mode::kSave : FileDialogRequest::Mode::kOpen;
    request.title = forSaving ? UserText("CSaltaroQmDoc", kSaveDialogTitle)
                              : UserText("CSaltaroQmDoc", kOpenDialogTitle);
    request.filter = UserText("CSaltaroQmDoc", kResultFilter);
    request.defaultExtension = kResultDefaultExtension;
    request.kind = FileDialogRequest::Kind::kResultFile;
    request.hideReadOnly = true;
    request.confirmOverwrite = forSaving;
    // On false, callers do nothing further with path.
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
    // Only a path from the dialog gets the ".csv" added; LoadResultsFrom uses its path exactly as
    // given.
    ReadAndShowResults(WithResultExtension(path));
}

void CSaltaroQmDoc::LoadResultsFrom(const std::string& path) {
    if (MayReplaceResults()) {
        ReadAndShowResults(path);
    }
}

bool CSaltaroQmDoc::MayReplaceResults() {
    if (!CanReplaceResults()) {
        m_shell.ShowMessage(UserText("CSaltaroQmDoc", kLoadWhileMeasuring),
                            IDocumentShell::Icon::kWarning);
        return false;
    }
    // Saved results are replaced without asking.
    return resultsSaved || AskToDropResults(UserText("CSaltaroQmDoc", kLoadUnsavedQuestion));
}

bool CSaltaroQmDoc::AskToDropResults(const std::string& question) {
    // An aside name is taken only when the journal owns its file and the record has at least one
    // jump. Otherwise it stays empty and the question is asked unchanged.
    m_dropAside = journal.OwnsFile() && record.GetJumpCount() > 0 ? journal.AsideName() : "";
    const bool agreed = m_shell.AskYesNo(
        m_dropAside.empty() ? std::string(question)
                            : question + FormatText(UserText("CSaltaroQmDoc", kDroppedKeptNote),
                                                    m_dropAside.c_str()));
    // On a No nothing is dropped, so no aside name is kept.
    if (!agreed) {
        m_dropAside.clear();
    }
    return agreed;
}

void CSaltaroQmDoc::DropJournal() {
    // With no agreed aside name, or once the journal no longer owns its file, the journal is
    // removed. Otherwise it is moved to the name the question showed. Either way the name is then
    // cleared.
    if (m_dropAside.empty() || !journal.OwnsFile()) {
        journal.Remove();
    } else {
        journal.MoveAside(m_dropAside);
    }
    m_dropAside.clear();
}

void CSaltaroQmDoc::ReadAndShowResults(const std::string& path) {
    // Read into a fresh record: a file that fails half-way leaves the measurement, the view and
    // the flags exactly as they were.
    CJumpResultIo loaded;
    // The loaded record takes the current record's notice and log sink, so it reports in the same
    // way.
    loaded.SetFileNotice(record.GetFileNotice());
    loaded.SetLogSink(record.GetLogSink());
    // On failure the error has already been shown and record is untouched.
    if (!ReadResultFile(loaded, path)) {
        return;
    }
    JumpStatisticsSet statistics{};
    int32_t error = 0;
    if (!loaded.CalcStatistics(statistics, error)) {
        ShowError(FileMessage(UserText("CSaltaroQmDoc", kSettingsReadFailedPrefix), path,
                              UserText("CSaltaroQmDoc", kSettingsReadFailedSuffix), error));
        return;
    }
    // After the swap, record holds the loaded series. The statistics and auto-scaled ranges are
    // applied before Relayout, so the view lays out with the new ranges.
    record.SwapRecord(loaded);
    this->statistics = statistics;
    // The planned count becomes the number of jumps in the file.
    plannedJumpCount = record.GetJumpCount();
    ApplyLoadedStatistics(statistics);
    if (m_view != nullptr) {
        m_view->Relayout(true);
    }
    // The loaded series counts as unsaved: it can be saved again and is not dropped unasked.
    resultsSaved = false;
    resultFilePath = path;
    // The measurement the journal kept has been replaced, as the user agreed.
    DropJournal();
    // Shown over the loaded trial: values that are not the file's are never shown unannounced.
    const std::string notice = record.WrittenMismatchNotice();
    // The notice comes from the swapped-in record, so it describes the file just loaded, named by
    // its path.
    if (!notice.empty()) {
        m_shell.ShowMessage(
            UserText("CSaltaroQmDoc", kReadOpenFailedPrefix) + path + ")\r\n" + notice,
            IDocumentShell::Icon::kWarning);
    }
}

bool CSaltaroQmDoc::ReadResultFile(CJumpResultIo& into, const std::string& path) {
    int32_t error = 0;
    // An open failure reports and returns with nothing to close.
    if (!into.Open(path, CTextFileQm::kOpenRead, error)) {
        ShowError(FileMessage(UserText("CSaltaroQmDoc", kReadOpenFailedPrefix), path,
                              UserText("CSaltaroQmDoc", kOpenFailedSuffix), error));
        return false;
    }
    // The header is read before the rows; when the header fails, Read is not tried. The file is
    // closed on both paths.
    if (!into.ReadHeader(error) || !into.Read(error)) {
        ShowError(FileMessage(UserText("CSaltaroQmDoc", kSettingsReadFailedPrefix), path,
                              UserText("CSaltaroQmDoc", kSettingsReadFailedSuffix), error));
        into.Close();
        return false;
    }
    into.Close();
    return true;
}

void CSaltaroQmDoc::FollowRecordInJumpList() {
    const uint32_t jumps = record.GetJumpCount();
    std::vector<MeasuredRow>& rows = sorter.rows;
    // When the record was replaced by a shorter one, the list is rebuilt from jump 1. For example,
    // 5 rows and 3 jumps clears the list and adds jumps 1 to 3; 2 rows and 4 jumps only appends
    // jumps 3 and 4.
    if (rows.size() > jumps) {
        sorter.Clear();
    }
    JumpMetrics metrics;
    int32_t error = 0;
    for (auto jump = static_cast<uint32_t>(rows.size()) + 1; jump <= jumps; ++jump) {
        // A jump whose metrics fail stops the loop; rows up to the previous jump stay, and the
        // next call resumes from there.
        if (!record.GetJumpMetrics(jump, metrics, error)) {
            return;
        }
        rows.push_back(MeasuredRow::FromMetrics(jump, metrics));
    }
}

void CSaltaroQmDoc::ApplyLoadedStatistics(const JumpStatisticsSet& statistics) {
    // This runs over all kMaxGraphs slots, not just graphCount. Only auto-scale graphs take the
    // loaded minimum and maximum; the others keep the ranges set by LoadSettings.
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
    SaveResultsTo(WithResultExtension(path));
}

bool CSaltaroQmDoc::SaveResultsTo(const std::string& path) {
    int32_t error = 0;
    // On an open failure resultsSaved and the journal stay as they were.
    if (!record.Open(path, CTextFileQm::kOpenWrite, error)) {
        ShowError(WriteOpenFailedMessage(path, error));
        return false;
    }
    // Only a complete file, flushed and closed without error, takes the place of the old one.
    if (!record.WriteHeader(error) || !record.Write(error) || !record.Close(error)) {
        ShowError(WriteFailedMessage(path, error));
        record.Discard();
        return false;
    }
    // Only after a complete save is the series marked saved and its journal removed.
    resultsSaved = true;
    resultFilePath = path;
    journal.Remove();
    return true;
}

// ---- recovery ----

void CSaltaroQmDoc::OfferRecovery() {
    // The claim's detail text is not used.
    std::string ignored;
    // A journal locked by another program belongs to a measurement still running there.
    if (journal.TryClaim(ignored) != CMeasurementJournal::Claim::kClaimed) {
        return;
    }
    MeasurementJournalFormat::Contents contents;
    // When ReadExisting returns false, the journal is removed without a question.
    if (!journal.ReadExisting(contents)) {
        journal.Remove();
        return;
    }
    // A journal that is not readable and not empty is moved aside. An empty name from MoveAside
    // means the move failed, and the message then names the original path.
    if (!contents.Readable() && contents.status != MeasurementJournalFormat::Status::kEmpty) {
        const std::string moved = journal.MoveAside();
        ShowError(moved.empty() ? UserText("CSaltaroQmDoc", kRecoveryNotMoved) + journal.Path()
                                : UserText("CSaltaroQmDoc", kRecoveryMovedAside) + moved);
        return;
    }
    // An empty journal reaches this point too, with a jump count of 0.
    if (contents.JumpCount() == 0) {
        // Nothing was measured yet: there is nothing to lose.
        journal.Adopt();
        journal.Remove();
        return;
    }
    // A journal not read whole is never deleted: whatever the answer, the file is kept aside.
    const bool whole = contents.status == MeasurementJournalFormat::Status::kComplete;
    const bool torn = contents.status == MeasurementJournalFormat::Status::kTornTail;
    const std::string aside = journal.AsideName();
    // A torn tail gets the torn note and a complete journal no note; any other readable status
    // gets the note that later records were dropped.
    const std::string note = torn    ? UserText("CSaltaroQmDoc", kRecoveryTornNote)
                             : whole ? std::string()
                                     : UserText("CSaltaroQmDoc", kRecoveryPartNote);
    // The arguments follow the template's order: name, start time, jump count, note. The note
    // about where the file is kept is appended after it.
    const std::string question =
        FormatText(UserText("CSaltaroQmDoc", kRecoveryQuestion),
                   contents.header.subjectName.c_str(),
                   CMeasurementJournal::StartTimeText(contents.header).c_str(),
                   contents.JumpCount(), note.c_str()) +
        FormatText(whole ? UserText("CSaltaroQmDoc", kRecoveryRefusedNote)
                         : UserText("CSaltaroQmDoc", kRecoveryKeptNote),
                   aside.c_str());
    // On No the journal is always moved aside, never removed.
    if (!m_shell.AskYesNo(question)) {
        journal.MoveAside(aside);
        return;
    }
    RestoreMeasurement(contents);
    // Only a journal read whole is adopted for the restored measurement; one not read whole is
    // still moved aside after the restore.
    if (whole) {
        journal.Adopt();
    } else {
        journal.MoveAside(aside);
    }
}

void CSaltaroQmDoc::RestoreMeasurement(const MeasurementJournalFormat::Contents& contents) {
    const MeasurementJournalFormat::Header& header = contents.header;
    // The header goes into record before any edge is replayed.
    CMeasurementJournal::RestoreHeader(header, record);
    // The title line shows the subject from the settings, as it did while measuring.
    settings.subjectNumber = header.subjectNumber;
    settings.subjectName = header.subjectName;
    settings.subjectWeight = header.bodyWeight;
    settings.trialNumber = header.trialNumber;
    plannedJumpCount = header.plannedJumps;
    // The edges go in as the intake took them, so the statistics and the auto-scaled ranges
    // widen jump by jump exactly as they did during the measurement.
    for (std::uint32_t time : contents.edges) {
        // Statistics and auto-scaling are redone only when an edge completed a jump. Any error
        // from CalcStatistics is ignored.
        const std::uint32_t before = record.GetJumpCount();
        record.AddTime(time);
        if (record.GetJumpCount() > before) {
            int32_t error = 0;
            record.CalcStatistics(this->statistics, error);
            if (m_view != nullptr) {
                m_view->AutoScaleUpdate(false);
            }
        }
    }
    if (m_view != nullptr) {
        m_view->Relayout(true);
    }
    // A restored measurement counts as unsaved, so closing or loading asks before it is dropped.
    resultsSaved = false;
}

void CSaltaroQmDoc::ShowError(const std::string& text) {
    // Every error goes through the shell with the error icon; warnings call ShowMessage directly.
    m_shell.ShowMessage(text, IDocumentShell::Icon::kError);
}
