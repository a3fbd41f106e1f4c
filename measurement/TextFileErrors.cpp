/*
 * Maps error codes and system error numbers to the texts shown to the user. Negative codes of the
 * versioned text file are looked up in a table of translatable messages, and the number is
 * prefixed through ErrorNumberText. Positive codes get a fixed "GetLastError" text without any
 * lookup. System error numbers from reading or seeking are matched in a second table to fixed
 * English notices. Both tables are searched linearly, and the first match wins.
 */
#include "measurement/TextFileErrors.h"

#include <cerrno>

#include "platform/ErrorNumberText.h"
#include "platform/UserText.h"

namespace {

// The text is only marked with USER_TEXT_NOOP here; it is translated at lookup under the same
// "CTextFileQm" context.
struct ErrorText {
    int32_t code;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {TextFileErrors::kErrorInvalidVersion,
     USER_TEXT_NOOP("CTextFileQm", "バージョン情報が不正です。")},
    {TextFileErrors::kErrorInvalidCommentChar,
     USER_TEXT_NOOP("CTextFileQm", "コメント行の先頭文字が不正です。")},
    {TextFileErrors::kErrorNoFileName,
     USER_TEXT_NOOP("CTextFileQm", "ファイル名が指定されていません。")},
    {TextFileErrors::kErrorAlreadyOpen,
     USER_TEXT_NOOP("CTextFileQm", "ファイルはオープン済みです。")},
    {TextFileErrors::kErrorOpenForRead,
     USER_TEXT_NOOP("CTextFileQm", "読み込みファイルのオープンに失敗しました。")},
    {TextFileErrors::kErrorOpenForWrite,
     USER_TEXT_NOOP("CTextFileQm", "書き込みファイルのオープンに失敗しました。")},
    {TextFileErrors::kErrorNotOpen,
     USER_TEXT_NOOP("CTextFileQm", "ファイルがオープンしていません。")},
    {TextFileErrors::kErrorInvalidSeek,
     USER_TEXT_NOOP("CTextFileQm", "位置移動の指定が不正です。")},
    {TextFileErrors::kErrorOpenedForWrite,
     USER_TEXT_NOOP("CTextFileQm", "ファイルは書き込みモードでオープンしています。")},
    {TextFileErrors::kErrorVersionFormat,
     USER_TEXT_NOOP("CTextFileQm", "バージョン情報の書式が不正です。")},
    {TextFileErrors::kErrorOpenedForRead,
     USER_TEXT_NOOP("CTextFileQm", "ファイルは読み込みモードでオープンしています。")},
    {TextFileErrors::kErrorCommentLimit,
     USER_TEXT_NOOP("CTextFileQm", "連続コメント行の上限値を超えました。")},
    {TextFileErrors::kErrorLineTooLong,
     USER_TEXT_NOOP("CTextFileQm", "行の長さが上限を超えました。")},
};

// The kinds of file-system failure the user is told about, by the system error that raises them.
struct FileFailureText {
    int systemError;
    const char* text;
};

// This reuses the header's text, so the disk-full notice for ENOSPC, EDQUOT and EFBIG is the same
// string a failed line write shows.
constexpr const char* kDiskFullText = TextFileErrors::kDiskFullText;

// Several error numbers share one notice. For example, ENOTDIR, ENAMETOOLONG and ELOOP all read
// "Path error.".
constexpr FileFailureText kFileFailureTexts[] = {
    {ENOENT, "File not found."},      {ENOTDIR, "Path error."},
    {ENAMETOOLONG, "Path error."},    {ELOOP, "Path error."},
    {EMFILE, "Too many files open."}, {ENFILE, "Too many files open."},
    {EACCES, "Access denied."},       {EPERM, "Access denied."},
    {EROFS, "Access denied."},        {EBADF, "Invalid handle(file)."},
    {EMLINK, "Folder full."},         {ESPIPE, "Seek position error."},
    {EIO, "Hardware error."},         {ETXTBSY, "Sharing violation."},
    {EWOULDBLOCK, "Lock violation."}, {ENOLCK, "Lock violation."},
    {ENOSPC, kDiskFullText},          {EDQUOT, kDiskFullText},
    {EFBIG, kDiskFullText},
};
constexpr const char* kUnknownFileErrorText = "Unknown File Error.";

}  // namespace

// Any positive code is treated as a system error number. It returns true without checking the
// table.
bool TextFileErrors::GetErrorText(int32_t code, std::string& text) {
    if (code >= 1) {
        text = ErrorNumberText::WithText(code, "GetLastError");
        return true;
    }
    // Zero and negative codes outside the table, such as -1014, fall through to false, and text is
    // left unchanged.
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code) {
            // Translation happens at each call, so the message follows the current user language.
            text = ErrorNumberText::WithText(code, UserText("CTextFileQm", entry.text));
            return true;
        }
    }
    return false;
}

// An unmatched error number, 0 included, gives kUnknownFileErrorText; this function never returns
// null.
const char* TextFileErrors::GetFileFailureText(int systemError) {
    for (const FileFailureText& entry : kFileFailureTexts) {
        if (entry.systemError == systemError) {
            return entry.text;
        }
    }
    return kUnknownFileErrorText;
}
