/*
 * Tests SerialPortEnumerator. It parses the number from COMn names, cuts friendly names to 127
 * CP932 bytes at character boundaries, and caps the list at 256 entries. Enumeration lists
 * registered virtual ports after the real ones. The fixture points XDG_RUNTIME_DIR at a fresh
 * folder for the virtual-port registry. Afterwards it restores the variable, or unsets it if it
 * was unset before.
 */
#include "platform/SerialPortEnumerator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"

TEST(SerialPortEnumerator, PortNameRule) {
    struct Case {
        const char* name;
        bool counts;
        int number;
    };
    // By these cases, only the uppercase COM prefix counts. At most three digits are read,
    // stopping at the first non-digit, and the number is kept modulo 256. COM300 gives 300 − 256 =
    // 44, COM1000 gives 100 from its first three digits, and COM gives 0.
    const Case cases[] = {
        {"COM1", true, 1},    {"COM3", true, 3},      {"COM255", true, 255}, {"COM256", true, 0},
        {"COM300", true, 44}, {"COM1000", true, 100}, {"COM12A", true, 12},  {"COM", true, 0},
        {"com3", false, 0},   {"LPT1", false, 0},     {"", false, 0},
    };
    for (const Case& c : cases) {
        // Preset to 77 so that expected zeros, as for COM256 and COM, prove the number was
        // written.
        std::uint8_t number = 77;
        EXPECT_EQ(SerialPortEnumerator::PortNumberFromPortName(c.name, number), c.counts) << c.name;
        if (c.counts) {
            EXPECT_EQ(number, c.number) << c.name;
        }
    }
}

TEST(SerialPortEnumerator, FriendlyNamesAreCutTo127Cp932BytesBetweenCharacters) {
    const std::string katakana = "シ";  // 3 bytes of UTF-8, 2 of CP932
    struct Case {
        std::string name;
        std::string expected;
    };
    std::string fullWidth;
    for (int i = 0; i < 100; ++i) {
        fullWidth += katakana;
    }
    // A katakana counts as 2 bytes. 63 of them make 126 bytes, and a 64th would reach 128 > 127.
    // 126 'a' plus one katakana is 128, so the katakana is dropped. 125 plus 2 is exactly 127, so
    // only the "b" is cut.
    const Case cases[] = {
        {"Veltrax USB UART (COM3)", "Veltrax USB UART (COM3)"},
        {std::string(200, 'a'), std::string(127, 'a')},
        {std::string(127, 'a'), std::string(127, 'a')},
        {fullWidth, fullWidth.substr(0, 63 * katakana.size())},
        {std::string(126, 'a') + katakana, std::string(126, 'a')},
        {std::string(125, 'a') + katakana + "b", std::string(125, 'a') + katakana},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialPortEnumerator::CutFriendlyName(c.name), c.expected) << c.name;
    }
}

TEST(SerialPortEnumerator, ListHoldsAtMost256Entries) {
    std::vector<SerialPortEntry> list;
    for (int i = 0; i < 300; ++i) {
        // Names run from COM0 to COM299; entries 0 to 255 fill the 256 places.
        SerialPortEnumerator::AppendPort(list, "COM" + std::to_string(i), "port");
    }
    SerialPortEnumerator::AppendPort(list, "LPT1", "printer");
    ASSERT_EQ(list.size(), 256u);
    // The last kept entry is COM255, so nothing past the cap got in, neither later COM names nor
    // LPT1.
    EXPECT_EQ(list.back().portNumber, 255);
}

class SerialPortEnumeratorWithVirtualPorts : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/saltaro-enum-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Remembers whether the variable existed, so TearDown can either restore it or unset it.
        const char* old = getenv("XDG_RUNTIME_DIR");
        oldRuntimeDir_ = old ? old : "";
        hadRuntimeDir_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (hadRuntimeDir_) {
            setenv("XDG_RUNTIME_DIR", oldRuntimeDir_.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        std::filesystem::remove_all(folder_);
    }

    std::string folder_;
    std::string oldRuntimeDir_;
    bool hadRuntimeDir_ = false;
};

TEST_F(SerialPortEnumeratorWithVirtualPorts, VirtualPortsFollowTheRealOnesWithTheirNames) {
    PseudoTerminal first;
    PseudoTerminal second;
    ASSERT_EQ(first.Open(), 0);
    ASSERT_EQ(second.Open(), 0);
    VirtualPortRegistry registry;
    int firstNumber = 0;
    int secondNumber = 0;
    // Register takes the device path and friendly name and writes the assigned port number into
    // its last argument.
    ASSERT_EQ(registry.Register(first.SlavePath(), "Veltrax USB UART (COMx)", 0, firstNumber), 0);
    ASSERT_EQ(registry.Register(second.SlavePath(), "USB シリアル デバイス", 0, secondNumber), 0);

    const std::vector<SerialPortEntry> list = SerialPortEnumerator::EnumerateSerialPorts();
    ASSERT_GE(list.size(), 2u);
    // The two virtual ports are the last two entries, in the order they were registered.
    const SerialPortEntry& a = list[list.size() - 2];
    const SerialPortEntry& b = list[list.size() - 1];
    // Compared modulo 256 because an entry's port number is kept in that range.
    EXPECT_EQ(a.portNumber, firstNumber % 256);
    EXPECT_EQ(a.friendlyName, "Veltrax USB UART (COMx)");
    EXPECT_EQ(b.portNumber, secondNumber % 256);
    EXPECT_EQ(b.friendlyName, "USB シリアル デバイス");
    // Every entry before the virtual ones is a real port, whose name contains "(COM".
    for (std::size_t i = 0; i + 2 < list.size(); ++i) {
        EXPECT_NE(list[i].friendlyName.find("(COM"), std::string::npos)
            << "real ports are named in the Windows form: " << list[i].friendlyName;
    }

    registry.Unregister(firstNumber);
    registry.Unregister(secondNumber);
}
