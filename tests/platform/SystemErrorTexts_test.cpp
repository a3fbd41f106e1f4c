/*
 * Checks that SystemErrorTexts::Japanese gives fixed Japanese texts for common errno values. Any
 * other number, even a negative one, gets the system's own std::strerror text.
 */
#include "platform/SystemErrorTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

// The window once showed the system's English ("Is a directory") inside Japanese messages.
TEST(SystemErrorTexts, CommonCausesAreJapaneseOthersKeepTheSystemsWords) {
    const struct {
        int errorNumber;
        const char* text;
    } cases[] = {
        {EISDIR, "フォルダです"},
        {ENOENT, "ファイルまたはフォルダがありません"},
        {EACCES, "アクセスが拒否されました"},
        {ENOSPC, "ディスクに空きがありません"},
        {EROFS, "読み取り専用のファイルシステムです"},
        {ENODEV, "デバイスがありません"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemErrorTexts::Japanese(c.errorNumber), c.text) << c.errorNumber;
    }
    EXPECT_EQ(SystemErrorTexts::Japanese(EDOM), std::strerror(EDOM));
    EXPECT_EQ(SystemErrorTexts::Japanese(-59), std::strerror(-59)) << "no number is refused";
}
