/*
 * Gives the record and result-file error codes their message texts. System error numbers and the
 * text-file range are handed to TextFileErrors. The record's own codes are looked up in a table
 * whose texts are only marked here and are translated when a message is built.
 */
#include "measurement/ResultFileErrors.h"

#include "measurement/TextFileErrors.h"
#include "platform/ErrorNumberText.h"
#include "platform/UserText.h"

namespace {

struct ErrorEntry {
    std::int32_t code;
    const char* text;
};

// Each code from -2118 to -2101 appears exactly once. The texts carry the same context under which
// GetErrorText later translates them, so the two must match.
constexpr ErrorEntry kErrorTable[] = {
    {ResultFileErrors::kErrorNoSpace, USER_TEXT_NOOP("CJumpResultIo", "領域が不足しています。")},
    {ResultFileErrors::kErrorStartTime,
     USER_TEXT_NOOP("CJumpResultIo", "計測開始時刻が不正です。")},
    {ResultFileErrors::kErrorSubjectNumber,
     USER_TEXT_NOOP("CJumpResultIo", "被験者番号が不正です。")},
    {ResultFileErrors::kErrorEmptyText,
     USER_TEXT_NOOP("CJumpResultIo", "設定文字列が文字長０です。")},
    {ResultFileErrors::kErrorBodyWeight,
     USER_TEXT_NOOP("CJumpResultIo", "被験者体重(kg)が不正です。")},
    {ResultFileErrors::kErrorTrialNumber,
     USER_TEXT_NOOP("CJumpResultIo", "被験者試技番号が不正です。")},
    {ResultFileErrors::kErrorReserveTimes,
     USER_TEXT_NOOP("CJumpResultIo", "計測時間(μs)配列の予約に失敗しました。")},
    {ResultFileErrors::kErrorGetTimes,
     USER_TEXT_NOOP("CJumpResultIo", "計測時間(μs)の取得に失敗しました。")},
    {ResultFileErrors::kErrorCoefficients,
     USER_TEXT_NOOP("CJumpResultIo", "係数計算に失敗しました。")},
    {ResultFileErrors::kErrorStatistics,
     USER_TEXT_NOOP("CJumpResultIo", "統計情報計算に失敗しました。")},
    {ResultFileErrors::kErrorJumpNumber, USER_TEXT_NOOP("CJumpResultIo", "データ番号が不正です。")},
    {ResultFileErrors::kErrorStartTimeLine,
     USER_TEXT_NOOP("CJumpResultIo", "計測開始時刻行の書式が不正です。")},
    {ResultFileErrors::kErrorSubjectNumberLine,
     USER_TEXT_NOOP("CJumpResultIo", "被験者番号行の書式が不正です。")},
    {ResultFileErrors::kErrorSubjectNameLine,
     USER_TEXT_NOOP("CJumpResultIo", "被験者名行の書式が不正です。")},
    {ResultFileErrors::kErrorBodyWeightLine,
     USER_TEXT_NOOP("CJumpResultIo", "被験者体重(kg)行の書式が不正です。")},
    {ResultFileErrors::kErrorTrialNumberLine,
     USER_TEXT_NOOP("CJumpResultIo", "被験者試技番号行の書式が不正です。")},
    {ResultFileErrors::kErrorDataCountLine,
     USER_TEXT_NOOP("CJumpResultIo", "データ数行の書式が不正です。")},
    {ResultFileErrors::kErrorDataLine,
     USER_TEXT_NOOP("CJumpResultIo", "計測データ行の書式が不正です。")},
};

}  // namespace

bool ResultFileErrors::GetErrorText(std::int32_t code, std::string& text) {
    // System error numbers and the text-file range are checked first, so those codes never reach
    // the table.
    if (code >= 1 || (code >= TextFileErrors::kErrorLineTooLong &&
                      code <= TextFileErrors::kErrorInvalidVersion)) {
        return TextFileErrors::GetErrorText(code, text);
    }
    // A linear search over the eighteen entries; the text is translated only when a code matches.
    for (const ErrorEntry& entry : kErrorTable) {
        if (entry.code == code) {
            text = ErrorNumberText::WithText(code, UserText("CJumpResultIo", entry.text));
            return true;
        }
    }
    return false;
}

std::string ResultFileErrors::ErrorText(std::int32_t code) {
    // ErrorText passes GetErrorText itself to ErrorNumberText::Of as the lookup, so both give the
    // same text for a code that has one.
    return ErrorNumberText::Of(code, &ResultFileErrors::GetErrorText);
}
