#pragma once

#include <string>

class IThreadMessageSink;

// The system's text for a system error number, as a worker thread reports it.
std::string SystemErrorText(int code);
// Shows that text in a notice titled "Error"; without a sink it goes to stderr, since a worker
// thread has nobody else to tell.
void ShowSystemError(IThreadMessageSink* window, int code);
