#include "device/SystemErrorNotice.h"

#include <cstdio>
#include <cstring>

#include "device/IThreadMessageSink.h"

std::string SystemErrorText(int code) {
    char buffer[256] = {};
    // GNU strerror_r returns the text, which need not be in buffer.
    return strerror_r(code, buffer, sizeof buffer);
}

void ShowSystemError(IThreadMessageSink* window, int code) {
    const std::string text = SystemErrorText(code);
    if (window) {
        window->ShowNotice("Error", text);
        return;
    }
    std::fprintf(stderr, "Error: %s\n", text.c_str());
}
