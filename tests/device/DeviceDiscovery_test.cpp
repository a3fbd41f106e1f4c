/*
 * Drives DeviceDiscovery against simulator processes and a scripted device. It checks which port
 * is reported, the order in which ports are probed and that the shared CMervaldoLib is closed
 * afterwards. The fixture starts one simulator per setup and gives discovery an enumerator that
 * keeps only virtual port numbers; the observer records each probe into probes_. The expected
 * lists show that the search runs in passes over name texts and matches case-sensitively. It
 * probes a port once for each pass whose text the port's name matches, and stops at the first port
 * that answers.
 */
#include "device/DeviceDiscovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/CMervaldoLib.h"
#include "platform/SerialPortEnumerator.h"
#include "platform/VirtualPortRegistry.h"
#include "tests/support/ScriptedDevice.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TemporaryHome.h"

namespace {

// One simulator to start: the friendly name it registers, and extra command-line options appended
// unchanged after the name.
struct SimulatorSetup {
    std::string name;
    std::vector<std::string> faults;
};

// One recorded probe. port is an int so it compares directly with PortOf, and the defaulted ==
// lets whole probe lists be compared with EXPECT_EQ.
struct Probe {
    int port;
    bool answered;
    bool operator==(const Probe&) const = default;
};

// Several simulators at once, each registered under its own friendly name. Discovery sees the
// system's list with only these virtual ports kept, so real ports of the machine cannot interfere.
class DeviceDiscoveryTest : public ::testing::Test {
protected:
    // Starts the simulators in the given order, so PortOf(i) is the port of setups[i]. A simulator
    // reporting port 0 fails the test, and because ASSERT returns from Start, the later setups are
    // never started.
    void Start(const std::vector<SimulatorSetup>& setups) {
        for (const SimulatorSetup& setup : setups) {
            std::vector<std::string> options{"--name", setup.name};
            options.insert(options.end(), setup.faults.begin(), setup.faults.end());
            sims_.push_back(std::make_unique<SimulatorProcess>(MERVALDO_SIM_PATH, options));
            ASSERT_NE(sims_.back()->Port(), 0) << setup.name;
        }
    }
    int PortOf(std::size_t index) const { return sims_[index]->Port(); }

    // Runs one full search. On success port and baud are overwritten; on failure both keep the
    // values passed in, as the third test checks.
    bool Find(std::uint8_t& port, std::uint32_t& baud) {
        DeviceDiscovery discovery(device_, ProbeLineSettings{0, 8, 0}, [] {
            std::vector<SerialPortEntry> ports = SerialPortEnumerator::EnumerateSerialPorts();
            std::erase_if(ports, [](const SerialPortEntry& entry) {
                return !VirtualPortRegistry::IsVirtualNumber(entry.portNumber);
            });
            return ports;
        });
        // Called once per probe with the probed port and whether it answered, in probe order; that
        // sequence is what the tests compare.
        discovery.SetProbeObserver([this](std::uint8_t probed, bool answered) {
            probes_.push_back({probed, answered});
        });
        return discovery.FindDevice(port, baud);
    }

    TemporaryHome home_;  // the simulators' ports are this test's alone
    std::vector<std::unique_ptr<SimulatorProcess>> sims_;
    CMervaldoLib device_;
    std::vector<Probe> probes_;
};

}  // namespace

// Pass 1 finds only a silent port and one answering in the wrong case, pass 2 nothing; pass 3
// finds the answering "USB Serial Device".
TEST_F(DeviceDiscoveryTest, LaterPassFindsTheDeviceWhenEarlierCandidatesFail) {
    // Probes follow pass order: both Veltrax ports are tried and fail before the answering port,
    // even though that port was started second.
    Start({{"Veltrax USB UART (silent)", {"--silent"}},
           {"USB Serial Device (answers)", {}},
           {"Veltrax USB UART (wrong case)", {"--id-wrong-case"}}});
    std::uint8_t port = 0;
    std::uint32_t baud = 9600;
    ASSERT_TRUE(Find(port, baud));
    EXPECT_EQ(port, PortOf(1));
    // The caller passed 9600, but the found device comes back at 256000, so FindDevice writes the
    // baud rather than keeping the caller's value.
    EXPECT_EQ(baud, 256000u);
    EXPECT_EQ(probes_,
              (std::vector<Probe>{{PortOf(0), false}, {PortOf(2), false}, {PortOf(1), true}}));
    EXPECT_EQ(device_.Close(), -54) << "the search leaves the device object closed";
}

TEST_F(DeviceDiscoveryTest, FirstAnsweringPortOfTheEarliestPassWins) {
    // All three answer, yet only the first Veltrax port is probed. The earlier pass wins, so
    // neither the other-named port nor the second Veltrax port is touched.
    Start({{"USB シリアル デバイス (answers)", {}},
           {"Veltrax USB UART first", {}},
           {"Veltrax USB UART second", {}}});
    std::uint8_t port = 0;
    std::uint32_t baud = 0;
    ASSERT_TRUE(Find(port, baud));
    EXPECT_EQ(port, PortOf(1));
    EXPECT_EQ(probes_, (std::vector<Probe>{{PortOf(1), true}}));
}

TEST_F(DeviceDiscoveryTest, APortMatchingSeveralTextsIsProbedOncePerPass) {
    // Port 0's name holds both texts, so it is probed in two passes and fails both times. Port 1
    // differs only in letter case and is never probed.
    Start({{"Veltrax USB UART / USB Serial Device", {"--silent"}},
           {"usb serial device (lower case never matches)", {}}});
    std::uint8_t port = 7;
    std::uint32_t baud = 9600;
    EXPECT_FALSE(Find(port, baud));
    EXPECT_EQ(port, 7) << "untouched when nothing is found";
    EXPECT_EQ(baud, 9600u);
    EXPECT_EQ(probes_, (std::vector<Probe>{{PortOf(0), false}, {PortOf(0), false}}));
}

// An enumerator returning an empty list makes FindDevice return false with no simulator running.
TEST_F(DeviceDiscoveryTest, NoPortsMeansNotFoundWithoutProbing) {
    DeviceDiscovery discovery(device_, ProbeLineSettings{},
                              [] { return std::vector<SerialPortEntry>{}; });
    std::uint8_t port = 0;
    std::uint32_t baud = 0;
    EXPECT_FALSE(discovery.FindDevice(port, baud));
}

TEST_F(DeviceDiscoveryTest, ProbeOfAnAbsentPortFailsAndLeavesTheDeviceClosed) {
    // Built without an enumerator, for probing a given port directly; no simulator is started
    // behind kLastVirtualPort here, so the probe fails.
    DeviceDiscovery discovery(device_, ProbeLineSettings{});
    EXPECT_FALSE(discovery.ProbeDevice(VirtualPortRegistry::kLastVirtualPort));
    EXPECT_EQ(device_.Close(), -54);
}

// A device left measuring by a program that was killed answered the probe with edges and was
// never found again until it was power-cycled.
TEST_F(DeviceDiscoveryTest, ADeviceLeftMeasuringIsStoppedAndFound) {
    Start({{"Veltrax USB UART (left measuring)",
            {"--measuring", "--fast", "--gap-ms", "5", "--jumps", "0"}}});
    std::uint8_t port = 0;
    std::uint32_t baud = 0;
    ASSERT_TRUE(Find(port, baud));
    EXPECT_EQ(port, PortOf(0));
    EXPECT_EQ(probes_, (std::vector<Probe>{{PortOf(0), true}}));

    // Stopped for good: nothing streams in any more.
    ASSERT_EQ(device_.SetDcbExchange(port, baud, 0, 8, 0), 0);
    // A simulator still streaming every 5 ms would have sent a line in this time, so ReadReplyLine
    // returning false shows the stream stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string text;
    int32_t error = 0;
    EXPECT_FALSE(device_.ReadReplyLine(text, error)) << text;
    // Closes the port reopened above, so the test ends with the device closed.
    device_.Close();
}

// Only a device that answered with edges is told more than QMID.
TEST_F(DeviceDiscoveryTest, TheProbeSendsPrepOnlyToADeviceThatAnsweredWithEdges) {
    // One scripted device configuration and the commands it must have received, in order.
    struct Case {
        const char* name;
        bool measuring;
        bool answering;
        const char* identification;
        bool found;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"answers", false, true, "MervaldoQm", true, {"QMID"}},
        {"left measuring", true, true, "MervaldoQm", true, {"QMID", "PREP", "QMID"}},
        {"wrong case", false, true, "MERVALDOQM", false, {"QMID"}},
        {"silent", false, false, "MervaldoQm", false, {"QMID"}},
    };
    for (const Case& c : cases) {
        ScriptedDevice scripted;
        ASSERT_NE(scripted.Port(), 0);
        scripted.SetIdentification(c.identification);
        scripted.SetMeasuring(c.measuring);
        scripted.SetAnswering(c.answering);
        // Each case builds a fresh discovery over the same device_, which must be closed again
        // after every probe.
        DeviceDiscovery discovery(device_, ProbeLineSettings{0, 8, 0});
        EXPECT_EQ(discovery.ProbeDevice(static_cast<std::uint8_t>(scripted.Port())), c.found)
            << c.name;
        // Gives the scripted device time to take in the last command before its list is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(scripted.CommandTexts(), c.commands) << c.name;
        EXPECT_EQ(device_.Close(), -54) << c.name;
    }
}
