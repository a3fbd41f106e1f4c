/*
 * Finds other processes holding a character device open. It walks each numeric folder under the
 * proc root and stats every numbered descriptor in its fd folder, comparing device numbers. This
 * process and the ignored pids are passed over. An unreadable proc root or fd folder marks the
 * scan incomplete. Describe and KnownGrabberAdvice then turn the holders into text.
 */
#include "tools/saltaro-cli/PortHolders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

bool IsNumber(const char* text) {
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (!std::isdigit(static_cast<unsigned char>(*text))) {
            return false;
        }
    }
    return true;
}

std::string ProcessName(const std::string& processFolder) {
    // The comm file holds the process's short name on one line; an unreadable or empty one gives
    // "?".
    std::ifstream in(processFolder + "/comm");
    std::string name;
    std::getline(in, name);
    return name.empty() ? "?" : name;
}

// True when one of the process's descriptors is the device; false also when they are hidden.
bool HoldsDevice(const std::string& fdFolder, dev_t device, bool& hidden) {
    DIR* folder = opendir(fdFolder.c_str());
    if (folder == nullptr) {
        hidden = true;
        return false;
    }
    bool holds = false;
    while (dirent* entry = readdir(folder)) {
        struct stat target {};
        // stat follows the descriptor link to the open file, so st_rdev is the device's own
        // number, not the link's.
        if (IsNumber(entry->d_name) &&
            stat((fdFolder + "/" + entry->d_name).c_str(), &target) == 0 &&
            S_ISCHR(target.st_mode) && target.st_rdev == device) {
            holds = true;
            break;
        }
    }
    closedir(folder);
    return holds;
}

}  // namespace

PortHolders PortHolders::Scan(const std::string& devicePath, const std::vector<pid_t>& ignored,
                              const std::string& procRoot) {
    PortHolders result;
    struct stat port {};
    // A path that is missing or is not a character device gives an empty result that is not marked
    // incomplete.
    if (stat(devicePath.c_str(), &port) != 0 || !S_ISCHR(port.st_mode)) {
        return result;
    }
    DIR* proc = opendir(procRoot.c_str());
    if (proc == nullptr) {
        result.m_incomplete = true;
        return result;
    }
    const std::string self = std::to_string(getpid());
    while (dirent* entry = readdir(proc)) {
        if (!IsNumber(entry->d_name) || self == entry->d_name) {
            continue;
        }
        // IsNumber has already checked that the name is all digits before stol reads it.
        const pid_t pid = static_cast<pid_t>(std::stol(entry->d_name));
        if (std::find(ignored.begin(), ignored.end(), pid) != ignored.end()) {
            continue;
        }
        const std::string processFolder = procRoot + "/" + entry->d_name;
        bool hidden = false;
        if (HoldsDevice(processFolder + "/fd", port.st_rdev, hidden)) {
            result.m_holders.push_back({pid, ProcessName(processFolder)});
        }
        // Once any fd folder was hidden, the whole result stays incomplete.
        result.m_incomplete = result.m_incomplete || hidden;
    }
    closedir(proc);
    return result;
}

std::string PortHolders::Describe() const {
    std::string text;
    for (const Holder& holder : m_holders) {
        text +=
            (text.empty() ? "" : ", ") + holder.name + " (pid " + std::to_string(holder.pid) + ")";
    }
    return text;
}

std::string PortHolders::KnownGrabberAdvice() const {
    std::string advice;
    for (const Holder& holder : m_holders) {
        // Names are matched exactly against the comm text, and each matching holder adds its own
        // advice line.
        if (holder.name == "ModemManager") {
            advice +=
                "ModemManager probes serial adapters as modems; the package's udev rule tells it "
                "to leave the device alone (unplug and plug in the device after installing), or "
                "stop it: sudo systemctl stop ModemManager\n";
        } else if (holder.name == "brltty") {
            advice +=
                "brltty takes USB serial adapters for Braille displays; without a Braille "
                "display remove it: sudo apt remove brltty (then plug the device in again)\n";
        }
    }
    return advice;
}
