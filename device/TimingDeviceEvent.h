#pragma once

#include <cstdint>
#include <string>

// One reply of a timing device as the measurement takes it in, whatever the model's words.
// replyNumber is the model's own number of the reply's kind, which the reply pane shows.
struct TimingDeviceEvent {
    enum class Type {
        kAnswer,    // a command's answer: accepted (ok) or refused
        kPulse,     // an input's pulse report; only shown
        kEdge,      // an edge on an input with its time
        kOverflow,  // the device lost edges
        kTimeout,   // the device ended the series: no edge came for too long
        kOther,     // a reply the measurement only shows
        kFailure,   // a line that could not be read (failureCode, failureText)
    };
    // Which edge of the jump an input reports.
    enum class Input { kLanding, kTakeOff, kOther };

    Type type = Type::kOther;
    int replyNumber = 0;
    bool ok = false;               // kAnswer
    Input input = Input::kOther;   // kEdge
    unsigned inputNumber = 0;      // kEdge, kPulse: the device's number of the input
    unsigned capture = 0;          // kEdge, kPulse: the capture channel; only shown
    std::uint32_t timeUs = 0;      // kEdge: the edge's time in microseconds
    std::int32_t failureCode = 0;  // kFailure
    std::string failureText;       // kFailure
};
