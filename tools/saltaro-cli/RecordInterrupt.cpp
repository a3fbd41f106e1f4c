/*
 * Installs one handler for SIGINT, SIGTERM and SIGHUP that only sets a sig_atomic_t flag. The
 * earlier actions are kept, and the destructor puts them back.
 */
#include "tools/saltaro-cli/RecordInterrupt.h"

namespace {

volatile std::sig_atomic_t g_raised = 0;

void OnSignal(int) {
    g_raised = 1;
}

}  // namespace

RecordInterrupt::RecordInterrupt() {
    // Cleared so that a signal caught while an earlier object lived does not stop this run.
    g_raised = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
    sigaction(SIGHUP, &action, &m_previousHangUp);
}

RecordInterrupt::~RecordInterrupt() {
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    sigaction(SIGHUP, &m_previousHangUp, nullptr);
}

bool RecordInterrupt::Raised() {
    return g_raised != 0;
}
