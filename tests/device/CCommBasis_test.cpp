/*
 * Tests the serial-port base class through TestCommQm on a FakeTty, so no real device is opened.
 * The cases cover the default settings record and the checks on settings, which return negative
 * codes and clear the record when they refuse. They also cover refusing null handles, and opening,
 * which maps a port number to a device path, applies the record to the tty and closes it again if
 * any step fails. The last cases check the error-text lookup and the trace lines written to the
 * recording log sink.
 */
#include "device/CCommBasis.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "device/CommOverlapped.h"
#include "tests/device/RecordingLogSink.h"
#include "tests/device/TestCommQm.h"
#include "tests/support/FakeTty.h"

namespace {

class CCommBasisTest : public ::testing::Test {
protected:
    CCommBasisTest() { port.SetLogSink(&log); }

    CCommBasis& basis() { return port; }

    // Declared before port so that the fake tty is built before and destroyed after the port that
    // uses it.
    FakeTty tty;
    RecordingLogSink log;  // outlives the port, which traces its close
    TestCommQm port{tty};
};

TEST_F(CCommBasisTest, NewObjectStartsWithTheDocumentedSettings) {
    // The defaults of a freshly built object, before any SetDcb call.
    const CommDcb& d = port.Dcb();
    EXPECT_EQ(d.BaudRate, 9600u);
    EXPECT_EQ(d.fBinary, 1u);
    EXPECT_EQ(d.fParity, 1u);
    EXPECT_EQ(d.fOutxCtsFlow + d.fOutxDsrFlow + d.fDtrControl + d.fDsrSensitivity, 0u);
    EXPECT_EQ(d.fTXContinueOnXoff + d.fOutX + d.fInX + d.fRtsControl + d.fAbortOnError, 0u);
    EXPECT_EQ(d.fErrorChar, 1u);
    EXPECT_EQ(d.fNull, 1u);
    EXPECT_EQ(d.fDummy2 + d.wReserved + d.XonLim + d.XoffLim + d.wReserved1, 0u);
    EXPECT_EQ(d.ByteSize, 8);
    EXPECT_EQ(d.Parity, 0);
    EXPECT_EQ(d.StopBits, 0);
    EXPECT_EQ(d.XonChar, 0);
    EXPECT_EQ(d.XoffChar, 0);
    EXPECT_EQ(d.ErrorChar, '?');
    EXPECT_EQ(d.EofChar, '!');
    EXPECT_EQ(d.EvtChar, '#');
    EXPECT_EQ(port.LogSink(), &log);
}

struct DcbBaseCase {
    std::uint32_t baud, parity, dataBits, stopBits;
    int expected;
};

TEST_F(CCommBasisTest, SetDcbBaseChecksInOrderAndStoresOnlyValidSettings) {
    // The checks run in the order baud, parity, data bits, stop bits, and the first one that fails
    // gives the code. For example, {9600, 5, 9, 3} returns -2 because parity is checked before
    // data bits, and {0, 5, 8, 0} returns -1. An unlisted baud rate such as 115201 is refused.
    const DcbBaseCase cases[] = {
        {256000, 0, 8, 0, 0},  {110, 4, 4, 2, 0},   {1000000, 1, 7, 1, 0}, {0, 0, 8, 0, -1},
        {115201, 0, 8, 0, -1}, {9600, 5, 8, 0, -2}, {9600, 0, 9, 0, -3},   {9600, 0, 3, 0, -3},
        {9600, 0, 8, 3, -4},   {0, 5, 8, 0, -1},    {9600, 5, 9, 3, -2},   {9600, 0, 9, 3, -3},
    };
    for (const DcbBaseCase& c : cases) {
        SCOPED_TRACE(c.baud);
        // A new object for each case, because a refused call leaves the record equal to a
        // value-initialised CommDcb rather than the defaults.
        TestCommQm fresh{tty};
        fresh.SetLogSink(&log);
        EXPECT_EQ(fresh.SetDcbBase(c.baud, c.parity, c.dataBits, c.stopBits), c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(fresh.Dcb(), CommDcb{});
            continue;
        }
        EXPECT_EQ(fresh.Dcb().BaudRate, c.baud);
        EXPECT_EQ(fresh.Dcb().Parity, c.parity);
        EXPECT_EQ(fresh.Dcb().ByteSize, c.dataBits);
        EXPECT_EQ(fresh.Dcb().StopBits, c.stopBits);
    }
    // Trace lines have the form Class[Method], a full-width colon, the text and a newline; a
    // failure shows its code and error text.
    EXPECT_TRUE(log.Contains("CCommBasis[SetDcbBase]：成功\n"));
    EXPECT_TRUE(log.Contains(
        "CCommBasis[SetDcbBase]：Error No. [-1] : ボーレートの設定値が正しくありません。\n"));
}

TEST_F(CCommBasisTest, EveryListedBaudRateIsAccepted) {
    for (std::uint32_t baud : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u, 38400u,
                               56000u, 57600u, 115200u, 128000u, 256000u, 500000u, 1000000u}) {
        EXPECT_EQ(port.SetDcbBase(baud, 0, 8, 0), 0) << baud;
    }
}

TEST_F(CCommBasisTest, SetDcbFlowChecksRtsThenDtr) {
    struct Case {
        std::uint32_t rts, dtr;
        int expected;
    };
    // RTS is checked before DTR, so {4, 3} fails with -5 and not -6; 3 and 2 are accepted as the
    // largest values shown.
    for (const Case& c : {Case{3, 2, 0}, Case{4, 0, -5}, Case{0, 3, -6}, Case{4, 3, -5}}) {
        TestCommQm fresh{tty};
        EXPECT_EQ(fresh.SetDcbFlow(c.rts, c.dtr, 1, 1, 1), c.expected);
        const CommDcb& d = fresh.Dcb();
        if (c.expected == 0) {
            EXPECT_EQ(d.fRtsControl, c.rts);
            EXPECT_EQ(d.fDtrControl, c.dtr);
            // The three remaining arguments, each passed as 1, land in these three flags.
            EXPECT_EQ(d.fOutxCtsFlow + d.fOutxDsrFlow + d.fDsrSensitivity, 3u);
        } else {
            EXPECT_EQ(d, CommDcb{});
        }
    }
}

TEST_F(CCommBasisTest, EveryHandleOperationRefusesANullHandle) {
    CommOverlapped record;
    std::uint32_t mask = 7, count = 7;
    std::uint8_t buffer[CCommBasis::kReadBlockSize];
    // Every operation returns -8 for a null handle.
    EXPECT_EQ(basis().Close(nullptr), -8);
    EXPECT_EQ(basis().SetupBuffer(nullptr), -8);
    EXPECT_EQ(basis().PurgeBuffer(nullptr), -8);
    EXPECT_EQ(basis().SetTimeout(nullptr), -8);
    EXPECT_EQ(basis().SetEventMask(nullptr), -8);
    EXPECT_EQ(basis().WaitEvent(nullptr, mask, record), -8);
    EXPECT_EQ(basis().Read(nullptr, buffer, count, record), -8);
    EXPECT_EQ(basis().Write(nullptr, 1, buffer, count, record), -8);
    // The mask and count outputs are set to zero even though the calls were refused.
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(log.Contains(
        "CCommBasis[PurgeBuffer]：Error No. [-8] : ハンドルの値が正しくありません。\n"));
}

TEST_F(CCommBasisTest, OpenRefusesPortNumbersOutsideOneTo512) {
    CommHandle handle = nullptr;
    // Numbers outside 1 to 512 give -7 before the tty is touched, as the open count of zero shows.
    EXPECT_EQ(basis().Open(0, handle), -7);
    EXPECT_EQ(basis().Open(513, handle), -7);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(tty.OpenCount(), 0);
    // 512 is in range but names no device.
    EXPECT_EQ(basis().Open(512, handle), ENOENT);
    EXPECT_TRUE(log.Contains("CCommBasis[Open]：CreateFile error(2)\n"));
}

TEST_F(CCommBasisTest, OpenAppliesTheSettingsRecordToTheTty) {
    ASSERT_EQ(port.SetDcbBase(256000, 2, 7, 2), 0);
    ASSERT_EQ(port.SetDcbFlow(1, 0, 0, 0, 0), 0);
    CommHandle handle = nullptr;
    // Port number 66 is expected to open /dev/ttyUSB1.
    ASSERT_EQ(basis().Open(66, handle), 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(tty.LastPath(), "/dev/ttyUSB1");
    const TtyLineSettings applied = tty.LineSettings();
    EXPECT_EQ(applied.baudRate, 256000u);
    EXPECT_EQ(applied.parity, 2);
    EXPECT_EQ(applied.dataBits, 7);
    EXPECT_EQ(applied.stopBits, 2);
    EXPECT_FALSE(applied.rtsCtsFlow);
    EXPECT_FALSE(applied.xonXoffOutput || applied.xonXoffInput);
    // An RTS control of 1 raises the RTS line without enabling RTS/CTS flow, and a DTR control of
    // 0 leaves DTR low.
    EXPECT_TRUE(tty.Rts());
    EXPECT_FALSE(tty.Dtr());
    EXPECT_EQ(basis().Close(handle), 0);
    EXPECT_FALSE(tty.IsOpen());
    EXPECT_TRUE(log.Contains("CCommBasis[Close]：成功\n"));
}

TEST_F(CCommBasisTest, FailedConfigurationClosesThePortAgain) {
    struct Case {
        FakeTty::Call call;
        int error;
        const char* trace;
    };
    // The open path fails at each of its steps in turn; a failure in setting the modem lines is
    // traced under SetCommState.
    const Case cases[] = {
        {FakeTty::Call::Open, EACCES, "CCommBasis[Open]：CreateFile error(13)\n"},
        {FakeTty::Call::GetLineSettings, ENOTTY, "CCommBasis[Open]：GetCommState error(25)\n"},
        {FakeTty::Call::SetLineSettings, EINVAL, "CCommBasis[Open]：SetCommState error(22)\n"},
        {FakeTty::Call::SetModemLines, EIO, "CCommBasis[Open]：SetCommState error(5)\n"},
    };
    for (const Case& c : cases) {
        FakeTty failing;
        TestCommQm fresh{failing};
        fresh.SetLogSink(&log);
        failing.FailCall(c.call, c.error);
        CommHandle handle = nullptr;
        // The cast calls Open through the base class, as the other cases do through basis().
        EXPECT_EQ(static_cast<CCommBasis&>(fresh).Open(1, handle), c.error);
        // After any failed step the handle stays null and the tty has been closed again.
        EXPECT_EQ(handle, nullptr);
        EXPECT_FALSE(failing.IsOpen());
        EXPECT_TRUE(log.Contains(c.trace)) << c.trace;
    }
}

TEST_F(CCommBasisTest, ErrorTextsOfEveryCode) {
    struct Case {
        int code;
        const char* text;  // nullptr: no text
    };
    const Case cases[] = {
        {0, "エラーはありません。"},
        {-1, "ボーレートの設定値が正しくありません。"},
        {-2, "パリティチェック方法の設定値が正しくありません。"},
        {-3, "転送バイト当りの受信ビットが正しくありません。"},
        {-4, "ストップビット数の設定値が正しくありません。"},
        {-5, "RTS フロー制御の設定値が正しくありません。"},
        {-6, "DTR フロー制御の設定値が正しくありません。"},
        {-7, "ポート番号の設定値が正しくありません。"},
        {-8, "ハンドルの値が正しくありません。"},
        {-51, "ポート番号が１～９６の範囲外です。"},
        {-52, "指定ポートは既にオープンされています。"},
        {-53, "タイムアウト時間(msec) の設定値が正しくありません。"},
        {-54, "指定ポートはオープンされていません。"},
        {-55, "１文字指定読み込みで文字長が０でした。"},
        {-56, "読み込み領域が足りなくなりました。"},
        {-57, "ダミー０"},
        {-58, "イベントハンドルを生成できませんでした。"},
        {-59, "タイムアウトが発生しました。"},
        {-60, "ダミー１"},
        {-61, "ダミー２"},
        {-62, "ダミー３"},
        {-63, "ダミー４"},
        {-64, "入力上でブレークを検出しました。[EV_BREAK]"},
        {-65, "CTS（ 送信可）信号の状態が変わりました。[EV_CTS]"},
        {-66, "DSR（ データセットレディ）信号の状態が変わりました。[EV_DSR]"},
        {-67,
         "回線状態エラーが発生したとき。回線状態エラーには、CE_FRAME、CE_OVERRUN、CE_RXPARITY "
         "があります。[EV_ERR]"},
        {-68, "呼び出し信号を検出しました。[EV_RING]"},
        {-69, "RLSD(=CD)（ 受信線信号検出）信号の状態が変わりました。[EV_RLSD]"},
        {-70, "1 文字受信し、入力バッファに入れました。[EV_RXCHAR]"},
        {-71, "イベント文字を受信し、入力バッファに入れました。[EV_RXFLAG]"},
        {-72, "出力バッファの最後の文字を送信しました。[EV_TXEMPTY]"},
        {-9, nullptr},
        {-20, nullptr},
        {-50, nullptr},
        {-73, nullptr},
        {-200001, nullptr},
    };
    // Codes with no entry, including the gaps between -8, -51 and -72 and a large negative code,
    // return false and leave text as it was.
    for (const Case& c : cases) {
        std::string text = "unchanged";
        const bool found = CCommBasis::GetCommErrorText(c.code, text);
        if (c.text == nullptr) {
            EXPECT_FALSE(found) << c.code;
            EXPECT_EQ(text, "unchanged");
        } else {
            EXPECT_TRUE(found) << c.code;
            // Found texts are prefixed with Error No., the code in brackets, and a colon.
            EXPECT_EQ(text, "Error No. [" + std::to_string(c.code) + "] : " + c.text);
        }
    }
}

TEST_F(CCommBasisTest, SystemCodesGetTheGetLastErrorTextAndPlainWordsOnRequest) {
    std::string text;
    ASSERT_TRUE(CCommBasis::GetCommErrorText(5, text));
    // A positive code is not in the table, so GetCommErrorText returns only the word GetLastError
    // in its place.
    EXPECT_EQ(text, "Error No. [5] : GetLastError");
    ASSERT_TRUE(CCommBasis::GetSystemErrorText(EACCES, text));
    // GetSystemErrorText gives the errno's own wording; for EACCES the text mentions the dialout
    // group. It returns false for zero and for negative codes.
    EXPECT_EQ(text.rfind("Error No. [13] : ", 0), 0u);
    EXPECT_NE(text.find("権限がありません"), std::string::npos);
    EXPECT_NE(text.find("dialout"), std::string::npos);
    EXPECT_FALSE(CCommBasis::GetSystemErrorText(0, text));
    EXPECT_FALSE(CCommBasis::GetSystemErrorText(-59, text));
}

TEST_F(CCommBasisTest, WriteLogFormatsTheTraceLineOnlyWithASink) {
    EXPECT_TRUE(port.WriteLog("CCommBasis", "Open", "成功"));
    EXPECT_EQ(log.lines.back(), "CCommBasis[Open]：成功\n");
    port.SetLogSink(nullptr);
    // Without a sink, WriteLog writes nothing and returns false.
    EXPECT_FALSE(port.WriteLog("CCommBasis", "Open", "成功"));
}

}  // namespace
