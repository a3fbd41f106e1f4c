#pragma once
#include <string>

#include "platform/UserText.h"

// Messages and status texts of the controller and the reply intake, exactly as the user sees them.
// What goes to the device is MervaldoProtocol's (device/).
namespace ControllerTexts {

// A text of this list in the interface language.
inline std::string Shown(const char* text) {
    return UserText("ControllerTexts", text);
}

inline constexpr char kEventThreadFailed[] =
    USER_TEXT_NOOP("ControllerTexts", "StartQmEventThread()に失敗しました。");
inline constexpr char kOverwriteQuestion[] = USER_TEXT_NOOP(
    "ControllerTexts", "計測結果が保存されていません。データを上書きしてよろしいですか？");
inline constexpr char kMetronomeFailed[] =
    USER_TEXT_NOOP("ControllerTexts", "StartQmThreadMetronome()に失敗しました。");
inline constexpr char kCommunicationFailure[] = USER_TEXT_NOOP("ControllerTexts", "通信障害 発生!");
inline constexpr char kMetronomeEnded[] = USER_TEXT_NOOP("ControllerTexts", "メトロノーム正常終了");
inline constexpr char kMetronomeAborted[] =
    USER_TEXT_NOOP("ControllerTexts", "メトロノーム異常終了");
inline constexpr char kDeviceTimeout[] =
    USER_TEXT_NOOP("ControllerTexts", "タイムアウトが発生しました。");
inline constexpr char kEmptyReplyList[] = "LinkedListReply_First() error";
inline constexpr char kJournalUnavailableFormat[] =
    USER_TEXT_NOOP("ControllerTexts",
                   "計測データの保全ファイル（%s）を使えません。\r\n"
                   "この計測結果は保存するまで、異常終了で失われる恐れがあります。");
inline constexpr char kJournalWriteFailed[] =
    USER_TEXT_NOOP("ControllerTexts",
                   "計測データの保全ファイルへの書き込みに失敗しました。\r\n"
                   "計測は続きますが、保存するまで、異常終了で失われる恐れがあります。");

// The reply pane after a close was refused and the stopped device could not be configured again.
inline constexpr char kConfigureAgain[] = USER_TEXT_NOOP(
    "ControllerTexts", "計測器が応答しません。計測するには計測条件の設定でOKを押してください。");

inline constexpr char kReplyOkFormat[] = "Reply[%d], OK";
inline constexpr char kReplyNgFormat[] = "Reply[%d], NG";
inline constexpr char kReplyPulseFormat[] = "Reply[%d], User[%d], Capture[%d]";
inline constexpr char kReplyEdgeFormat[] = "Reply[%d], User[%d], Capture[%d], Time[%lu]";
inline constexpr char kReplyOverflowFormat[] = "Reply[%d], OverFlow";
inline constexpr char kReplyTimeoutFormat[] = "Reply[%d], Timeout";
inline constexpr char kReplyKindFormat[] = "Reply[%d]";

}  // namespace ControllerTexts
