/*
 * Tests TermiosMapping. RawWords turns line settings into raw-mode termios flag words, SettingsOf
 * reads them back, and IsSupported rejects what Linux cannot drive. By these cases, parity codes
 * 0–4 mean none, odd, even, mark and space, and stop-bit code 1 (1.5) and code 2 both set CSTOPB.
 */
#include "platform/TermiosMapping.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace {

// glibc's termios constants carry the kernel's bit values, so they can check the mapping.
TEST(TermiosMapping, LineSettingsBecomeTheRightControlBits) {
    struct Case {
        const char* name;
        TtyLineSettings settings;
        tcflag_t cflagBits;  // size, parity, stop and flow bits expected
        tcflag_t iflagBits;
    };
    const Case cases[] = {
        {"8N1", {256000, 8, 0, 0}, CS8, 0},
        {"7O1", {9600, 7, 1, 0}, CS7 | PARENB | PARODD, INPCK},
        {"6E2", {9600, 6, 2, 2}, CS6 | PARENB | CSTOPB, INPCK},
        {"5 mark 1.5", {9600, 5, 3, 1}, CS5 | PARENB | CMSPAR | PARODD | CSTOPB, INPCK},
        {"8 space", {9600, 8, 4, 0}, CS8 | PARENB | CMSPAR, INPCK},
        {"hardware flow", {9600, 8, 0, 0, true}, CS8 | CRTSCTS, 0},
        {"software flow", {9600, 8, 0, 0, false, true, true}, CS8, IXON | IXOFF},
    };
    // Only these bits are compared with the case, so unrelated bits cannot make a case fail.
    constexpr tcflag_t kCflagChecked = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    constexpr tcflag_t kIflagChecked = INPCK | IXON | IXOFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TermiosWords words = TermiosMapping::RawWords(c.settings);
        EXPECT_EQ(words.cflag & kCflagChecked, c.cflagBits);
        EXPECT_EQ(words.iflag & kIflagChecked, c.iflagBits);
        // The speed is carried as the plain number, not as a termios speed constant.
        EXPECT_EQ(words.speed, c.settings.baudRate);
        // Raw: receiver on, modem lines ignored, breaks marked, nothing translated or echoed.
        EXPECT_EQ(words.cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
        // Apart from the checked bits, PARMRK must be the only input flag set, so breaks and
        // errored bytes arrive marked in the data.
        EXPECT_EQ(words.iflag & ~kIflagChecked, static_cast<tcflag_t>(PARMRK));
        EXPECT_EQ(words.oflag, 0u);
        EXPECT_EQ(words.lflag, 0u);
    }
}

TEST(TermiosMapping, ControlBitsReadBackAsTheSettings) {
    // Each case must survive the trip to flag words and back, including the flow-control fields in
    // the last case.
    const TtyLineSettings cases[] = {
        {256000, 8, 0, 0}, {9600, 7, 1, 2}, {9600, 6, 2, 0},
        {9600, 5, 3, 2},   {110, 8, 4, 0},  {9600, 8, 0, 0, true, true, false, 1, 2},
    };
    for (const TtyLineSettings& settings : cases) {
        EXPECT_EQ(TermiosMapping::SettingsOf(TermiosMapping::RawWords(settings)), settings);
    }
}

TEST(TermiosMapping, OnlySettingsLinuxCanDriveAreSupported) {
    // The rejected cases are 4 data bits, a zero baud rate, parity code 5 and stop-bit code 3.
    EXPECT_TRUE(TermiosMapping::IsSupported({256000, 8, 0, 0}));
    EXPECT_FALSE(TermiosMapping::IsSupported({256000, 4, 0, 0}));
    EXPECT_FALSE(TermiosMapping::IsSupported({0, 8, 0, 0}));
    EXPECT_FALSE(TermiosMapping::IsSupported({9600, 8, 5, 0}));
    EXPECT_FALSE(TermiosMapping::IsSupported({9600, 8, 0, 3}));
}

}  // namespace
