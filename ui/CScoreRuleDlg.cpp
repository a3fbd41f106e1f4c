/*
 * Builds a form of four spin boxes filled from a scoring rule and reads them back into a new rule.
 * Edit runs the dialog modally and writes the caller's rule only when OK is pressed, leaving it
 * untouched on cancel or close.
 */
#include "ui/CScoreRuleDlg.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Times are edited in seconds with three decimals and a step of 10 ms, from 0 up to
// kLongestMinimum; a value outside that range is clamped by the spin box.
QDoubleSpinBox* SecondsBox(double value, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(3);
    box->setRange(0.0, TrialScoreRule::kLongestMinimum);
    box->setSingleStep(0.010);
    box->setSuffix(CScoreRuleDlg::tr(" 秒"));
    box->setValue(value);
    return box;
}

// The unsigned rule value is shown as an int; the box clamps it into lowest..highest.
QSpinBox* CountBox(int lowest, int highest, std::uint32_t value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(lowest, highest);
    box->setValue(static_cast<int>(value));
    return box;
}

}  // namespace

CScoreRuleDlg::CScoreRuleDlg(const TrialScoreRule& rule, QWidget* parent) : QDialog(parent) {
    setObjectName("ScoreRuleDialog");
    setWindowTitle(tr(kTitle));
    // Zero skipped jumps is allowed, while the best count starts at 1, so the mean of the best k
    // always has at least one jump.
    m_skipped = CountBox(0, TrialScoreRule::kMostSkippedJumps, rule.skippedJumps, this);
    m_skipped->setSuffix(tr(" 回"));
    m_minimumContact = SecondsBox(rule.minimumContact, this);
    m_minimumFlight = SecondsBox(rule.minimumFlight, this);
    m_bestCount = CountBox(1, TrialScoreRule::kMostBestCount, rule.bestCount, this);
    m_bestCount->setSuffix(tr(" 回"));

    auto* form = new QFormLayout;
    form->addRow(tr("最初に除く跳躍数:"), m_skipped);
    form->addRow(tr("最小接地時間:"), m_minimumContact);
    form->addRow(tr("最小滞空時間:"), m_minimumFlight);
    form->addRow(tr("上位平均の跳躍数:"), m_bestCount);
    auto* note = new QLabel(
        tr("条件を満たさない跳躍は採点されず、一覧に残ります。計測結果ファイルは変わりません。"),
        this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

TrialScoreRule CScoreRuleDlg::Rule() const {
    TrialScoreRule rule;
    // The casts back to unsigned cannot see a negative value, because both boxes' ranges start at
    // 0 or 1.
    rule.skippedJumps = static_cast<std::uint32_t>(m_skipped->value());
    rule.minimumContact = m_minimumContact->value();
    rule.minimumFlight = m_minimumFlight->value();
    rule.bestCount = static_cast<std::uint32_t>(m_bestCount->value());
    return rule;
}

bool CScoreRuleDlg::Edit(QWidget* parent, TrialScoreRule& rule) {
    CScoreRuleDlg dialog(rule, parent);
    // Any result but Accepted leaves rule as the caller passed it.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    rule = dialog.Rule();
    return true;
}
