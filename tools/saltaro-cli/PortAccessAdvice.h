#pragma once

#include <string>

// The fix for a serial port this user may not open, from what the system shows: the package's
// udev rule for the device's own adapters, the dialout group for ordinary ports, a new login
// when the group was granted after this session began.
class PortAccessAdvice {
public:
    static constexpr const char* kRuleName = "70-saltaroqm.rules";

    // friendlyName decides whether the package's rule covers the port (the rule matches the
    // USB product strings the device search looks for).
    static std::string ForPermissionDenied(const std::string& devicePath,
                                           const std::string& friendlyName);
    static bool RuleCovers(const std::string& devicePath, const std::string& friendlyName);
    static bool RuleInstalled();
};
