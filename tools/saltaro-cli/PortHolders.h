#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

// The processes that have a device file open, as /proc shows them: every /proc/<pid>/fd link
// that leads to the same character device. Processes of other users stay hidden from a normal
// user; Incomplete() then says that the list may lack some.
class PortHolders {
public:
    struct Holder {
        pid_t pid = 0;
        std::string name;  // /proc/<pid>/comm
    };

    // Processes in `ignored` (for a virtual port: the simulator that made it) are left out.
    static PortHolders Scan(const std::string& devicePath, const std::vector<pid_t>& ignored = {},
                            const std::string& procRoot = "/proc");

    const std::vector<Holder>& List() const { return m_holders; }
    bool Incomplete() const { return m_incomplete; }
    // "ModemManager (pid 812), brltty (pid 640)"; empty without holders.
    std::string Describe() const;
    // What to do about the known grabbers of USB serial adapters among the holders, or empty.
    std::string KnownGrabberAdvice() const;

private:
    std::vector<Holder> m_holders;
    bool m_incomplete = false;
};
