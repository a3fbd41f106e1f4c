/*
 * Keeps virtual serial port entries as files in a per-user folder: for each number a symlink to
 * its tty, a name file and an owner pid file. Register creates the folder and takes an exclusive
 * flock on its lock file. It then picks a number through PickNumber and IsTaken and writes the
 * entry through Claim. Unregister removes the three files under the same lock. Lookup and List
 * read entries without the lock and skip any whose tty is gone or whose owner process has exited.
 */
#include "platform/VirtualPortRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct ErrorEntry {
    int code;
    const char* text;
};

// Maps only the registry's own negative codes to texts for GetErrorText; errno values returned by
// other calls are not in it.
constexpr std::array<ErrorEntry, 4> kErrorTable{{
    {VirtualPortRegistry::kErrNumberOutOfRange, "The port number is outside the virtual range."},
    {VirtualPortRegistry::kErrNumberInUse, "The port number is already registered."},
    {VirtualPortRegistry::kErrNoFreeNumber, "No free virtual port number is left."},
    {VirtualPortRegistry::kErrNotRegistered, "The port number is not registered."},
}};

int MakeDirectories(const std::string& path) {
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    // Splitting on '/' gives an empty first part for an absolute path, which adds just "/" to
    // partial; empty parts from doubled slashes likewise create nothing.
    while (std::getline(parts, part, '/')) {
        partial += part + "/";
        if (part.empty()) {
            continue;
        }
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
    }
    return 0;
}

bool ReadLink(const std::string& link, std::string& target) {
    std::array<char, 4096> buffer{};
    // One byte of the buffer is held back, and the target is assigned by length because readlink
    // does not terminate it.
    const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size() - 1);
    if (n < 0) {
        return false;
    }
    target.assign(buffer.data(), static_cast<size_t>(n));
    return true;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int WriteFileAtomically(const std::string& path, const std::string& text) {
    // Writes a sibling .tmp file and renames it over the path, so a reader sees either the old
    // content or the complete new content.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            return EIO;
        }
    }
    return rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
}

bool ProcessAlive(pid_t pid) {
    // Signal 0 only probes the pid; EPERM means the process exists under another user, so it still
    // counts as alive.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// Holds an exclusive lock on the folder's lock file while numbers are checked and claimed.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
        // The lock is held on a separate .lock file inside the folder, and closing the descriptor
        // in the destructor releases the flock.
        fd_ = open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

VirtualPortRegistry::VirtualPortRegistry() : folder_(DefaultFolder()) {}

VirtualPortRegistry::VirtualPortRegistry(std::string folder) : folder_(std::move(folder)) {}

std::string VirtualPortRegistry::DefaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/saltaro/ports";
    }
    // Without an absolute XDG_RUNTIME_DIR the folder is kept apart per user id; uid 1000 gives
    // /tmp/saltaro-1000/ports.
    return "/tmp/saltaro-" + std::to_string(getuid()) + "/ports";
}

bool VirtualPortRegistry::IsVirtualNumber(int number) {
    return number >= kFirstVirtualPort && number <= kLastVirtualPort;
}

std::string VirtualPortRegistry::LinkPath(int number) const {
    return folder_ + "/COM" + std::to_string(number);
}

std::string VirtualPortRegistry::NamePath(int number) const {
    return LinkPath(number) + ".name";
}

std::string VirtualPortRegistry::OwnerPath(int number) const {
    return LinkPath(number) + ".pid";
}

int VirtualPortRegistry::EnsureFolder() const {
    return MakeDirectories(folder_);
}

// An entry is taken while its tty exists and the process that registered it (when known) lives.
bool VirtualPortRegistry::IsTaken(int number) const {
    std::string target;
    // No link, or a link whose target no longer exists, frees the number even when the name and
    // pid files remain.
    if (!ReadLink(LinkPath(number), target)) {
        return false;
    }
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) {
        return false;
    }
    const std::string owner = ReadWholeFile(OwnerPath(number));
    // A missing or empty pid file counts as taken, because there is no owner whose death could be
    // checked.
    return owner.empty() || ProcessAlive(static_cast<pid_t>(std::atol(owner.c_str())));
}

int VirtualPortRegistry::PickNumber(int requested, int& number) const {
    if (requested != 0) {
        if (!IsVirtualNumber(requested)) {
            return kErrNumberOutOfRange;
        }
        number = requested;
        return IsTaken(requested) ? kErrNumberInUse : 0;
    }
    // Automatic picks scan upward from kFirstVirtualPort, so the lowest free number is the one
    // taken.
    for (int candidate = kFirstVirtualPort; candidate <= kLastVirtualPort; ++candidate) {
        if (!IsTaken(candidate)) {
            number = candidate;
            return 0;
        }
    }
    return kErrNoFreeNumber;
}

int VirtualPortRegistry::Claim(const std::string& ttyPath, const NameForNumber& nameFor,
                               int number) {
    const std::string link = LinkPath(number);
    // Claim runs only after PickNumber found the number free, so any link still here is stale.
    unlink(link.c_str());  // a stale entry of a dead owner
    // The name and owner go first, so whoever sees the link also finds its name.
    int error = WriteFileAtomically(NamePath(number), nameFor(number));
    if (error == 0) {
        error = WriteFileAtomically(OwnerPath(number), std::to_string(getpid()));
    }
    if (error == 0 && symlink(ttyPath.c_str(), link.c_str()) != 0) {
        error = errno;
    }
    // On failure the name and pid files are removed so no half-written entry stays behind; the
    // link is created last, so a failure never leaves one.
    if (error != 0) {
        unlink(NamePath(number).c_str());
        unlink(OwnerPath(number).c_str());
    }
    return error;
}

int VirtualPortRegistry::Register(const std::string& ttyPath, const std::string& friendlyName,
                                  int requested, int& number) {
    return Register(
        ttyPath, [&friendlyName](int) { return friendlyName; }, requested, number);
}

int VirtualPortRegistry::Register(const std::string& ttyPath, const NameForNumber& nameFor,
                                  int requested, int& number) {
    number = 0;
    // The range is checked before the filesystem is touched, so a bad number fails without
    // creating the folder.
    if (requested != 0 && !IsVirtualNumber(requested)) {
        return kErrNumberOutOfRange;
    }
    if (const int error = EnsureFolder(); error != 0) {
        return error;
    }
    FolderLock lock(folder_);
    if (!lock.Held()) {
        // A failed open or flock leaves errno set; EIO is returned when errno is 0.
        return errno != 0 ? errno : EIO;
    }
    int picked = 0;
    if (const int error = PickNumber(requested, picked); error != 0) {
        return error;
    }
    const int error = Claim(ttyPath, nameFor, picked);
    if (error == 0) {
        number = picked;
    }
    return error;
}

int VirtualPortRegistry::Unregister(int number) {
    if (!IsVirtualNumber(number)) {
        return kErrNumberOutOfRange;
    }
    FolderLock lock(folder_);
    // Only the removal of the link decides the result; the name and pid files are removed either
    // way.
    const bool existed = unlink(LinkPath(number).c_str()) == 0;
    unlink(NamePath(number).c_str());
    unlink(OwnerPath(number).c_str());
    return existed ? 0 : kErrNotRegistered;
}

std::optional<VirtualPort> VirtualPortRegistry::Lookup(int number) const {
    if (!IsVirtualNumber(number)) {
        return std::nullopt;
    }
    VirtualPort port;
    port.number = number;
    port.linkPath = LinkPath(number);
    // IsTaken filters out stale entries; the link is then read again to fill in the target path.
    if (!IsTaken(number) || !ReadLink(port.linkPath, port.targetPath)) {
        return std::nullopt;
    }
    port.friendlyName = ReadWholeFile(NamePath(number));
    // atol of an empty or missing pid file gives 0, which the header documents as an unknown
    // owner.
    port.ownerPid = std::atol(ReadWholeFile(OwnerPath(number)).c_str());
    return port;
}

std::vector<VirtualPort> VirtualPortRegistry::List() const {
    std::vector<VirtualPort> ports;
    for (int number = kFirstVirtualPort; number <= kLastVirtualPort; ++number) {
        if (auto port = Lookup(number)) {
            ports.push_back(std::move(*port));
        }
    }
    return ports;
}

bool VirtualPortRegistry::GetErrorText(int code, std::string& text) {
    for (const auto& entry : kErrorTable) {
        if (entry.code == code) {
            text = entry.text;
            return true;
        }
    }
    return false;
}
