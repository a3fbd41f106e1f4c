/*
 * A test double that implements both the display and the host interface of the controller. Each
 * display call is appended to its own public vector and, for most kinds, also as a text line to
 * the mutex-guarded events log. Timers are forwarded to the CControllerEventLoop, so they reach
 * the attached controller only while a test pumps the loop through Run. Dialog results, yes/no
 * answers, auto-scale results and pauses come from public fields that the test sets beforehand.
 * Tests call ClearRecords after their set-up so that they inspect only their own calls.
 */
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "control/CControllerEventLoop.h"
#include "control/IControllerHost.h"
#include "control/IMeasurementDisplay.h"

// Display and window services of the controller for tests: records every call in order, runs the
// timers on a real message loop (with intervals the test may shorten) and pauses for real, unless
// the test takes the pauses over (pauses).
class ControllerTestHost : public IMeasurementDisplay, public IControllerHost {
public:
    using Dialog = std::function<bool(CSaltaroQmDoc&, IDeviceLink&)>;

    // Display
    void ClearStatistics() override { Log("ClearStatistics"); }
    void ResetPlot() override { Log("ResetPlot"); }
    void ClearPlots() override { Log("ClearPlots"); }
    // Stores the erase flag so tests can count relayouts next to plotted jumps.
    void Relayout(bool erase) override {
        relayouts.push_back(erase);
        Log("Relayout");
    }
    void PlotJump(uint32_t jumpCount) override {
        plottedJumps.push_back(jumpCount);
        Log("PlotJump " + std::to_string(jumpCount));
    }
    // The result is whatever the test put in autoScaleChanges, which is false by default.
    bool AutoScaleUpdate(bool force) override {
        autoScaleCalls.push_back(force);
        Log(force ? "AutoScaleUpdate force" : "AutoScaleUpdate");
        return autoScaleChanges;
    }
    void PaintCountdown(int32_t countdown) override {
        countdowns.push_back(countdown);
        Log("PaintCountdown " + std::to_string(countdown));
    }
    // Goes only into repaints and not into the events log.
    void Repaint(bool erase) override { repaints.push_back(erase); }
    void SetReplyText(const std::string& text) override {
        replyTexts.push_back(text);
        Log("Reply " + text);
    }

    // Window services
    void StartTimer(uint32_t id, uint32_t intervalMs) override {
        // The pair is recorded before the loop starts the timer, so it shows the interval the
        // controller asked for, not any override.
        timerStarts.push_back({id, intervalMs});
        loop.StartTimer(id, intervalMs);
    }
    void KillTimer(uint32_t id) override { loop.KillTimer(id); }
    // A test that sets pauses, for example a no-op, makes the controller's pauses take no time;
    // otherwise the thread really sleeps.
    void Pause(uint32_t ms) override {
        if (pauses) {
            pauses(ms);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    }
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        Log("Message " + text);
    }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answerYes;
    }
    bool RunConditionsDialog(CSaltaroQmDoc& document, IDeviceLink& device) override {
        ++dialogRuns;
        // With no dialog set, the conditions dialog reports false, as if it had been cancelled.
        return dialog ? dialog(document, device) : false;
    }

    // Forgets what was recorded so far (the set-up's calls).
    void ClearRecords() {
        relayouts.clear();
        plottedJumps.clear();
        autoScaleCalls.clear();
        countdowns.clear();
        repaints.clear();
        replyTexts.clear();
        messages.clear();
        questions.clear();
        timerStarts.clear();
        // Only events is taken under the mutex, the same mutex Log and Events use.
        std::lock_guard<std::mutex> lock(mutex);
        events.clear();
    }

    bool Run(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        // Tests treat true as done having returned true before the timeout ran out.
        return loop.RunUntil(done, timeout);
    }
    void Log(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(entry);
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy made under the lock, so the caller can read it while Log keeps appending.
        return events;
    }

    CControllerEventLoop loop;
    Dialog dialog;
    std::function<void(uint32_t ms)> pauses;
    int dialogRuns = 0;
    bool answerYes = true;
    bool autoScaleChanges = false;
    std::vector<bool> relayouts;
    std::vector<uint32_t> plottedJumps;
    std::vector<bool> autoScaleCalls;
    std::vector<int32_t> countdowns;
    std::vector<bool> repaints;
    std::vector<std::string> replyTexts;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::pair<uint32_t, uint32_t>> timerStarts;

private:
    std::mutex mutex;
    std::vector<std::string> events;
};
