// saltaro-cli ports [--probe]: the serial ports the device search sees, in its order, and with
// --probe what each candidate did when it was tried; for a port that would not open, why, and
// what fixes it.

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/model/SaltaroSettings.h"
#include "device/CCommBasis.h"
#include "device/CMervaldoLib.h"
#include "device/DeviceDiscovery.h"
#include "device/MervaldoProtocol.h"
#include "platform/SerialPortEnumerator.h"
#include "platform/SerialPortPaths.h"
#include "platform/VirtualPortRegistry.h"
#include "tools/saltaro-cli/CliCommand.h"
#include "tools/saltaro-cli/PortAccessAdvice.h"
#include "tools/saltaro-cli/PortHolders.h"

namespace {

// The same text serves as the command's usage line and as the usage shown after an unknown
// argument.
constexpr const char* kUsage = "ports [--probe]   list the serial ports the device search sees";
constexpr const char* kHelp =
    "Lists every serial port the device search of the conditions dialog sees, in its order:\n"
    "the COM number, the device file, the friendly name and the search pass whose text the\n"
    "name holds (1 \"Veltrax USB UART\", 2 \"USB シリアル デバイス\", 3 \"USB Serial Device\";\n"
    "a port that matches no pass is never tried).\n"
    "\n"
    "options:\n"
    "  --probe   try each candidate as the search does (256000 baud, \"QMID\") and tell what\n"
    "            happened: answered \"MervaldoQm\", answered something else, no answer,\n"
    "            permission denied (with the fix), or busy (with the program holding it);\n"
    "            any other program that has the port open is named too\n"
    "\n"
    "exit codes:\n"
    "  0  listed; with --probe: a port answered \"MervaldoQm\"\n"
    "  1  an unknown argument; with --probe: no port answered \"MervaldoQm\"\n";

// One enumerated port with what the listing works out for it. outcome stays empty until Probe
// tries the port, and PrintRow prints probe lines only when it is set.
struct PortRow {
    SerialPortEntry entry;
    std::string devicePath;    // the tty, links resolved; empty when the number has none
    std::vector<int> passes;   // 1-based search passes whose text the name holds
    // This list is handed to PortHolders::Scan as the processes to ignore, so the tool that made a
    // virtual port is not reported as holding it.
    std::vector<pid_t> maker;  // a virtual port's registering process, which holds its tty
    std::optional<ProbeOutcome> outcome;
};

// Symbolic links are followed so that the row shows the tty itself. If realpath fails, the
// unresolved path is kept, and the result is empty only when the port number has no path at all.
std::string ResolvedDevicePath(std::uint8_t port) {
    const std::optional<std::string> path = SerialPortPaths::DevicePathForPort(port);
    if (!path) {
        return {};
    }
    // realpath writes up to PATH_MAX bytes into its second argument.
    char resolved[PATH_MAX];
    return realpath(path->c_str(), resolved) != nullptr ? std::string(resolved) : *path;
}

std::vector<PortRow> ListPorts() {
    std::vector<PortRow> rows;
    for (SerialPortEntry& entry : SerialPortEnumerator::EnumerateSerialPorts()) {
        PortRow row;
        row.devicePath = ResolvedDevicePath(entry.portNumber);
        // An owner pid of 0 or less adds nothing, so no such pid is ever passed as a process to
        // ignore.
        if (const std::optional<VirtualPort> virtualPort =
                VirtualPortRegistry().Lookup(entry.portNumber);
            virtualPort && virtualPort->ownerPid > 0) {
            row.maker.push_back(static_cast<pid_t>(virtualPort->ownerPid));
        }
        // A name may hold several pass texts and then lists each of them, as in "pass 1,3". Probe
        // tries the port only in the first of these passes.
        for (int pass = 0; pass < 3; ++pass) {
            if (entry.friendlyName.find(DeviceDiscovery::kPassTexts[pass]) != std::string::npos) {
                row.passes.push_back(pass + 1);
            }
        }
        // Moved only after its number and name have been read above.
        row.entry = std::move(entry);
        rows.push_back(std::move(row));
    }
    return rows;
}

// For example, {1,3} gives "pass 1,3" and an empty list gives "no pass".
std::string PassText(const std::vector<int>& passes) {
    if (passes.empty()) {
        return "no pass";
    }
    std::string text = "pass ";
    for (std::size_t i = 0; i < passes.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(passes[i]);
    }
    return text;
}

// The answer as it came, with control bytes and bytes beyond ASCII shown as \xNN.
std::string Printable(const std::string& answer) {
    std::string text;
    for (const unsigned char c : answer) {
        // The double quote and the backslash are escaped too, since the answer is printed between
        // quotes. For example, an answer ending in a carriage return shows it as \x0D.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            text += static_cast<char>(c);
        } else {
            // "\xNN" and its terminator take 5 of the 8 bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

// The system text is tried first and the comm error text second. A code that neither knows is
// shown as "error " followed by its number.
std::string ErrorText(std::int32_t code) {
    std::string text;
    if (CCommBasis::GetSystemErrorText(code, text) || CCommBasis::GetCommErrorText(code, text)) {
        return text;
    }
    return "error " + std::to_string(code);
}

// When no holder is visible, Incomplete tells apart "nobody else" from "hidden by /proc", and only
// the latter gets the hint about sudo.
std::string BusyText(const PortRow& row) {
    const PortHolders holders = PortHolders::Scan(row.devicePath, row.maker);
    std::string text = "busy: ";
    if (!holders.List().empty()) {
        text += "held by " + holders.Describe() + "\n" + holders.KnownGrabberAdvice();
    } else {
        text += "another program holds it";
        text += holders.Incomplete()
                    ? " (/proc hides other users' programs; sudo saltaro-cli ports --probe "
                      "names it)\n"
                    : "\n";
    }
    return text;
}

// What happened, one line, with the fix on further lines where there is one.
std::string OutcomeText(const PortRow& row, const ProbeOutcome& outcome) {
    using Stage = ProbeOutcome::Stage;
    // Only an outcome stuck at opening falls through to the errno switch below. Every later stage
    // returns its own line here.
    switch (outcome.stage) {
        case Stage::kDone:
            if (outcome.identified) {
                return std::string("answered \"") + MervaldoProtocol::kIdentification +
                       "\": this is the device\n";
            }
            return "answered \"" + Printable(outcome.answer) + "\": not the device\n";
        case Stage::kAnswer:
            return "no answer within 200 ms\n";
        case Stage::kSend:
            return "opened, but sending failed: " + ErrorText(outcome.error) + "\n";
        case Stage::kOpen:
            break;
    }
    // The errno of the failed open decides the line. EACCES and EPERM both lead to the access
    // advice.
    switch (outcome.error) {
        case EACCES:
        case EPERM:
            return "permission denied\n" +
                   PortAccessAdvice::ForPermissionDenied(row.devicePath, row.entry.friendlyName);
        case EBUSY:
            return BusyText(row);
        default:
            return "did not open: " + ErrorText(outcome.error) + "\n";
    }
}

// Others that hold a port we could open share its bytes, exclusive lock or not (a "cat" left
// running): they can take the answer, or later the device's replies.
std::string SharedWithText(const PortRow& row, bool silent) {
    // The virtual port's maker is excluded here, as in BusyText, so the only holders reported are
    // programs besides the one serving the port.
    const PortHolders holders = PortHolders::Scan(row.devicePath, row.maker);
    if (holders.List().empty()) {
        // A silent port may be read by a program this user cannot see.
        return silent && holders.Incomplete()
                   ? "other users' programs are hidden from /proc: sudo saltaro-cli ports --probe "
                     "names any that has the port open\n"
                   : std::string();
    }
    return "also open in " + holders.Describe() +
           ": it can take what the device sends; end it before measuring\n" +
           holders.KnownGrabberAdvice();
}

// Each line of text is printed with four spaces in front. A final newline adds no empty line,
// because the loop stops at the end of the text, so "a\nb\n" prints two lines.
void PrintIndented(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        std::printf("    %.*s\n", static_cast<int>(stop - start), text.c_str() + start);
        start = stop + 1;
    }
}

// Tries the candidates as the search does, pass by pass, each port once; returns the port the
// search would take.
std::optional<std::uint8_t> Probe(std::vector<PortRow>& rows) {
    // The parity, data bits and stop bits come from a default-constructed SaltaroSettings.
    const SaltaroSettings defaults;
    CMervaldoLib device;
    DeviceDiscovery discovery(
        device, ProbeLineSettings{defaults.parity, defaults.dataBits, defaults.stopBits});
    std::optional<std::uint8_t> chosen;
    // Within a pass, ports are tried in listing order, and each port is tried only in its first
    // matching pass. A port with passes {2,3} is tried once, in pass 2.
    for (int pass = 1; pass <= 3; ++pass) {
        for (PortRow& row : rows) {
            if (row.outcome || row.passes.empty() || row.passes.front() != pass) {
                continue;
            }
            ProbeOutcome outcome;
            // Every candidate is probed even after one has answered, so each row gets an outcome.
            // The first success in pass order stays the chosen port.
            if (discovery.ProbeDevice(row.entry.portNumber, outcome) && !chosen) {
                chosen = row.entry.portNumber;
            }
            row.outcome = outcome;
        }
    }
    return chosen;
}

void PrintRow(const PortRow& row) {
    std::printf("COM%u  %s  \"%s\"  %s\n", unsigned{row.entry.portNumber},
                row.devicePath.empty() ? "(no device file)" : row.devicePath.c_str(),
                row.entry.friendlyName.c_str(), PassText(row.passes).c_str());
    if (row.outcome) {
        std::string text = OutcomeText(row, *row.outcome);
        // A port that never opened has no shared-holder line. Its busy case already names the
        // holders.
        if (row.outcome->stage != ProbeOutcome::Stage::kOpen) {
            text += SharedWithText(row, row.outcome->stage == ProbeOutcome::Stage::kAnswer);
        }
        PrintIndented(text);
    }
}

// Any argument other than --probe is refused. Repeating --probe is accepted.
int RunPorts(const std::vector<std::string>& args) {
    bool probe = false;
    for (const std::string& arg : args) {
        if (arg != "--probe") {
            std::fprintf(stderr,
                         "saltaro-cli ports: unknown argument \"%s\"\nusage: saltaro-cli %s\n",
                         arg.c_str(), kUsage);
            return 1;
        }
        probe = true;
    }
    std::vector<PortRow> rows = ListPorts();
    if (rows.empty()) {
        std::printf("no serial ports found: is the device plugged in?\n");
        // With --probe and no ports, no port can have answered, so the result is exit code 1 as
        // the help describes.
        return probe ? 1 : 0;
    }
    // Candidates are the ports whose name matches at least one pass.
    std::size_t candidates = 0;
    for (const PortRow& row : rows) {
        candidates += row.passes.empty() ? 0 : 1;
    }
    // Probe runs before printing, so every row prints together with its outcome.
    const std::optional<std::uint8_t> chosen = probe ? Probe(rows) : std::nullopt;
    for (const PortRow& row : rows) {
        PrintRow(row);
    }
    if (!probe) {
        std::printf("%zu of %zu ports are candidates of the device search; --probe tries them\n",
                    candidates, rows.size());
        return 0;
    }
    if (chosen) {
        std::printf("the device search finds the device on COM%u\n", unsigned{*chosen});
        return 0;
    }
    std::printf(
        "no port answered \"%s\": the conditions dialog will say the device is not "
        "connected\n",
        MervaldoProtocol::kIdentification);
    return 1;
}

// Built at static initialisation with the name, usage, handler and help of the command.
const CliCommandRegistration kPorts({"ports", kUsage, RunPorts, kHelp});

}  // namespace
