/*
 * Checks that the scoring-rule dialog shows a TrialScoreRule's four fields in its spin boxes, with
 * times in seconds to three decimals. It also checks that Rule() reads the boxes back, rounded to
 * what is shown and clamped to the ranges the rule accepts.
 */
#include "ui/CScoreRuleDlg.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace {

TEST(CScoreRuleDlg, ShowsTheRuleAndReadsBackWhatWasEntered) {
    const TrialScoreRule rule{3, 0.045, 0.115, 4};
    CScoreRuleDlg dialog(rule);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "採点ルール");
    EXPECT_EQ(dialog.SkippedJumpsBox()->value(), 3);
    EXPECT_EQ(dialog.MinimumContactBox()->text().toStdString(), "0.045 秒");
    EXPECT_EQ(dialog.MinimumFlightBox()->text().toStdString(), "0.115 秒");
    EXPECT_EQ(dialog.BestCountBox()->value(), 4);
    EXPECT_EQ(dialog.Rule(), rule);

    dialog.MinimumFlightBox()->setValue(0.1234);  // three decimals, as shown
    dialog.SkippedJumpsBox()->setValue(0);
    EXPECT_EQ(dialog.Rule(), (TrialScoreRule{0, 0.045, 0.123, 4}));
}

TEST(CScoreRuleDlg, KeepsEveryValueInTheRangeTheRuleAccepts) {
    CScoreRuleDlg dialog(TrialScoreRule{});
    // Each value lies beyond its box's range. The expected rule shows them clamped to 1000 skipped
    // jumps, 0 s contact, 10 s flight and a best count of 1.
    dialog.SkippedJumpsBox()->setValue(5000);
    dialog.MinimumContactBox()->setValue(-1.0);
    dialog.MinimumFlightBox()->setValue(60.0);
    dialog.BestCountBox()->setValue(0);
    const TrialScoreRule rule = dialog.Rule();
    EXPECT_TRUE(rule.IsValid());
    EXPECT_EQ(rule, (TrialScoreRule{1000, 0.0, 10.0, 1}));
}

}  // namespace
