/*
 * Turns a trial's scoring rule and its score into the three display lines. Each line fills a
 * translatable pattern through FormatText. Every number passes through
 * ResultFileText::AppendFixed3 for three decimals, and a value that is not defined shows
 * kUndefined in place of a number.
 */
#include "ui/TrialScoreText.h"

#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/ResultFileText.h"
#include "platform/UserText.h"

namespace TrialScoreText {

namespace {

// Appends to an empty string, so the result holds only the number as ResultFileText writes it.
std::string Fixed3(double value) {
    std::string text;
    ResultFileText::AppendFixed3(text, value);
    return text;
}

// Only a defined value gets " %", so an undefined fatigue or variation reads "—" alone, not "— %".
std::string Percent(const std::optional<double>& value) {
    return value ? Fixed3(*value) + " %" : std::string(kUndefined);
}

}  // namespace

std::string Value(const std::optional<double>& value) {
    return value ? Fixed3(*value) : std::string(kUndefined);
}

std::string RuleLine(const TrialScoreRule& rule) {
    // With no skipped jumps the prefix is empty and the pattern's first %s prints nothing; with 2
    // it reads "最初の 2 回を除き、".
    const std::string skipped = rule.skippedJumps == 0
                                    ? std::string()
                                    : FormatText(UserText("TrialScoreText", "最初の %u 回を除き、"),
                                                 unsigned{rule.skippedJumps});
    // Both minimum times pass through Fixed3, so a minimum of 0.05 prints as 0.050.
    return FormatText(UserText("TrialScoreText",
                               "採点ルール：%s接地時間 %s 秒以上かつ滞空時間 %s "
                               "秒以上の跳躍を採点（上位 %u 回を平均）"),
                      skipped.c_str(), Fixed3(rule.minimumContact).c_str(),
                      Fixed3(rule.minimumFlight).c_str(), unsigned{rule.bestCount});
}

std::string BestLine(const TrialScore& score) {
    const std::string counted = FormatText(UserText("TrialScoreText", "採点跳躍：%u / %u 回"),
                                           unsigned{score.ScoredJumps()}, unsigned{score.Jumps()});
    const auto best = score.Best();
    if (!best) {
        return counted + FormatText(UserText("TrialScoreText", "　最高：%s"), kUndefined);
    }
    // The stored height is multiplied by the catalogue's display scale for the height metric, so
    // the number matches the cm the pattern names.
    const double centimetres =
        best->height * MetricCatalogue::Info(MetricCatalogue::kHeight).displayScale;
    return counted +
           FormatText(UserText("TrialScoreText",
                               "　最高：第 %u 回 RJ指数 %s（跳躍高 %s cm、接地時間 %s 秒）"),
                      unsigned{best->jump}, Fixed3(best->rjIndex).c_str(),
                      Fixed3(centimetres).c_str(), Fixed3(best->contactTime).c_str());
}

// The mean of the best goes through Value and so carries no percent sign; the two fatigues and the
// variation go through Percent.
std::string SummaryLine(const TrialScore& score) {
    return FormatText(UserText("TrialScoreText",
                               "上位 %u 回平均 RJ指数：%s　疲労 跳躍高：%s　"
                               "RJ指数：%s　変動係数 RJ指数：%s"),
                      unsigned{score.Rule().bestCount}, Value(score.MeanOfBest()).c_str(),
                      Percent(score.HeightFatigue()).c_str(),
                      Percent(score.RjIndexFatigue()).c_str(),
                      Percent(score.RjIndexVariation()).c_str());
}

}  // namespace TrialScoreText
