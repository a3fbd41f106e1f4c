/*
 * Builds the serial port list. Udev's tty devices are filtered to the numbered kinds that are not
 * placeholders and named "<description> (COM<n>)". Then each registered virtual port is added with
 * its own friendly name. Every entry passes through AppendPort(), which turns the COM name into an
 * 8-bit number, cuts the friendly name to a CP932 byte budget with iconv and stops adding at
 * kMaxEntries, so real ports come ahead of virtual ones when the limit is reached.
 */
#include "platform/SerialPortEnumerator.h"

#include <iconv.h>
#include <libudev.h>

#include <cctype>
#include <memory>
#include <string_view>

#include "platform/SerialPortPaths.h"
#include "platform/VirtualPortRegistry.h"

namespace {

// The length comes from the lead byte alone: 0xF0 and up gives 4, 0xE0 and up gives 3, 0xC0 and up
// gives 2. ASCII and stray continuation bytes (0x80 to 0xBF) each count as one byte.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// CP932 bytes of one UTF-8 character; one without a CP932 form counts as two (full width).
std::size_t Cp932Width(iconv_t converter, std::string_view character) {
    // A one-byte sequence counts 1 without a conversion, whatever its value.
    if (character.size() == 1) {
        return 1;
    }
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return 2;
    }
    char in[4] = {};
    character.copy(in, sizeof in);
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = character.size();
    std::size_t outLeft = sizeof out;
    // Resets the converter's shift state so that no earlier character affects this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        return 2;
    }
    // The count of bytes iconv produced, e.g. 2 for a character with a two-byte CP932 form.
    return sizeof out - outLeft;
}

using UdevPtr = std::unique_ptr<udev, decltype(&udev_unref)>;
using EnumeratePtr = std::unique_ptr<udev_enumerate, decltype(&udev_enumerate_unref)>;
using DevicePtr = std::unique_ptr<udev_device, decltype(&udev_device_unref)>;

std::string Attribute(udev_device* device, const char* name) {
    const char* value = device ? udev_device_get_sysattr_value(device, name) : nullptr;
    return value ? value : "";
}

std::string Property(udev_device* device, const char* name) {
    const char* value = udev_device_get_property_value(device, name);
    return value ? value : "";
}

std::string_view SubsystemOf(udev_device* device) {
    const char* subsystem = udev_device_get_subsystem(device);
    return subsystem ? subsystem : "";
}

// The onboard serial driver registers placeholder ttyS devices whether or not a UART exists;
// only those whose hardware sits outside the "platform" bus are real. Newer kernels put
// "serial-base" port devices in between, which say nothing about the hardware.
bool IsPlaceholder(udev_device* tty) {
    udev_device* parent = udev_device_get_parent(tty);
    while (parent && SubsystemOf(parent) == "serial-base") {
        parent = udev_device_get_parent(parent);
    }
    // A tty with no parent at all is also treated as a placeholder.
    return !parent || SubsystemOf(parent) == "platform";
}

// The Windows-style description: the USB product string where there is one, otherwise the name
// Windows gives the kind of port.
std::string Description(udev_device* tty, std::string_view kernelName) {
    // This is null for ports without a USB device above them; Attribute() then gives an empty
    // product, and the driver or the kernel name decides the text.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    std::string product = Attribute(usb, "product");
    if (!product.empty()) {
        return product;
    }
    if (Property(tty, "ID_USB_DRIVER") == "cdc_acm" || kernelName.starts_with("ttyACM")) {
        return "USB Serial Device";
    }
    if (kernelName.starts_with("ttyUSB")) {
        return "USB Serial Port";
    }
    return "Communications Port";
}

void AppendRealPorts(std::vector<SerialPortEntry>& list) {
    UdevPtr context(udev_new(), &udev_unref);
    if (!context) {
        return;
    }
    EnumeratePtr enumerate(udev_enumerate_new(context.get()), &udev_enumerate_unref);
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0) {
        return;
    }
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        DevicePtr tty(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)),
                      &udev_device_unref);
        if (!tty) {
            continue;  // gone meanwhile: skip it, as a failed query of one device does
        }
        const char* kernelName = udev_device_get_sysname(tty.get());
        // Gives 0 for kernel names outside ttyS, ttyUSB and ttyACM, or with an index of 64 or
        // more; such ports are left out.
        const int port = kernelName ? SerialPortPaths::PortForDeviceName(kernelName) : 0;
        if (port == 0 || IsPlaceholder(tty.get())) {
            continue;
        }
        const std::string portName = "COM" + std::to_string(port);
        SerialPortEnumerator::AppendPort(
            list, portName, Description(tty.get(), kernelName) + " (" + portName + ")");
    }
}

void AppendVirtualPorts(std::vector<SerialPortEntry>& list) {
    for (const VirtualPort& port : VirtualPortRegistry().List()) {
        SerialPortEnumerator::AppendPort(list, "COM" + std::to_string(port.number),
                                         port.friendlyName);
    }
}

}  // namespace

bool SerialPortEnumerator::PortNumberFromPortName(const std::string& portName,
                                                  std::uint8_t& portNumber) {
    // A "COM" followed by no digits, or by letters, still returns true with number 0, e.g. "COMx"
    // gives 0.
    if (!portName.starts_with("COM")) {
        return false;
    }
    unsigned value = 0;
    for (std::size_t i = 3; i < portName.size() && i < 6; ++i) {
        const unsigned char c = static_cast<unsigned char>(portName[i]);
        if (!std::isdigit(c)) {
            break;
        }
        value = value * 10 + (c - '0');
    }
    portNumber = static_cast<std::uint8_t>(value % 256);
    return true;
}

std::string SerialPortEnumerator::CutFriendlyName(const std::string& name) {
    // Opened once per call; if it cannot be opened, every multi-byte character counts as two
    // bytes.
    iconv_t converter = iconv_open("CP932", "UTF-8");
    std::size_t used = 0;
    std::size_t end = 0;
    while (end < name.size()) {
        std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(name[end]));
        // A sequence cut short by the end of the string is measured as the bytes that remain.
        length = std::min(length, name.size() - end);
        const std::size_t width = Cp932Width(converter, std::string_view(name).substr(end, length));
        // Stops at the first character that does not fit, e.g. with 126 bytes used, a two-byte
        // character ends the name at 126.
        if (used + width > kMaxFriendlyNameBytes) {
            break;
        }
        used += width;
        end += length;
    }
    if (converter != reinterpret_cast<iconv_t>(-1)) {
        iconv_close(converter);
    }
    return name.substr(0, end);
}

void SerialPortEnumerator::AppendPort(std::vector<SerialPortEntry>& list,
                                      const std::string& portName,
                                      const std::string& friendlyName) {
    SerialPortEntry entry;
    // The limit is checked before adding, so the list never grows past kMaxEntries; names that
    // fail the COM rule are dropped.
    if (list.size() >= kMaxEntries || !PortNumberFromPortName(portName, entry.portNumber)) {
        return;
    }
    entry.friendlyName = CutFriendlyName(friendlyName);
    list.push_back(std::move(entry));
}

std::vector<SerialPortEntry> SerialPortEnumerator::EnumerateSerialPorts() {
    std::vector<SerialPortEntry> list;
    AppendRealPorts(list);
    AppendVirtualPorts(list);
    return list;
}
