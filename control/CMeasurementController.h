#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "control/CReplyIntake.h"
#include "control/CommandEnablingTable.h"
#include "control/ControllerState.h"
#include "control/IMeasurementStop.h"

class CSaltaroQmDoc;
class IControllerHost;
class IMeasurementDisplay;
class IThreadMessageSink;
class ITimingDevice;
class IToneSink;

// The measurement controller that the view carries: it applies the conditions and configures the
// device, counts down, starts, limits and stops a measurement, and reacts to the worker threads.
// It owns the timing device it is given and the measurement's state; the edge level is the reply
// intake's; the record, the settings and the results-saved flag are the document's. Every handler
// runs on the user-interface thread.
class CMeasurementController : public IMeasurementStop {
public:
    // Drives device, which whoever assembles the program makes (MakeTimingDevice).
    CMeasurementController(CSaltaroQmDoc& document, IMeasurementDisplay& display,
                           IControllerHost& host, std::unique_ptr<ITimingDevice> device);
    // Stops the worker threads and closes the port without messages, in case the owner has not
    // run ReleaseDevice.
    ~CMeasurementController();
    CMeasurementController(const CMeasurementController&) = delete;
    CMeasurementController& operator=(const CMeasurementController&) = delete;

    // Where the worker threads post their messages (WM_DEVICE_REPLY to WM_METRONOME_ABORT; the
    // view's window). Without a sink
    // the event thread and the metronome cannot start.
    void SetMessageSink(IThreadMessageSink* sink) { m_sink = sink; }
    // Where the start tone sounds; nullptr restores the default output device.
    void SetToneSink(IToneSink* tone);
    // Asked before each start, after the question about unsaved results: false holds the start
    // back. Told after each series has stopped (count, time, stop command or the device's
    // time-out), not after the stop of an exit or a communication failure.
    void SetStartCheck(std::function<bool()> check) { m_startCheck = std::move(check); }
    void SetSeriesEndedHandler(std::function<void()> handler) {
        m_seriesEnded = std::move(handler);
    }

    // Command kConditionsCommand; also run once at the end of the view's initial update. Ignored
    // while measuring, as the enabling table disables it.
    void OnConditions();
    // Commands kStartCommand and kStopCommand. A command the enabling table disables in the
    // current state is ignored, so keys cannot bypass the table.
    void OnStartStop(uint32_t commandId);
    // The enabling of the commands in the current state, the countdown included.
    CommandEnabling OnUpdateCommands() const;
    // True from the start command until the stop has completed: the countdown, the measurement
    // and its stop.
    bool IsMeasurementRunning() const;
    // Timers kCountdownTimer, kTimeLimitTimer and kStopTimer.
    void OnTimer(uint32_t timerId);
    // The worker threads' messages, WM_DEVICE_REPLY to WM_METRONOME_ABORT.
    void OnDeviceReply();
    void OnDeviceFailure();
    void OnMetronomeEnd();
    void OnMetronomeAbort();
    // Hands one posted worker-thread message to its handler; other numbers are ignored.
    void OnThreadMessage(uint32_t message);
    // The view's destruction: stops a running countdown or measurement as StopForExit does,
    // stops the event thread and the metronome and closes the port, reporting a close failure.
    void ReleaseDevice();
    // The program is about to end: a running countdown or measurement is stopped as the stop
    // command does (PREP sent), the stop is completed at once, the worker threads end and the
    // port closes, so the device is left stopped whatever happens next. The series taken waits
    // to be saved when it holds at least one jump; the device has to be configured again.
    void StopForExit();
    // The user kept the window after StopForExit: the device is identified and configured again
    // as the conditions' OK does, so the window is ready to measure; a device that no longer
    // answers leaves the controller disconnected, and the reply pane says to press OK in the
    // conditions. Nothing happens unless StopForExit closed the link.
    void ResumeAfterRefusedExit();

    // Steps used by the handlers.
    bool IdentifyDevice();
    void StampStartTime();
    void RequestStop() override;
    bool IsStopping() const override { return m_state == ControllerState::Stopping; }

    ControllerState State() const { return m_state; }
    bool IsPortOpen() const { return m_portOpen != 0; }
    uint8_t EdgeLevel() const { return m_intake.EdgeLevel(); }
    int32_t Countdown() const { return m_countdown; }
    ITimingDevice& Device() { return *m_device; }
    CSaltaroQmDoc& Document() { return m_document; }

private:
    void CloseLink(bool reportFailure);
    void ApplySorterSettings();
    void ApplyGraphRanges();
    bool ConfigureDevice();
    void SendPulseSetup();
    void ReportDeviceError(int32_t code);
    void PrepareRecord();
    void OnStart();
    void OnCountdownTick();
    void BeginMeasurement();
    void StartMetronome();
    void OnStopCompleted();
    void EndCountdown();
    void StopReader();
    void ClaimJournal();
    void BeginJournal();

    CSaltaroQmDoc& m_document;
    IMeasurementDisplay& m_display;
    IControllerHost& m_host;
    std::unique_ptr<ITimingDevice> m_device;
    std::unique_ptr<IToneSink> m_defaultTone;
    IToneSink* m_tone = nullptr;
    IThreadMessageSink* m_sink = nullptr;
    uint8_t m_portOpen = 0;
    ControllerState m_state = ControllerState::Disconnected;
    int32_t m_countdown = 0;
    bool m_stoppedForExit = false;
    CReplyIntake m_intake;
    std::function<bool()> m_startCheck;
    std::function<void()> m_seriesEnded;
};
