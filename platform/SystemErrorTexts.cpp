#include "platform/SystemErrorTexts.h"

#include <cerrno>
#include <cstring>

namespace {

struct ErrorText {
    int errorNumber;
    const char* text;
};

constexpr ErrorText kTexts[] = {
    {EPERM, "操作が許可されていません"},
    {ENOENT, "ファイルまたはフォルダがありません"},
    {EINTR, "割り込みで中断されました"},
    {EIO, "入出力エラーです"},
    {ENXIO, "デバイスがありません"},
    {EBADF, "ファイルが正しく開かれていません"},
    {EAGAIN, "一時的に使用できません"},
    {ENOMEM, "メモリが足りません"},
    {EACCES, "アクセスが拒否されました"},
    {EBUSY, "使用中です"},
    {EEXIST, "既にあります"},
    {ENODEV, "デバイスがありません"},
    {ENOTDIR, "フォルダではありません"},
    {EISDIR, "フォルダです"},
    {EINVAL, "引数が正しくありません"},
    {ENFILE, "開いているファイルが多すぎます"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENOTTY, "端末ではありません"},
    {ETXTBSY, "ファイルは使用中です"},
    {EFBIG, "ファイルが大きすぎます"},
    {ENOSPC, "ディスクに空きがありません"},
    {EROFS, "読み取り専用のファイルシステムです"},
    {EMLINK, "リンクが多すぎます"},
    {ENAMETOOLONG, "名前が長すぎます"},
    {ENOLCK, "ロックできません"},
    {ENOTEMPTY, "フォルダが空ではありません"},
    {ELOOP, "シンボリックリンクの階層が多すぎます"},
    {EILSEQ, "変換できない文字があります"},
    {EDQUOT, "ディスクの使用量の上限に達しました"},
    {ETIMEDOUT, "時間切れです"},
    {ESTALE, "ファイルのハンドルが古くなっています"},
};

}  // namespace

std::string SystemErrorTexts::Japanese(int errorNumber) {
    for (const ErrorText& entry : kTexts) {
        if (entry.errorNumber == errorNumber) {
            return entry.text;
        }
    }
    char buffer[256] = {};
    // GNU strerror_r returns the text, which need not be in buffer.
    return strerror_r(errorNumber, buffer, sizeof buffer);
}
