#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A virtual serial port: a symbolic link COM<n> in the ports folder that points at a tty, with its
// friendly name (UTF-8) in COM<n>.name beside it. Simulators and tests register themselves here;
// the serial port maps numbers through it and discovery enumerates it.
struct VirtualPort {
    int number = 0;
    std::string linkPath;      // <folder>/COM<n>
    std::string targetPath;    // the tty the link points at
    std::string friendlyName;  // empty when the name file is missing
    long ownerPid = 0;         // the process that registered it; 0 when unknown
};

class VirtualPortRegistry {
public:
    // Virtual ports use only these numbers, so they never collide with real ports (1 to 199).
    static constexpr int kFirstVirtualPort = 200;
    static constexpr int kLastVirtualPort = 255;

    static constexpr int kErrNumberOutOfRange = -9101;
    static constexpr int kErrNumberInUse = -9102;
    static constexpr int kErrNoFreeNumber = -9103;
    static constexpr int kErrNotRegistered = -9104;

    using NameForNumber = std::function<std::string(int number)>;

    // The ports folder: $XDG_RUNTIME_DIR/saltaro/ports, or /tmp/saltaro-<uid>/ports without it.
    VirtualPortRegistry();
    explicit VirtualPortRegistry(std::string folder);

    static std::string DefaultFolder();
    static bool IsVirtualNumber(int number);
    const std::string& Folder() const { return folder_; }

    // Registers ttyPath under `requested`, or under the lowest free number when requested is 0.
    // Entries whose owner died (target gone, or owning process gone) count as free. Two processes
    // registering at once never get the same number. Returns 0, a code above or an errno value.
    int Register(const std::string& ttyPath, const std::string& friendlyName, int requested,
                 int& number);
    // As above, with the friendly name made from the number that was taken.
    int Register(const std::string& ttyPath, const NameForNumber& nameFor, int requested,
                 int& number);
    int Unregister(int number);

    // Live entries in number order; stale ones (tty or owner gone) are left out.
    std::vector<VirtualPort> List() const;
    std::optional<VirtualPort> Lookup(int number) const;

    std::string LinkPath(int number) const;

    static bool GetErrorText(int code, std::string& text);

private:
    int EnsureFolder() const;
    bool IsTaken(int number) const;
    int Claim(const std::string& ttyPath, const NameForNumber& nameFor, int number);
    int PickNumber(int requested, int& number) const;
    std::string NamePath(int number) const;
    std::string OwnerPath(int number) const;

    std::string folder_;
};
