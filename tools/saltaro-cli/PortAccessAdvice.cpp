/*
 * Builds the fix text for a serial port that could not be opened, from the node's owner, group and
 * mode and from the user and group databases. ForPermissionDenied picks the first case that
 * applies: a port the package's udev rule covers, split by whether the rule is installed; then a
 * dialout port whose group the user gained after this session began; then a dialout port or a node
 * that cannot be stat-ed; and last a port of another group. The ownership line is prepended
 * whenever stat succeeded.
 */
#include "tools/saltaro-cli/PortAccessAdvice.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kRuleFolders[] = {"/etc/udev/rules.d", "/usr/lib/udev/rules.d",
                                        "/lib/udev/rules.d"};
constexpr const char* kDialoutFix = "sudo usermod -aG dialout $USER, then log out and log in again";

std::string UserName(uid_t uid) {
    const passwd* user = getpwuid(uid);
    // Falls back to the numeric id when it has no database entry.
    return user != nullptr ? user->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const group* entry = getgrgid(gid);
    return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

bool SessionHasGroup(gid_t gid) {
    if (getegid() == gid) {
        return true;
    }
    // A first call with size zero only asks for the number of supplementary groups. A failure (-1)
    // or zero leaves the list empty, and the result is false.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0 && getgroups(count, groups.data()) == count) {
        for (gid_t member : groups) {
            if (member == gid) {
                return true;
            }
        }
    }
    return false;
}

// Listed in the group database, whether or not this session carries the group yet.
bool UserListedInGroup(const group& entry) {
    const passwd* user = getpwuid(getuid());
    if (user == nullptr) {
        return false;
    }
    // A primary group comes from the passwd entry rather than the group's member list, so it is
    // checked first.
    if (user->pw_gid == entry.gr_gid) {
        return true;
    }
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (std::strcmp(*member, user->pw_name) == 0) {
            return true;
        }
    }
    return false;
}

std::string OwnershipText(const struct stat& info) {
    char mode[8];
    // Only the permission bits, as three octal digits; for example, mode 0660 gives "660".
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
    return UserName(info.st_uid) + ":" + GroupName(info.st_gid) + ", mode " + mode;
}

}  // namespace

bool PortAccessAdvice::RuleInstalled() {
    for (const char* folder : kRuleFolders) {
        if (access((std::string(folder) + "/" + kRuleName).c_str(), F_OK) == 0) {
            return true;
        }
    }
    return false;
}

bool PortAccessAdvice::RuleCovers(const std::string& devicePath, const std::string& friendlyName) {
    // Only USB serial nodes qualify, and the generic "USB Serial Device" string counts only for
    // /dev/ttyACM nodes.
    const bool usb = devicePath.starts_with("/dev/ttyUSB") || devicePath.starts_with("/dev/ttyACM");
    return usb && (friendlyName.find("Veltrax USB UART") != std::string::npos ||
                   (devicePath.starts_with("/dev/ttyACM") &&
                    friendlyName.find("USB Serial Device") != std::string::npos));
}

std::string PortAccessAdvice::ForPermissionDenied(const std::string& devicePath,
                                                  const std::string& friendlyName) {
    struct stat info {};
    const bool known = stat(devicePath.c_str(), &info) == 0;
    const group* dialout = getgrnam("dialout");
    const bool dialoutPort = known && dialout != nullptr && info.st_gid == dialout->gr_gid;
    std::string advice = known ? devicePath + " is " + OwnershipText(info) + ".\n" : std::string();
    if (RuleCovers(devicePath, friendlyName)) {
        if (RuleInstalled()) {
            return advice + "fix: the package's udev rule (" + kRuleName +
                   ") gives the device to the user logged in at the screen; unplug the device "
                   "and plug it in again, or run: sudo udevadm trigger --subsystem-match=tty\n"
                   "     (over ssh, without a seat, use: " +
                   kDialoutFix + ")\n";
        }
        return advice + "fix: install the SaltaroQm package, whose udev rule (" + kRuleName +
               ") gives the device to the user logged in at the screen, then plug the device in "
               "again; or: " +
               kDialoutFix + "\n";
    }
    // Listed in the database but absent from this session's groups means the membership was added
    // after login, so a new login is the whole fix.
    if (dialoutPort && UserListedInGroup(*dialout) && !SessionHasGroup(dialout->gr_gid)) {
        return advice +
               "fix: you were added to the dialout group after this session began; log out and "
               "log in again\n";
    }
    if (dialoutPort || !known) {
        return advice + "fix: " + kDialoutFix + "\n";
    }
    return advice + "fix: the port is not a dialout port; whoever made " + devicePath +
           " (for a virtual port: the user who started it) has to let you read and write it\n";
}
