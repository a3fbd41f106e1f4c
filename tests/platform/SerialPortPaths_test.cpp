/*
 * Tests the mapping between port numbers and device paths. Real devices have fixed numbers:
 * ttyS0–63 give 1–64, ttyUSB0–63 give 65–128, and ttyACM0–63 give 129–192. Every real number maps
 * back to its device, and the real range stays below the virtual one. Virtual numbers resolve
 * through the registry only while their pseudo-terminal is open; the fixture isolates
 * XDG_RUNTIME_DIR for that registry.
 */
#include "platform/SerialPortPaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"

namespace {

TEST(SerialPortPaths, RealPortsHaveFixedNumbers) {
    struct Case {
        const char* name;
        int port;
    };
    // Zero means no port. That covers indices past 63, leading zeros, missing or signed digits,
    // trailing characters, other device families and overflowing digit strings. A /dev/ prefix is
    // accepted.
    const Case cases[] = {
        {"ttyS0", 1},         {"ttyS63", 64},    {"ttyUSB0", 65},
        {"/dev/ttyUSB1", 66}, {"ttyUSB63", 128}, {"ttyACM0", 129},
        {"ttyACM63", 192},    {"ttyS64", 0},     {"ttyUSB64", 0},
        {"ttyUSB00", 0},      {"ttyUSB", 0},     {"ttyUSB-1", 0},
        {"ttyUSB1x", 0},      {"tty0", 0},       {"ttyAMA0", 0},
        {"pts/3", 0},         {"/dev/ttyS", 0},  {"ttyUSB99999999999", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialPortPaths::PortForDeviceName(c.name), c.port) << c.name;
    }
}

TEST(SerialPortPaths, EveryRealNumberMapsBackToItsDevice) {
    // Walks every real number and checks that the path it produces parses back to the same number.
    for (int port = 1; port <= SerialPortPaths::kLastRealPort; ++port) {
        const auto path = SerialPortPaths::DevicePathForPort(port);
        ASSERT_TRUE(path.has_value()) << port;
        EXPECT_EQ(SerialPortPaths::PortForDeviceName(*path), port) << *path;
    }
}

TEST(SerialPortPaths, RealAndVirtualRangesDoNotOverlap) {
    EXPECT_LT(SerialPortPaths::kLastRealPort, VirtualPortRegistry::kFirstVirtualPort);
    // The virtual range must end at 255 or below.
    EXPECT_LE(VirtualPortRegistry::kLastVirtualPort, 255);
}

class SerialPortPathsVirtualTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folderTemplate[] = "/tmp/saltaro-paths-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        const char* previous = getenv("XDG_RUNTIME_DIR");
        hadPrevious = previous != nullptr;
        previousValue = previous ? previous : "";
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ASSERT_EQ(pty.Open(), 0);
    }
    void TearDown() override {
        if (hadPrevious) {
            setenv("XDG_RUNTIME_DIR", previousValue.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    bool hadPrevious = false;
    std::string previousValue;
    PseudoTerminal pty;
};

TEST_F(SerialPortPathsVirtualTest, VirtualNumbersResolveThroughTheRegistry) {
    VirtualPortRegistry registry;
    int number = 0;
    ASSERT_EQ(registry.Register(pty.SlavePath(), "Test port", 0, number), 0);
    const auto path = SerialPortPaths::DevicePathForPort(number);
    ASSERT_TRUE(path.has_value());
    // Compared after canonical() because the returned path may be a link to the pty's slave
    // device.
    EXPECT_EQ(std::filesystem::canonical(*path), std::filesystem::path(pty.SlavePath()));

    // The next number was never registered, so nothing resolves for it.
    EXPECT_FALSE(SerialPortPaths::DevicePathForPort(number + 1).has_value());
    // Covers 0, numbers just past the real range (193, 199) and values beyond 255.
    for (int unused : {0, 193, 199, 256, 512, 513}) {
        EXPECT_FALSE(SerialPortPaths::DevicePathForPort(unused).has_value()) << unused;
    }
    pty.HangUp();
    // After the hang-up, the still-registered number no longer resolves to a path.
    EXPECT_FALSE(SerialPortPaths::DevicePathForPort(number).has_value());
}

}  // namespace
