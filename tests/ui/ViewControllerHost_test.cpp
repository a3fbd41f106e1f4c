/*
 * Tests that ViewControllerHost hands timers, message boxes, yes/no questions, the conditions
 * dialog and pending notices to handlers installed on it. The first test drives real timers
 * through the Qt event loop with PumpUntil and checks which ids reach the handler. The second
 * installs recording replacements and checks the texts they saw, in order, and the parent given to
 * the dialog.
 */
#include "ui/ViewControllerHost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <vector>

#include "ViewTestSupport.h"
#include "app/model/CSaltaroQmDoc.h"
#include "app/model/IDocumentShell.h"
#include "device/CMervaldoLib.h"

namespace {

// Each timer ticks its own id until it is killed; stopping them all silences every one.
TEST(ViewControllerHost, TimersTickTheirIdsUntilKilledOrStopped) {
    QWidget window;
    ViewControllerHost host(window);
    std::vector<uint32_t> ticks;
    host.SetTimerHandler([&](uint32_t id) { ticks.push_back(id); });
    host.StartTimer(11, 1);
    // A 1 ms interval gives three ticks quickly; every one must carry id 11, since no other timer
    // runs yet.
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 3; }));
    EXPECT_EQ(ticks, (std::vector<uint32_t>(ticks.size(), 11)));
    host.KillTimer(11);
    host.KillTimer(99);  // never started: nothing to do
    ticks.clear();
    host.StartTimer(12, 1);
    host.StartTimer(13, 0xFFFFFFFFu);  // beyond what a timer takes: waits as long as it can
    ASSERT_TRUE(PumpUntil([&] { return !ticks.empty(); }));
    // Only the front is checked, because timer 13 cannot fire within the pump.
    EXPECT_EQ(ticks.front(), 12u);
    host.StopTimers();
    ticks.clear();
    // Twenty milliseconds of event processing gives any timer still running a chance to tick; none
    // may.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(ticks.empty());
}

TEST(ViewControllerHost, BoxesAndTheDialogGoToTheirReplacements) {
    QWidget window;
    ViewControllerHost host(window);
    std::vector<std::string> shown;
    host.SetMessagePresenter([&](const std::string& text) { shown.push_back(text); });
    host.SetQuestionPresenter([&](const std::string& text) {
        shown.push_back(text);
        // Only the exact text "yes?" answers true, so the two AskYesNo calls check both answers.
        return text == "yes?";
    });
    QWidget* dialogParent = nullptr;
    host.SetConditionsDialogRunner([&](CSaltaroQmDoc&, IDeviceLink&, QWidget* parent) {
        dialogParent = parent;
        return true;
    });
    int served = 0;
    host.SetNoticeServer([&] { ++served; });
    host.ShowMessage("計測を開始します。");
    EXPECT_TRUE(host.AskYesNo("yes?"));
    EXPECT_FALSE(host.AskYesNo("no?"));
    RecordingShell shell;
    CSaltaroQmDoc document(shell);
    CMervaldoLib device;
    EXPECT_TRUE(host.RunConditionsDialog(document, device));
    EXPECT_EQ(dialogParent, &window) << "the dialog is owned by the view's window";
    host.ServePendingNotices();
    EXPECT_EQ(served, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"計測を開始します。", "yes?", "no?"}));
    EXPECT_TRUE(static_cast<bool>(host.MessagePresenterInUse()));
}

}  // namespace
