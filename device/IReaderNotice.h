#pragma once

#include <cstdint>
#include <string>

// How the reply reader, running on the event thread, tells the user about trouble. The window
// implements it from its own thread; the reader waits until a message has been dismissed.
class IReaderNotice {
public:
    virtual ~IReaderNotice() = default;
    // The reader's short failure boxes: "NG(1)", "NG(2-1)", "NG(2-2)", "NG(3-1)", "NG(3-2)".
    virtual void ShowReaderMessage(const std::string& text) = 0;
    // A line was dropped without being queued (a line longer than the reply line: 200001).
    virtual void ReportDroppedReply(int32_t errorCode) = 0;
};
