#pragma once

#include <array>
#include <cstdint>

#include "app/model/CommandIds.h"
#include "control/ControllerState.h"
#include "platform/UserText.h"

// Which measurement command is available in which controller state. The window enables its menu
// items, toolbar buttons and keys from this table; the controller refuses what it disables.
struct CommandEnablingRow {
    uint32_t commandId;
    const char* menuText;
    bool enabledIn[4];  // indexed by ControllerState: Disconnected, Ready, Measuring, Stopping
};

inline constexpr std::array<CommandEnablingRow, 3> kCommandEnablingTable = {{
    {kConditionsCommand,
     USER_TEXT_NOOP("CommandEnablingTable", "条件設定ダイアログ...(&C)"),
     {true, true, false, true}},
    {kStartCommand,
     USER_TEXT_NOOP("CommandEnablingTable", "スタート(&S)   Enter/F1"),
     {false, true, false, true}},
    {kStopCommand,
     USER_TEXT_NOOP("CommandEnablingTable", "ストップ(&E)   Space/F2"),
     {false, false, true, false}},
}};

// False for a command outside the table and for a state value outside the four states.
constexpr bool IsCommandEnabled(uint32_t commandId, int32_t state) {
    if (state < 0 || state > 3) {
        return false;
    }
    for (const CommandEnablingRow& row : kCommandEnablingTable) {
        if (row.commandId == commandId) {
            return row.enabledIn[state];
        }
    }
    return false;
}

// The menu text of a command of the table; empty for any other.
constexpr const char* MenuText(uint32_t commandId) {
    for (const CommandEnablingRow& row : kCommandEnablingTable) {
        if (row.commandId == commandId) {
            return row.menuText;
        }
    }
    return "";
}

// The enabling of the three commands in one state, as the window's update step reads it, and of
// the commands that replace the record or the settings (loading results, a new document): those
// would mix a file with a running series, so they wait while a measurement runs or stops.
struct CommandEnabling {
    bool conditions = false;
    bool start = false;
    bool stop = false;
    bool replaceDocument = false;
};

// The countdown runs in state Ready; the controller clears replaceDocument for it.
constexpr CommandEnabling CommandEnablingFor(int32_t state) {
    return {IsCommandEnabled(kConditionsCommand, state), IsCommandEnabled(kStartCommand, state),
            IsCommandEnabled(kStopCommand, state),
            state == static_cast<int32_t>(ControllerState::Disconnected) ||
                state == static_cast<int32_t>(ControllerState::Ready)};
}
