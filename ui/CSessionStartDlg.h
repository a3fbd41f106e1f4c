#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QSpinBox;

// "セッションの開始": the session folder, the roster (the one in use proposed), the trials per
// athlete and optionally one group of the roster.
class CSessionStartDlg : public QDialog {
    Q_OBJECT

public:
    struct Choice {
        QString folder;
        QString rosterFile;
        int trialsPerAthlete = 2;
        QString group;  // empty: everyone
    };

    // groups: the groups of the roster in use, offered in the group list.
    CSessionStartDlg(const Choice& proposed, const QStringList& groups, QWidget* parent = nullptr);

    Choice Chosen() const;
    QLineEdit* FolderEdit() const { return m_folder; }
    QLineEdit* RosterEdit() const { return m_roster; }
    QSpinBox* TrialsBox() const { return m_trials; }
    QComboBox* GroupBox() const { return m_group; }

private:
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_roster = nullptr;
    QSpinBox* m_trials = nullptr;
    QComboBox* m_group = nullptr;
};
