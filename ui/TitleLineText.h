#pragma once

#include <cstdint>
#include <string>

#include "measurement/FormatText.h"
#include "platform/UserText.h"

class CSaltaroQmDoc;

// The subject line above the graphs: "番号：12 テスト (60.50 kg) 試技番号：3". The view and the
// report write it alike.
inline std::string TitleLineText(std::int32_t subjectNumber, const std::string& subjectName,
                                 float bodyWeight, std::int32_t trialNumber) {
    return FormatText(UserText("TitleLineText", "番号：%d %s (%.2f kg) 試技番号：%d"),
                      static_cast<int>(subjectNumber), subjectName.c_str(),
                      static_cast<double>(bodyWeight), static_cast<int>(trialNumber));
}

// The measurement view's title line: the trial's own subject, or the conditions' one.
std::string ViewTitleLineText(const CSaltaroQmDoc& document);
