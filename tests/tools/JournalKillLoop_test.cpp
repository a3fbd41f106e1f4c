// saltaro-cli record killed again and again at random moments, some right as a jump is printed:
// every jump it showed is in the journal, the journal is exactly the start of what the simulator
// sent, and recover writes it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "measurement/MeasurementJournalFormat.h"
#include "tests/control/JumpScript.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TemporaryHome.h"
#include "tests/tools/CliProcess.h"

namespace {

using Format = MeasurementJournalFormat;

constexpr int kRounds = 6;

Format::Contents ReadJournal(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Format::Decode(std::string(std::istreambuf_iterator<char>(file), {}));
}

// The highest N of the "jump N:" lines in the output, 0 without one.
std::uint32_t LastShownJump(const std::string& output) {
    std::uint32_t last = 0;
    for (std::size_t at = output.find("jump "); at != std::string::npos;
         at = output.find("jump ", at + 1)) {
        if (at != 0 && output[at - 1] != '\n') {
            continue;
        }
        const std::size_t colon = output.find(':', at);
        if (colon == std::string::npos) {
            continue;
        }
        last = std::max(
            last, static_cast<std::uint32_t>(std::stoul(output.substr(at + 5, colon - at - 5))));
    }
    return last;
}

TEST(JournalKillLoop, EveryShownJumpSurvivesAKillAndIsRecovered) {
    std::mt19937 random(20261215);
    const std::vector<std::uint32_t> sent = JumpScript::Edges(JumpScript::Jumps().size());
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TemporaryHome home;
        const std::string script = home.Root() + "/jumps.txt";
        JumpScript::Write(script);
        SimulatorProcess simulator(MERVALDO_SIM_PATH,
                                   {"--fast", "--gap-ms", "30", "--script", script});
        ASSERT_NE(simulator.Port(), 0);
        CliProcess record({"record", "--out", home.Root() + "/never.csv", "--count", "10",
                           "--subject-name", "K", "--weight", "60", "--port",
                           std::to_string(simulator.Port())});
        ASSERT_TRUE(record.WaitForOutput("measuring", std::chrono::seconds(30)));
        if (round % 2 == 0) {
            // Right as a jump is shown: the worst moment for a journal that writes later.
            const std::string line = "jump " + std::to_string(1 + (round / 2) % 8) + ":";
            ASSERT_TRUE(record.WaitForOutput(line, std::chrono::seconds(30))) << line;
        } else {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 500)(random)));
        }
        record.Kill();
        const std::uint32_t shown = LastShownJump(record.Finish().errorOutput);

        const Format::Contents kept = ReadJournal(home.JournalPath());
        ASSERT_TRUE(kept.Readable()) << Format::Describe(kept.status);
        ASSERT_LE(kept.edges.size(), sent.size());
        EXPECT_TRUE(std::equal(kept.edges.begin(), kept.edges.end(), sent.begin()))
            << "the journal is what the simulator sent, from the start";
        EXPECT_GE(kept.JumpCount(), shown) << "a jump that was shown is in the journal";
        if (kept.JumpCount() == 0) {
            continue;
        }
        const std::string out = home.Root() + "/recovered.csv";
        const CliResult recovered = RunCli({"recover", "--out", out});
        ASSERT_EQ(recovered.exitCode, 0) << recovered.errorOutput;
        EXPECT_EQ(JumpScript::LastLines(out, kept.JumpCount()),
                  JumpScript::DataLines(kept.edges, 60.0f));
    }
}

}  // namespace
