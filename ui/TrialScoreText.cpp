#include "ui/TrialScoreText.h"

#include "measurement/FormatText.h"
#include "measurement/MetricCatalogue.h"
#include "measurement/ResultFileText.h"

namespace TrialScoreText {

namespace {

std::string Fixed3(double value) {
    std::string text;
    ResultFileText::AppendFixed3(text, value);
    return text;
}

std::string Percent(const std::optional<double>& value) {
    return value ? Fixed3(*value) + " %" : std::string(kUndefined);
}

}  // namespace

std::string Value(const std::optional<double>& value) {
    return value ? Fixed3(*value) : std::string(kUndefined);
}

std::string RuleLine(const TrialScoreRule& rule) {
    const std::string skipped =
        rule.skippedJumps == 0 ? std::string()
                               : FormatText("最初の %u 回を除き、", unsigned{rule.skippedJumps});
    return "採点ルール：" + skipped + "接地時間 " + Fixed3(rule.minimumContact) +
           " 秒以上かつ滞空時間 " + Fixed3(rule.minimumFlight) + " 秒以上の跳躍を採点（上位 " +
           std::to_string(rule.bestCount) + " 回を平均）";
}

std::string BestLine(const TrialScore& score) {
    const std::string counted =
        FormatText("採点跳躍：%u / %u 回", unsigned{score.ScoredJumps()}, unsigned{score.Jumps()});
    const auto best = score.Best();
    if (!best) {
        return counted + "　最高：" + kUndefined;
    }
    const double centimetres =
        best->height * MetricCatalogue::Info(MetricCatalogue::kHeight).displayScale;
    return counted + FormatText("　最高：第 %u 回 RJ指数 ", unsigned{best->jump}) +
           Fixed3(best->rjIndex) + "（跳躍高 " + Fixed3(centimetres) + " cm、接地時間 " +
           Fixed3(best->contactTime) + " 秒）";
}

std::string SummaryLine(const TrialScore& score) {
    return "上位 " + std::to_string(score.Rule().bestCount) + " 回平均 RJ指数：" +
           Value(score.MeanOfBest()) + "　疲労 跳躍高：" + Percent(score.HeightFatigue()) +
           "　RJ指数：" + Percent(score.RjIndexFatigue()) + "　変動係数 RJ指数：" +
           Percent(score.RjIndexVariation());
}

}  // namespace TrialScoreText
