/*
 * Turns a system error number into text through SystemErrorTexts and shows it in the sink's
 * notice. Without a sink, it writes the text to stderr.
 */
#include "device/SystemErrorNotice.h"

#include <cstdio>

#include "device/IThreadMessageSink.h"
#include "platform/SystemErrorTexts.h"

std::string SystemErrorText(int code) {
    return SystemErrorTexts::Japanese(code);
}

void ShowSystemError(IThreadMessageSink* window, int code) {
    const std::string text = SystemErrorText(code);
    if (window) {
        window->ShowNotice("Error", text);
        return;
    }
    std::fprintf(stderr, "Error: %s\n", text.c_str());
}
