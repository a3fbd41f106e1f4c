/*
 * Keeps a team session's queue of athletes and their trials, rebuilt by Open from the trial files
 * already in the session folder and advanced as each new trial file is recorded. m_current and
 * m_currentTrial name the athlete and trial due next. A current index equal to the entry count
 * means the session is finished. Open, RecordSavedTrial, RedoLastTrial, SkipAthlete and GoBack all
 * move that position through MakeCurrent or set it directly. RecordSavedTrial and RedoLastTrial
 * finish by rewriting session.csv from SummaryText through ReplacingFileWriter. Trial file names
 * come from TrialFileName and NewTrialPath and are recognised again by IsTrialFileName.
 */
#include "app/model/TeamSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string_view>

#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/TrialHistory.h"
#include "platform/FolderSync.h"
#include "platform/ReplacingFileWriter.h"
#include "platform/UserText.h"

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool Exists(const std::string& path) {
    struct stat status {};
    // lstat rather than stat, so a dangling symbolic link still counts as taken.
    return ::lstat(path.c_str(), &status) == 0;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Characters refused by Windows, macOS or Linux file systems, and control characters.
bool IsForbidden(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

std::string SafeName(const std::string& name, std::size_t maxBytes) {
    std::string safe;
    for (const char c : name) {
        safe += IsForbidden(static_cast<unsigned char>(c)) ? '_' : c;
    }
    if (safe.size() > maxBytes) {
        std::size_t cut = maxBytes;
        // Backs up over UTF-8 continuation bytes so that no character is split. For example, with
        // maxBytes 120 and a three-byte character at bytes 119 to 121, safe[120] is a continuation
        // byte, so the cut moves to 119 and the name keeps 119 bytes.
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        safe.resize(cut);
    }
    return safe;
}

// A name or group a spreadsheet would run as a formula gets the usual leading apostrophe.
std::string CsvField(const std::string& cell) {
    const bool formulaLike =
        !cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos;
    // The apostrophe is added before quoting is decided. For example, =A"1 becomes '=A"1 and is
    // then written as "'=A""1", with the inner quote doubled.
    const std::string text = formulaLike ? "'" + cell : cell;
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

int RjDecimals() {
    return MetricCatalogue::Info(MetricCatalogue::kRjIndex).jumpLine.decimals;
}

}  // namespace

bool TeamSession::Open(const std::string& folder, const Roster& roster, int trialsPerAthlete,
                       const std::string& group, std::string& message) {
    if (trialsPerAthlete < 1 || trialsPerAthlete > kMaxTrialsPerAthlete) {
        message = FormatText(UserText("TeamSession", "選手ごとの試技数は 1 から %d までです。"),
                             kMaxTrialsPerAthlete);
        return false;
    }
    // The group is chosen before any state changes, so a bad trial count or an empty group leaves
    // the session as it was.
    const Roster members = roster.OfGroup(group);
    if (members.Empty()) {
        message =
            group.empty()
                ? UserText("TeamSession", "名簿に選手がいません。")
                : FormatText(UserText("TeamSession", "名簿にグループ「%s」の選手がいません。"),
                             group.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error from create_directories is not checked on its own because a folder that already
    // exists is fine; only the is_directory result decides.
    if (!std::filesystem::is_directory(folder)) {
        message = FormatText(
            UserText("TeamSession", "セッションのフォルダ\r\n(%s)\r\nを作れません。（%s）"),
            folder.c_str(), error ? error.message().c_str() : std::strerror(ENOTDIR));
        return false;
    }
    // Trial file names are appended to m_folder directly, so it must end with a slash.
    m_folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    m_group = group;
    m_trialsPerAthlete = trialsPerAthlete;
    m_entries.clear();
    for (const Roster::Athlete& athlete : members.Athletes()) {
        m_entries.push_back(Entry{athlete, {}});
    }
    m_lastSaved.reset();
    std::vector<std::string> paths;
    if (!TrialHistory::ListResultFiles(m_folder, paths, message)) {
        return false;
    }
    TrialHistory history;
    for (const std::string& path : paths) {
        // Only names in TrialFileName's pattern count, so session.csv and renamed .redone files
        // are never read back as trials.
        if (IsTrialFileName(FileNameOf(path))) {
            history.AddFile(path);
        }
    }
    history.Sort();
    // In start-time order, so the trial taken last is the one a redo takes back.
    for (const TrialSummary& summary : history.Trials()) {
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.athlete.number == summary.subjectNumber;
        });
        // Matching is by subject number, so a trial counts for whichever roster athlete has its
        // number now, whatever name the file holds.
        if (entry == m_entries.end()) {
            continue;  // another group's trial in the same folder
        }
        entry->trials.push_back(
            Trial{summary.trialNumber, summary.fileName, summary.best[MetricCatalogue::kRjIndex]});
        // Overwritten on each trial, so it ends on the last trial in start-time order, which is
        // the one a redo will take back.
        m_lastSaved.emplace(static_cast<std::size_t>(entry - m_entries.begin()),
                            summary.trialNumber);
    }
    for (Entry& entry : m_entries) {
        // The stable sort keeps start-time order among files that share a trial number, such as
        // copies suffixed -2.
        std::stable_sort(
            entry.trials.begin(), entry.trials.end(),
            [](const Trial& a, const Trial& b) { return a.trialNumber < b.trialNumber; });
    }
    MakeCurrent(NextWithTrialsLeft(0));
    return true;
}

const Roster::Athlete* TeamSession::CurrentAthlete() const {
    return IsFinished() ? nullptr : &m_entries[m_current].athlete;
}

std::size_t TeamSession::NextWithTrialsLeft(std::size_t from) const {
    for (std::size_t index = from; index < m_entries.size(); ++index) {
        // An athlete has trials left while fewer files are recorded than the trials per athlete;
        // extra trials from earlier sessions count toward the number too.
        if (m_entries[index].trials.size() < static_cast<std::size_t>(m_trialsPerAthlete)) {
            return index;
        }
    }
    // The entry count here means no athlete is left, which IsFinished reads as finished.
    return m_entries.size();
}

void TeamSession::MakeCurrent(std::size_t index) {
    // The min clamps any larger index to the finished position. When finished, m_currentTrial
    // keeps its last value.
    m_current = std::min(index, m_entries.size());
    if (!IsFinished()) {
        const std::vector<Trial>& trials = m_entries[m_current].trials;
        // The next trial follows the highest recorded number rather than the count. For example,
        // trials 1 and 3 on file make trial 4 next.
        m_currentTrial = trials.empty() ? 1 : trials.back().trialNumber + 1;
    }
}

void TeamSession::MoveOn() {
    const bool trialsLeft =
        m_entries[m_current].trials.size() < static_cast<std::size_t>(m_trialsPerAthlete);
    // The search starts after the current athlete and does not wrap, so athletes skipped earlier
    // with trials left are not revisited.
    MakeCurrent(trialsLeft ? m_current : NextWithTrialsLeft(m_current + 1));
}

std::string TeamSession::TrialFileName(int32_t number, const std::string& name, int32_t trial,
                                       const CJumpResultIo::StartTime& start) {
    char stamp[32];
    // Only the last two digits of the year are kept, and every field is zero-padded to two digits.
    std::snprintf(stamp, sizeof stamp, "%02u%02u%02u-%02u%02u%02u", unsigned{start.year} % 100,
                  unsigned{start.month}, unsigned{start.day}, unsigned{start.hour},
                  unsigned{start.minute}, unsigned{start.second});
    std::string safeName = SafeName(name, kMaxNameBytes);
    // Windows drops a name's trailing dots and blanks; here they would stand before "_".
    while (!safeName.empty() && (safeName.back() == '.' || safeName.back() == ' ')) {
        safeName.back() = '_';
    }
    // For example, number 12, name A/B and trial 3 give 12_A_B_試技3_ followed by the stamp and
    // .csv.
    return std::to_string(number) + "_" + safeName + "_試技" + std::to_string(trial) + "_" + stamp +
           ".csv";
}

bool TeamSession::IsTrialFileName(const std::string& fileName) {
    // The optional -N group accepts the copy suffix that NewTrialPath adds when a name is already
    // taken.
    static const std::regex pattern("^[0-9]+_.*_試技[0-9]+_[0-9]{6}-[0-9]{6}(-[0-9]+)?\\.csv$");
    return std::regex_match(fileName, pattern);
}

std::string TeamSession::NewTrialPath(const CJumpResultIo::StartTime& start) const {
    const Roster::Athlete* athlete = CurrentAthlete();
    if (athlete == nullptr) {
        return {};
    }
    const std::string name = TrialFileName(athlete->number, athlete->name, m_currentTrial, start);
    std::string path = m_folder + name;
    // Drops the four bytes of .csv so that copies become the name with -2, -3 and so on before
    // .csv.
    const std::string stem = path.substr(0, path.size() - 4);
    for (int copy = 2; Exists(path); ++copy) {
        path = stem + "-" + std::to_string(copy) + ".csv";
    }
    return path;
}

bool TeamSession::RecordSavedTrial(const std::string& path, std::string& message) {
    if (IsFinished()) {
        // With nothing current there is no trial to record, so the file is left uncounted and true
        // is returned.
        return true;
    }
    TrialHistory readBack;
    readBack.AddFile(path);
    // A file that cannot be read back is still counted, with 0 as its best RJ index.
    const double best =
        readBack.Trials().empty() ? 0.0 : readBack.Trials()[0].best[MetricCatalogue::kRjIndex];
    std::vector<Trial>& trials = m_entries[m_current].trials;
    trials.push_back(Trial{m_currentTrial, FileNameOf(path), best});
    // After a redo, m_currentTrial can be lower than trials already recorded, so the new trial
    // must be sorted into its place.
    std::stable_sort(trials.begin(), trials.end(),
                     [](const Trial& a, const Trial& b) { return a.trialNumber < b.trialNumber; });
    m_lastSaved.emplace(m_current, m_currentTrial);
    MoveOn();
    return WriteSummary(message);
}

bool TeamSession::RedoLastTrial(std::string& message) {
    if (!m_lastSaved) {
        return false;
    }
    // Plain copies: clang 14 cannot capture a structured binding.
    const std::size_t index = m_lastSaved->first;
    const std::int32_t trialNumber = m_lastSaved->second;
    std::vector<Trial>& trials = m_entries[index].trials;
    const auto trial = std::find_if(trials.begin(), trials.end(),
                                    [&](const Trial& t) { return t.trialNumber == trialNumber; });
    if (trial == trials.end()) {
        m_lastSaved.reset();
        return false;
    }
    const std::string from = m_folder + trial->fileName;
    std::string to = from + kRedoneSuffix;
    for (int copy = 2; Exists(to); ++copy) {
        to = from + kRedoneSuffix + "-" + std::to_string(copy);
    }
    // On a failed rename nothing in memory has changed yet, so the trial stays recorded and the
    // redo can be tried again.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        message = FormatText(
            UserText("TeamSession", "ファイル\r\n(%s)\r\nの名前を変えられません。（%s）"),
            from.c_str(), std::strerror(errno));
        return false;
    }
    FolderSync::Sync(m_folder);
    trials.erase(trial);
    // Only one step can be taken back, because nothing records the trial saved before this one.
    m_lastSaved.reset();
    // Set directly rather than through MakeCurrent, so the redone trial number comes again instead
    // of the one after the athlete's last.
    m_current = index;
    m_currentTrial = trialNumber;
    return WriteSummary(message);
}

void TeamSession::SkipAthlete() {
    if (!IsFinished()) {
        MakeCurrent(NextWithTrialsLeft(m_current + 1));
    }
}

void TeamSession::GoBack() {
    if (CanGoBack()) {
        // CanGoBack guarantees m_current is above zero; the min turns the finished position into
        // the last athlete.
        MakeCurrent(std::min(m_current, m_entries.size()) - 1);
    }
}

std::optional<std::pair<double, const TeamSession::Entry*>> TeamSession::SessionBest() const {
    std::optional<std::pair<double, const Entry*>> best;
    for (const Entry& entry : m_entries) {
        for (const Trial& trial : entry.trials) {
            // The strict comparison keeps the first of equal bests, that is, the earlier athlete
            // in queue order.
            if (!best || trial.bestRjIndex > best->first) {
                best.emplace(trial.bestRjIndex, &entry);
            }
        }
    }
    return best;
}

std::string TeamSession::SummaryText() const {
    int32_t columns = m_trialsPerAthlete;
    for (const Entry& entry : m_entries) {
        for (const Trial& trial : entry.trials) {
            // The columns widen to the highest trial number on file, so trials beyond the current
            // trials per athlete still get a column.
            columns = std::max(columns, trial.trialNumber);
        }
    }
    std::string text(kBom);
    text += "番号,氏名,体重(kg),グループ,試技数";
    for (int32_t k = 1; k <= columns; ++k) {
        text += ",試技" + std::to_string(k) + " RJ指数";
    }
    text += ",最高RJ指数\r\n";
    const int decimals = RjDecimals();
    for (const Entry& entry : m_entries) {
        const Roster::Athlete& a = entry.athlete;
        text += std::to_string(a.number) + "," + CsvField(a.name) + "," + Fixed(a.weight, 2) + "," +
                CsvField(a.group) + "," + std::to_string(entry.trials.size());
        std::optional<double> best;
        for (int32_t k = 1; k <= columns; ++k) {
            text += ",";
            for (const Trial& trial : entry.trials) {
                if (trial.trialNumber == k) {
                    text += Fixed(trial.bestRjIndex, decimals);
                    // value_or seeds the athlete's best with the first trial found, so a negative
                    // index is not lost to a zero start.
                    best = std::max(best.value_or(trial.bestRjIndex), trial.bestRjIndex);
                    break;
                }
            }
        }
        // An athlete without trials gets an empty best cell rather than zero.
        text += "," + (best ? Fixed(*best, decimals) : std::string()) + "\r\n";
    }
    if (const auto best = SessionBest()) {
        text += "セッション最高," + CsvField(best->second->athlete.name) + ",,,";
        // The three commas after the name and these columns + 1 commas place the session best
        // under the 最高RJ指数 header. For example, with 2 columns the line has 8 fields, like the
        // header.
        text += std::string(static_cast<std::size_t>(columns) + 1, ',');
        text += Fixed(best->first, decimals) + "\r\n";
    }
    return text;
}

bool TeamSession::WriteSummary(std::string& message) const {
    const std::string path = m_folder + kSummaryFileName;
    const ReplacingFileWriter::Result result = ReplacingFileWriter::Write(path, SummaryText());
    // The trial stays recorded even when this fails; only the message tells the caller.
    if (!result.Written()) {
        message = FormatText(
            UserText("TeamSession", "ファイル\r\n(%s)\r\nの書き込みに失敗しました。（%s）"),
            path.c_str(), std::strerror(result.systemError));
        return false;
    }
    return true;
}
