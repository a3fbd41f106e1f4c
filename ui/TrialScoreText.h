#pragma once

#include <optional>
#include <string>

#include "measurement/TrialScore.h"
#include "measurement/TrialScoreRule.h"

// The texts the window and the report show a trial's score with, three decimals, "—" for a value
// that is not defined.
namespace TrialScoreText {

inline constexpr const char* kUndefined = "—";

// "1.234", or "—".
std::string Value(const std::optional<double>& value);

// The rule in words: "採点ルール：最初の 2 回を除き、接地時間 0.050 秒以上かつ滞空時間 0.100 秒以上
// の跳躍を採点（上位 5 回を平均）".
std::string RuleLine(const TrialScoreRule& rule);
// "採点跳躍：7 / 9 回　最高：第 5 回 RJ指数 1.224（跳躍高 20.812 cm、接地時間 0.170 秒）".
std::string BestLine(const TrialScore& score);
// "上位 5 回平均 RJ指数：1.103　疲労 跳躍高：12.345 %　RJ指数：10.000 %　変動係数 RJ指数：15.234
// %".
std::string SummaryLine(const TrialScore& score);

}  // namespace TrialScoreText
