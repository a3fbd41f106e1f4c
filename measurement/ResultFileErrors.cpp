#include "measurement/ResultFileErrors.h"

#include "measurement/TextFileErrors.h"
#include "platform/ErrorNumberText.h"

namespace {

struct ErrorEntry {
    std::int32_t code;
    const char* text;
};

constexpr ErrorEntry kErrorTable[] = {
    {ResultFileErrors::kErrorNoSpace, "領域が不足しています。"},
    {ResultFileErrors::kErrorStartTime, "計測開始時刻が不正です。"},
    {ResultFileErrors::kErrorSubjectNumber, "被験者番号が不正です。"},
    {ResultFileErrors::kErrorEmptyText, "設定文字列が文字長０です。"},
    {ResultFileErrors::kErrorBodyWeight, "被験者体重(kg)が不正です。"},
    {ResultFileErrors::kErrorTrialNumber, "被験者試技番号が不正です。"},
    {ResultFileErrors::kErrorReserveTimes, "計測時間(μs)配列の予約に失敗しました。"},
    {ResultFileErrors::kErrorGetTimes, "計測時間(μs)の取得に失敗しました。"},
    {ResultFileErrors::kErrorCoefficients, "係数計算に失敗しました。"},
    {ResultFileErrors::kErrorStatistics, "統計情報計算に失敗しました。"},
    {ResultFileErrors::kErrorJumpNumber, "データ番号が不正です。"},
    {ResultFileErrors::kErrorStartTimeLine, "計測開始時刻行の書式が不正です。"},
    {ResultFileErrors::kErrorSubjectNumberLine, "被験者番号行の書式が不正です。"},
    {ResultFileErrors::kErrorSubjectNameLine, "被験者名行の書式が不正です。"},
    {ResultFileErrors::kErrorBodyWeightLine, "被験者体重(kg)行の書式が不正です。"},
    {ResultFileErrors::kErrorTrialNumberLine, "被験者試技番号行の書式が不正です。"},
    {ResultFileErrors::kErrorDataCountLine, "データ数行の書式が不正です。"},
    {ResultFileErrors::kErrorDataLine, "計測データ行の書式が不正です。"},
};

}  // namespace

bool ResultFileErrors::GetErrorText(std::int32_t code, std::string& text) {
    if (code >= 1 || (code >= TextFileErrors::kErrorLineTooLong &&
                      code <= TextFileErrors::kErrorInvalidVersion)) {
        return TextFileErrors::GetErrorText(code, text);
    }
    for (const ErrorEntry& entry : kErrorTable) {
        if (entry.code == code) {
            text = ErrorNumberText::WithText(code, entry.text);
            return true;
        }
    }
    return false;
}

std::string ResultFileErrors::ErrorText(std::int32_t code) {
    return ErrorNumberText::Of(code, &ResultFileErrors::GetErrorText);
}
