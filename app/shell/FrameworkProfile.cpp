/*
 * Keeps the framework's per-user values in one QSettings object in native format and user scope,
 * under kProfileKey and kApplication. Each value has a fixed key, and most setters sync at once so
 * the value reaches the file without waiting for the object's end. Readers give an empty value
 * when a key is absent. The score rule is read field by field, so each stored number must be in
 * range before it replaces its default.
 */
#include "app/shell/FrameworkProfile.h"

#include <cmath>

#include "app/shell/VisualStyle.h"

namespace {

// The slashes in these keys group them into sections of the QSettings file.
constexpr const char* kLookKey = "ApplicationLook";
constexpr const char* kGeometryKey = "Workspace/MainFrameGeometry";
constexpr const char* kToolBarKey = "Workspace/ToolBarState";
constexpr const char* kHistoryFolderKey = "History/Folder";
constexpr const char* kSkippedJumpsKey = "Score/SkippedJumps";
constexpr const char* kMinimumContactKey = "Score/MinimumContact";
constexpr const char* kMinimumFlightKey = "Score/MinimumFlight";
constexpr const char* kBestCountKey = "Score/BestCount";

// A number the profile holds for key, or fallback when it holds none or another kind of text.
double Number(const QSettings& settings, const char* key, double fallback) {
    // ok is false for a missing key or non-numeric text, so "abc" gives the fallback.
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok ? value : fallback;
}

constexpr const char* kRosterFileKey = "Session/Roster";
constexpr const char* kSessionFolderKey = "Session/Folder";
constexpr const char* kLanguageKey = "Interface/Language";

// Report dialogs have their own folder; every other kind of dialog shares the result-file folder.
const char* LastFolderKey(FileDialogRequest::Kind kind) {
    return kind == FileDialogRequest::Kind::kReport ? "FileDialogs/ReportFolder"
                                                    : "FileDialogs/ResultFileFolder";
}

}  // namespace

FrameworkProfile::FrameworkProfile()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(kProfileKey),
                 QString::fromUtf8(kApplication)) {}

int FrameworkProfile::ApplicationLook() const {
    // A missing key gives the default look; non-numeric text converts to 0.
    return m_settings.value(kLookKey, VisualStyle::kDefaultLook).toInt();
}

void FrameworkProfile::SetApplicationLook(int look) {
    m_settings.setValue(kLookKey, look);
}

QByteArray FrameworkProfile::WindowGeometry() const {
    return m_settings.value(kGeometryKey).toByteArray();
}

QByteArray FrameworkProfile::ToolBarState() const {
    return m_settings.value(kToolBarKey).toByteArray();
}

// Geometry and toolbar state are written together and synced.
void FrameworkProfile::SaveWindow(const QByteArray& geometry, const QByteArray& toolBarState) {
    m_settings.setValue(kGeometryKey, geometry);
    m_settings.setValue(kToolBarKey, toolBarState);
    m_settings.sync();
}

QString FrameworkProfile::HistoryFolder() const {
    return m_settings.value(kHistoryFolderKey).toString();
}

void FrameworkProfile::SetHistoryFolder(const QString& folder) {
    m_settings.setValue(kHistoryFolderKey, folder);
    m_settings.sync();
}

// Each value on its own: one edited by hand out of range does not undo the others.
TrialScoreRule FrameworkProfile::ScoreRule() const {
    // The rule starts from TrialScoreRule's defaults, and each lambda overwrites one field only
    // when its stored value passes.
    TrialScoreRule rule;
    const auto count = [this](const char* key, double lowest, double highest, std::uint32_t& to) {
        // The fallback -1 is below every lowest bound used (0 or 1), so a missing value keeps the
        // default.
        const double value = Number(m_settings, key, -1.0);
        // Counts must be whole numbers: "2.5" is rejected, while "3" is taken if it is at most
        // highest.
        if (value >= lowest && value <= highest && value == std::floor(value)) {
            to = static_cast<std::uint32_t>(value);
        }
    };
    const auto seconds = [this](const char* key, double& to) {
        const double value = Number(m_settings, key, -1.0);
        // Seconds may be fractional, anywhere from 0 through kLongestMinimum.
        if (value >= 0.0 && value <= TrialScoreRule::kLongestMinimum) {
            to = value;
        }
    };
    count(kSkippedJumpsKey, 0, TrialScoreRule::kMostSkippedJumps, rule.skippedJumps);
    seconds(kMinimumContactKey, rule.minimumContact);
    seconds(kMinimumFlightKey, rule.minimumFlight);
    // The best count is at least 1, since zero best trials is not accepted.
    count(kBestCountKey, 1, TrialScoreRule::kMostBestCount, rule.bestCount);
    return rule;
}

void FrameworkProfile::SetScoreRule(const TrialScoreRule& rule) {
    // All four values are written as given; the range checks happen only when they are read back.
    m_settings.setValue(kSkippedJumpsKey, rule.skippedJumps);
    m_settings.setValue(kMinimumContactKey, rule.minimumContact);
    m_settings.setValue(kMinimumFlightKey, rule.minimumFlight);
    m_settings.setValue(kBestCountKey, rule.bestCount);
    m_settings.sync();
}

QString FrameworkProfile::RosterFile() const {
    return m_settings.value(kRosterFileKey).toString();
}

void FrameworkProfile::SetRosterFile(const QString& path) {
    m_settings.setValue(kRosterFileKey, path);
    m_settings.sync();
}

QString FrameworkProfile::SessionFolder() const {
    return m_settings.value(kSessionFolderKey).toString();
}

void FrameworkProfile::SetSessionFolder(const QString& folder) {
    m_settings.setValue(kSessionFolderKey, folder);
    m_settings.sync();
}

QString FrameworkProfile::LastFolder(FileDialogRequest::Kind kind) const {
    return m_settings.value(LastFolderKey(kind)).toString();
}

void FrameworkProfile::SetLastFolder(FileDialogRequest::Kind kind, const QString& folder) {
    m_settings.setValue(LastFolderKey(kind), folder);
    m_settings.sync();
}

std::optional<InterfaceLanguage> FrameworkProfile::Language() const {
    // The language is stored by its Name and read back through FromName, so the two must stay in
    // agreement.
    return InterfaceLanguageChoice::FromName(
        m_settings.value(kLanguageKey).toString().toStdString());
}

void FrameworkProfile::SetLanguage(InterfaceLanguage language) {
    m_settings.setValue(kLanguageKey, InterfaceLanguageChoice::Name(language));
    m_settings.sync();
}
