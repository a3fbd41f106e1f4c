#pragma once

#include <QDialog>

#include "measurement/TrialScoreRule.h"

class QDoubleSpinBox;
class QSpinBox;

// Edits the rule trials are scored by: jumps left out at the start, the minimum contact and
// flight times of a jump that counts, and k of the mean of the best k.
class CScoreRuleDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kTitle = QT_TRANSLATE_NOOP("CScoreRuleDlg", "採点ルール");

    explicit CScoreRuleDlg(const TrialScoreRule& rule, QWidget* parent = nullptr);

    TrialScoreRule Rule() const;

    // Shows the dialog; true and the new rule when the user confirmed it.
    static bool Edit(QWidget* parent, TrialScoreRule& rule);

    QSpinBox* SkippedJumpsBox() const { return m_skipped; }
    QDoubleSpinBox* MinimumContactBox() const { return m_minimumContact; }
    QDoubleSpinBox* MinimumFlightBox() const { return m_minimumFlight; }
    QSpinBox* BestCountBox() const { return m_bestCount; }

private:
    QSpinBox* m_skipped = nullptr;
    QDoubleSpinBox* m_minimumContact = nullptr;
    QDoubleSpinBox* m_minimumFlight = nullptr;
    QSpinBox* m_bestCount = nullptr;
};
