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
    kScoreRule = 32794,
    kLoadRoster = 32795,
    kStartSession = 32796,
    kRedoTrial = 32797,
    kSkipAthlete = 32798,
    kPreviousAthlete = 32799,
    kEndSession = 32800,
    kNewDocument = 57600,
    kOpenDocument = 57601,
    kSaveDocument = 57603,
    kAbout = 57664,
    kExit = 57665,
    kToggleToolBar = 59392,
};
