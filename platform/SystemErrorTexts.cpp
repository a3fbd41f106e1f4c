/*
 * Turns an errno value into a message for the user. A fixed table of the causes met with files,
 * folders and ports is searched first, and each of its texts is marked for translation. Any value
 * not in the table falls back to the C library's strerror_r text.
 */
#include "platform/SystemErrorTexts.h"

#include <cerrno>
#include <cstring>
#include "platform/UserText.h"

namespace {

struct ErrorText {
    int errorNumber;
    const char* text;
};

// Each text is only marked here under the "SystemErrorTexts" context; it is translated at lookup,
// which must use the same context. Some values share one text, such as ENXIO and ENODEV, or ENFILE
// and EMFILE.
constexpr ErrorText kTexts[] = {
    {EPERM, USER_TEXT_NOOP("SystemErrorTexts", "操作が許可されていません")},
    {ENOENT, USER_TEXT_NOOP("SystemErrorTexts", "ファイルまたはフォルダがありません")},
    {EINTR, USER_TEXT_NOOP("SystemErrorTexts", "割り込みで中断されました")},
    {EIO, USER_TEXT_NOOP("SystemErrorTexts", "入出力エラーです")},
    {ENXIO, USER_TEXT_NOOP("SystemErrorTexts", "デバイスがありません")},
    {EBADF, USER_TEXT_NOOP("SystemErrorTexts", "ファイルが正しく開かれていません")},
    {EAGAIN, USER_TEXT_NOOP("SystemErrorTexts", "一時的に使用できません")},
    {ENOMEM, USER_TEXT_NOOP("SystemErrorTexts", "メモリが足りません")},
    {EACCES, USER_TEXT_NOOP("SystemErrorTexts", "アクセスが拒否されました")},
    {EBUSY, USER_TEXT_NOOP("SystemErrorTexts", "使用中です")},
    {EEXIST, USER_TEXT_NOOP("SystemErrorTexts", "既にあります")},
    {ENODEV, USER_TEXT_NOOP("SystemErrorTexts", "デバイスがありません")},
    {ENOTDIR, USER_TEXT_NOOP("SystemErrorTexts", "フォルダではありません")},
    {EISDIR, USER_TEXT_NOOP("SystemErrorTexts", "フォルダです")},
    {EINVAL, USER_TEXT_NOOP("SystemErrorTexts", "引数が正しくありません")},
    {ENFILE, USER_TEXT_NOOP("SystemErrorTexts", "開いているファイルが多すぎます")},
    {EMFILE, USER_TEXT_NOOP("SystemErrorTexts", "開いているファイルが多すぎます")},
    {ENOTTY, USER_TEXT_NOOP("SystemErrorTexts", "端末ではありません")},
    {ETXTBSY, USER_TEXT_NOOP("SystemErrorTexts", "ファイルは使用中です")},
    {EFBIG, USER_TEXT_NOOP("SystemErrorTexts", "ファイルが大きすぎます")},
    {ENOSPC, USER_TEXT_NOOP("SystemErrorTexts", "ディスクに空きがありません")},
    {EROFS, USER_TEXT_NOOP("SystemErrorTexts", "読み取り専用のファイルシステムです")},
    {EMLINK, USER_TEXT_NOOP("SystemErrorTexts", "リンクが多すぎます")},
    {ENAMETOOLONG, USER_TEXT_NOOP("SystemErrorTexts", "名前が長すぎます")},
    {ENOLCK, USER_TEXT_NOOP("SystemErrorTexts", "ロックできません")},
    {ENOTEMPTY, USER_TEXT_NOOP("SystemErrorTexts", "フォルダが空ではありません")},
    {ELOOP, USER_TEXT_NOOP("SystemErrorTexts", "シンボリックリンクの階層が多すぎます")},
    {EILSEQ, USER_TEXT_NOOP("SystemErrorTexts", "変換できない文字があります")},
    {EDQUOT, USER_TEXT_NOOP("SystemErrorTexts", "ディスクの使用量の上限に達しました")},
    {ETIMEDOUT, USER_TEXT_NOOP("SystemErrorTexts", "時間切れです")},
    {ESTALE, USER_TEXT_NOOP("SystemErrorTexts", "ファイルのハンドルが古くなっています")},
};

}  // namespace

std::string SystemErrorTexts::Japanese(int errorNumber) {
    // A linear search that returns the first entry whose number matches; a value absent from the
    // table, including 0, falls through.
    for (const ErrorText& entry : kTexts) {
        if (entry.errorNumber == errorNumber) {
            return UserText("SystemErrorTexts", entry.text);
        }
    }
    // The text is copied into the returned string before the local buffer goes out of scope.
    char buffer[256] = {};
    // GNU strerror_r returns the text, which need not be in buffer.
    return strerror_r(errorNumber, buffer, sizeof buffer);
}
