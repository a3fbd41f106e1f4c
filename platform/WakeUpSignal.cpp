#include "platform/WakeUpSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

WakeUpSignal::WakeUpSignal() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeUpSignal::~WakeUpSignal() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void WakeUpSignal::Signal() {
    if (m_fd < 0) {
        return;
    }
    const std::uint64_t one = 1;
    // A full counter (2^64 - 2 signals) is readable already, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof(one));
}

void WakeUpSignal::Clear() {
    if (m_fd < 0) {
        return;
    }
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(m_fd, &count, sizeof(count));
}
