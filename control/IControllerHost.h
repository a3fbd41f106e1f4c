#pragma once

#include <cstdint>
#include <string>

class CSaltaroQmDoc;
class IDeviceLink;

// The window services the controller uses besides the display: timers, pauses, message boxes and
// the conditions dialog. Everything is called on the user-interface thread.
class IControllerHost {
public:
    virtual ~IControllerHost() = default;

    // (Re)starts timer id with the interval; the host later calls the controller's OnTimer(id)
    // on the user-interface thread, repeatedly until KillTimer(id).
    virtual void StartTimer(uint32_t id, uint32_t intervalMs) = 0;
    virtual void KillTimer(uint32_t id) = 0;
    // Blocks the user-interface thread; part of the device timing.
    virtual void Pause(uint32_t ms) = 0;
    // A message box with an OK button, captioned with the application title, with the warning
    // icon (the original framework's icon for an OK box that names none).
    virtual void ShowMessage(const std::string& text) = 0;
    // A Yes/No question with the question icon; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Runs the conditions dialog modally on a copy of the document's settings, handing it the
    // device link for the device search of its OK button. On OK the edited copy replaces the
    // document's settings and the result is true; on Cancel the document is untouched.
    virtual bool RunConditionsDialog(CSaltaroQmDoc& document, IDeviceLink& device) = 0;
    // Called every few milliseconds while the controller waits for the event thread to end: the
    // thread may be held by a notice that only the user-interface thread can show or dismiss.
    virtual void ServePendingNotices() {}
};
