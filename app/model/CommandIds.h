#pragma once

#include <cstdint>

// Command ids of the main menu, the toolbar and the accelerators. The window shows them as its
// actions' object names; the controller's enabling table uses the measurement ones.
enum CommandId : std::uint32_t {
    kSaveResults = 32772,
    kConditionsCommand = 32774,
    kStartCommand = 32776,
    kStopCommand = 32778,
    kLoadResults = 32788,
    kSaveReport = 32792,
    kHistory = 32793,
    kLoadRoster = 32794,
    kStartSession = 32795,
    kRedoTrial = 32796,
    kSkipAthlete = 32797,
    kPreviousAthlete = 32798,
    kEndSession = 32799,
    kNewDocument = 57600,
    kOpenDocument = 57601,
    kSaveDocument = 57603,
    kAbout = 57664,
    kExit = 57665,
    kToggleToolBar = 59392,
};
