/*
 * Turns the signals in kSignals into the Qt signal Received, emitted on the object's thread, by
 * way of a pipe. Install makes a non-blocking pipe, watches its read end with a QSocketNotifier,
 * publishes the write end in a global the handler can reach, and installs OnSignal while saving
 * each previous action. The handler writes one byte per signal, and OnReadable drains the pipe.
 * Restore puts the saved actions back and clears the global; the destructor calls it before
 * closing both ends.
 */
#include "app/shell/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

// Written by the handler, so it must be a plain value; -1 while no object is installed.
volatile std::sig_atomic_t g_writeFd = -1;

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() {
    // Restore runs first, so the handler stops using the write end before that end is closed.
    Restore();
    if (m_readFd >= 0) {
        ::close(m_readFd);
    }
    if (m_writeFd >= 0) {
        ::close(m_writeFd);
    }
}

// A second call after success makes no second pipe. A failed pipe2 changes nothing, so Install can
// be tried again.
bool TerminationSignals::Install() {
    if (m_installed) {
        return true;
    }
    int fds[2];
    // O_NONBLOCK keeps the handler's write from blocking on a full pipe, and it lets the drain
    // loop in OnReadable end when the pipe is empty instead of waiting.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
    // The write end is published before any handler is installed, so a signal that arrives right
    // after sigaction already finds the pipe.
    g_writeFd = m_writeFd;
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        // Each previous action is kept at its signal's index for Restore.
        sigaction(kSignals[i], &action, &m_previous[i]);
    }
    m_installed = true;
    return true;
}

void TerminationSignals::Restore() {
    if (!m_installed) {
        return;
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    g_writeFd = -1;
    m_installed = false;
}

void TerminationSignals::OnSignal(int signalNumber) {
    // write may change errno, and the interrupted code must see its own value again.
    const int savedErrno = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request to close; one more changes nothing.
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

// Signals that came together make one request.
void TerminationSignals::OnReadable() {
    // The pipe is read 16 bytes at a time until read returns 0 or -1. Only the last byte of the
    // last full read is kept, so SIGINT followed by SIGTERM give one Received(SIGTERM).
    unsigned char bytes[16];
    int last = 0;
    for (ssize_t n = ::read(m_readFd, bytes, sizeof bytes); n > 0;
         n = ::read(m_readFd, bytes, sizeof bytes)) {
        last = bytes[n - 1];
    }
    // A zero means nothing was read, so no request is emitted.
    if (last != 0) {
        emit Received(last);
    }
}
