#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/model/SaltaroSettings.h"

// What a binding reads from and writes to the conditions dialog's controls, by control id.
class CommDlgControlAccess {
public:
    virtual ~CommDlgControlAccess() = default;

    virtual std::string Text(int id) const = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual bool IsChecked(int id) const = 0;
    virtual void SetChecked(int id, bool on) = 0;
    // A drop-down list's entry: its index, -1 for none.
    virtual int ListIndex(int id) const = 0;
    virtual void SetList(int id, const std::vector<std::string>& entries, int index) = 0;
};

// One field of the conditions dialog: its controls, the setting it shows and takes back, how it
// is checked and with which message, and the control that enables it. The rows stand in the
// order OK takes them, and the first refusal is the message shown.
struct CommDlgBinding {
    // The field's controls: one, the radio buttons of a choice, or none for a check across
    // settings already taken.
    std::vector<int> ids;
    // Enabled while this check box or radio button is checked and enabled itself; 0: always.
    // A field whose parent is off is not taken, unless takenWhileOff.
    int parent = 0;
    bool takenWhileOff = false;
    // Puts the setting into the controls.
    std::function<void(const SaltaroSettings& settings, CommDlgControlAccess& controls)> show;
    // Takes the controls into the setting; the message of a refusal, or the empty text.
    std::function<std::string(SaltaroSettings& settings, const CommDlgControlAccess& controls)>
        take;
};

class CommDlgBindings {
public:
    static std::span<const CommDlgBinding> Rows();

    // Every control with a parent, enabled as its parent chain stands.
    static void ApplyEnabling(const CommDlgControlAccess& controls,
                              const std::function<void(int id, bool on)>& enable);
    // Takes every row whose parent chain is on, in order; the first refusal's message, or empty.
    static std::string TakeAll(SaltaroSettings& settings, const CommDlgControlAccess& controls);
    static void ShowAll(const SaltaroSettings& settings, CommDlgControlAccess& controls);

    // A decimal with two places, as the weight and the graph ranges are shown.
    static std::string Fixed2(double value);
};
