#pragma once

#include <string>

// A pseudo-terminal pair in raw mode. The object keeps a descriptor of the slave open, so that
// clients may open and close the slave side repeatedly without the master seeing a hang-up;
// HangUp() closes everything, which the slave's users see as the device being unplugged.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Returns 0 or an errno value.
    int Open();
    void HangUp();
    // Waits, at most timeoutMs, until the slave's users have read everything written to the
    // master, so that a hang-up right after does not throw away bytes still in the pty.
    void WaitUntilRead(int timeoutMs) const;
    // Closes the slave descriptor held by this object: the master then sees a hang-up as soon as
    // the last client closes the slave.
    void ReleaseSlave();

    bool IsOpen() const { return masterFd_ >= 0; }
    int MasterFd() const { return masterFd_; }
    const std::string& SlavePath() const { return slavePath_; }

private:
    int masterFd_ = -1;
    int slaveFd_ = -1;
    std::string slavePath_;
};
