#include "app/shell/FrameworkProfile.h"

#include "app/shell/VisualStyle.h"

namespace {

constexpr const char* kLookKey = "ApplicationLook";
constexpr const char* kGeometryKey = "Workspace/MainFrameGeometry";
constexpr const char* kToolBarKey = "Workspace/ToolBarState";
constexpr const char* kHistoryFolderKey = "History/Folder";

const char* LastFolderKey(FileDialogRequest::Kind kind) {
    return kind == FileDialogRequest::Kind::kReport ? "FileDialogs/ReportFolder"
                                                    : "FileDialogs/ResultFileFolder";
}

}  // namespace

FrameworkProfile::FrameworkProfile()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(kProfileKey),
                 QString::fromUtf8(kApplication)) {}

int FrameworkProfile::ApplicationLook() const {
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

QString FrameworkProfile::LastFolder(FileDialogRequest::Kind kind) const {
    return m_settings.value(LastFolderKey(kind)).toString();
}

void FrameworkProfile::SetLastFolder(FileDialogRequest::Kind kind, const QString& folder) {
    m_settings.setValue(LastFolderKey(kind), folder);
    m_settings.sync();
}
