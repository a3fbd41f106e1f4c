#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "measurement/TrialHistory.h"

class CTrendChart;
class HistoryFolderReader;
class HistoryTableModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The history of the athletes: the trials of a folder of result files in a sortable table, a
// subject filter, and the trend of one metric across the chosen subject's trials. A double click
// on a row asks for that trial to be loaded into the main window.
class CHistoryDlg : public QDialog {
    Q_OBJECT

public:
    // Asks the user for a folder, starting at the given one; an empty answer means cancel.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;

    static constexpr const char* kTitle = QT_TRANSLATE_NOOP("CHistoryDlg", "履歴");
    static constexpr const char* kAllSubjects = QT_TRANSLATE_NOOP("CHistoryDlg", "全員");

    explicit CHistoryDlg(QWidget* parent = nullptr);
    ~CHistoryDlg() override;

    // Replaces the folder question (tests answer it themselves).
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    // Shows a folder and reads it in the background.
    void SetFolder(const QString& folder);
    QString Folder() const;
    // The rule the trials are scored by; a new one reads the shown folder again.
    void SetScoreRule(const TrialScoreRule& rule);
    bool IsReading() const;

    // Subject number of the filter; false for all subjects.
    bool SelectedSubject(std::int32_t& subject) const;
    void SelectSubject(std::int32_t subject);
    void SelectAllSubjects();
    void SelectMetric(std::size_t metric);

    QTableView* Table() const { return m_table; }
    CTrendChart* Chart() const { return m_chart; }
    QListWidget* FailureList() const { return m_failures; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* ChooseButton() const { return m_chooseButton; }
    const TrialHistory& History() const { return *m_history; }

signals:
    // The user chose a folder (to be remembered).
    void FolderChosen(const QString& folder);
    // A row was double-clicked: the result file to load.
    void TrialActivated(const std::string& path);
    // A read has ended and the table shows it.
    void HistoryShown();

private:
    void BuildLayout();
    void OnChooseFolder();
    void OnReadFinished(bool ok, const QString& errorText, std::shared_ptr<TrialHistory> history);
    void FillSubjects();
    void ApplyFilter();
    void UpdateChart();
    // The file name column crowds the wide table: hidden until the header's menu shows it.
    void AddFileNameColumnSwitch();
    void OnRowActivated(const QModelIndex& index);

    FolderChooser m_chooseFolder;
    std::shared_ptr<TrialHistory> m_history;
    TrialScoreRule m_scoreRule;
    HistoryFolderReader* m_reader = nullptr;
    HistoryTableModel* m_model = nullptr;
    QSortFilterProxyModel* m_filter = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_chooseButton = nullptr;
    QPushButton* m_reloadButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QComboBox* m_subjects = nullptr;
    QComboBox* m_metrics = nullptr;
    QTableView* m_table = nullptr;
    CTrendChart* m_chart = nullptr;
    QLabel* m_status = nullptr;
    QListWidget* m_failures = nullptr;
};
