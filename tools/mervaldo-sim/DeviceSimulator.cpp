/*
 * Simulates the timing device on a pseudo-terminal from one loop. Run turns the ending signals
 * into a signalfd, opens and registers the pty, prints the ready line and repeats ServeOnce until
 * a signal or the hang-up fault. Each pass polls both descriptors with a timeout from
 * PollTimeoutMs, turns incoming bytes into commands, sends a due delayed identification tail and
 * emits every edge whose time has come. StartSeries builds the EdgeSchedule and fixes the counter
 * base, and each emitted edge is followed by InjectFaults.
 */
#include "DeviceSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "device/MervaldoProtocol.h"

namespace {

using namespace MervaldoProtocol;

// Gap between the two parts of a split identification answer; PollTimeoutMs wakes the loop in time
// for the second part.
constexpr auto kSplitPause = std::chrono::milliseconds(500);
// Bytes past this length are dropped until the next CR or LF, so a line without an end cannot grow
// input_ without bound; the cut command is still handled.
constexpr size_t kMaxCommandLength = 2048;

std::string EdgeLine(uint8_t user, uint8_t capture, uint32_t time) {
    char line[64];
    std::snprintf(line, sizeof line, kTimedEdgeFormat, static_cast<unsigned>(user),
                  static_cast<unsigned>(capture), static_cast<unsigned>(time));
    return line;
}

// The signals are blocked before the signalfd is made, so they wait on the descriptor for poll
// instead of ending the process by default, and Run can still remove the registration; -1 means
// the descriptor could not be made.
int OpenSignalFd() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

// Waits at most 100 ms for room; false on timeout or error makes Send give up the rest.
bool WaitWritable(int fd) {
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, 100) == 1 && (p.revents & POLLOUT) != 0;
}

}  // namespace

DeviceSimulator::DeviceSimulator(const SimOptions& options, std::optional<JumpSeries> script)
    : options_(options), script_(std::move(script)), fastCounter_(options.counterStart) {}

DeviceSimulator::~DeviceSimulator() {
    Unregister();
}

bool DeviceSimulator::Start(std::string& error) {
    if (const int code = pty_.Open(); code != 0) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(code);
        return false;
    }
    // Non-blocking master, so read in ReadCommands and write in Send return at once instead of
    // stalling the loop.
    fcntl(pty_.MasterFd(), F_SETFL, fcntl(pty_.MasterFd(), F_GETFL) | O_NONBLOCK);
    const std::string name = options_.name;
    // The callback receives the chosen number n and returns the friendly name: the --name text, or
    // else the default text ending in (COM<n>), as (COM200) for 200.
    const int code = registry_.Register(
        pty_.SlavePath(),
        [&name](int n) {
            return name.empty() ? "Veltrax USB UART (COM" + std::to_string(n) + ")" : name;
        },
        options_.port, port_);
    if (code != 0) {
        std::string text;
        if (!VirtualPortRegistry::GetErrorText(code, text)) {
            text = std::strerror(code);
        }
        error = "cannot register the port in " + registry_.Folder() + ": " + text;
        return false;
    }
    if (!options_.logPath.empty()) {
        log_.open(options_.logPath, std::ios::app);
        if (!log_) {
            error = "cannot write the log file " + options_.logPath;
            return false;
        }
    }
    return true;
}

void DeviceSimulator::Unregister() {
    if (port_ != 0) {
        registry_.Unregister(port_);
        port_ = 0;
    }
}

int DeviceSimulator::Run() {
    const int signalFd = OpenSignalFd();
    std::string error;
    if (signalFd < 0 || !Start(error)) {
        std::fprintf(stderr, "mervaldo-sim: %s\n", signalFd < 0 ? "no signal fd" : error.c_str());
        Unregister();
        return 1;
    }
    if (options_.startMeasuring) {
        StartSeries();
    }
    // Flushed because stdout through a pipe would otherwise stay buffered and the waiting reader
    // would not see the ready line.
    std::printf("COM%d %s\n", port_, pty_.SlavePath().c_str());
    std::fflush(stdout);
    while (ServeOnce(signalFd)) {
    }
    Unregister();
    close(signalFd);
    return 0;
}

// One pass of the loop; false when the simulator should end.
bool DeviceSimulator::ServeOnce(int signalFd) {
    // The timeout is the wait until the next edge or delayed send, or -1 to wait only for input or
    // a signal; an EINTR wake-up still goes on to the checks below.
    pollfd fds[2] = {{signalFd, POLLIN, 0}, {pty_.MasterFd(), POLLIN, 0}};
    if (poll(fds, 2, PollTimeoutMs()) < 0 && errno != EINTR) {
        return false;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        return false;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        ReadCommands();
    }
    if (delayedAt_ && Clock::now() >= *delayedAt_) {
        delayedAt_.reset();
        Send(delayedBytes_);
    }
    EmitDueEdges();
    return !hungUp_;
}

// One read of up to 512 bytes per pass; a partial line stays in input_ for the next pass. Either
// CR or LF ends a command, so CR LF gives one command and the empty line between is skipped. A
// read of 0 or -1 changes nothing.
void DeviceSimulator::ReadCommands() {
    char buffer[512];
    const ssize_t n = read(pty_.MasterFd(), buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) {
        const char c = buffer[i];
        if (c != '\r' && c != '\n') {
            if (input_.size() < kMaxCommandLength) {
                input_.push_back(c);
            }
            continue;
        }
        if (!input_.empty()) {
            HandleCommand(input_);
            input_.clear();
        }
    }
}

void DeviceSimulator::HandleCommand(const std::string& command) {
    if (options_.silent) {
        return;
    }
    if (command == kIdentifyCommand) {
        AnswerIdentification();
    } else if (command == kStartCommand) {
        SendLine(kOkWord);
        StartSeries();
    } else if (command == kPrepCommand) {
        SendLine(kOkWord);
        // PREP clears the schedule and the next edge, so nothing is due and PollTimeoutMs waits
        // only for input.
        schedule_.reset();
        nextEdge_.reset();
    } else if (command.starts_with(std::string(kEdgeCommandWord) + ",") ||
               command.starts_with(std::string(kMeasureCommandWord) + ",")) {
        // EDGE and MEAS followed by a comma are answered OK and otherwise ignored; the bare words
        // get NG.
        SendLine(kOkWord);
    } else {
        SendLine(kNgWord);
    }
}

void DeviceSimulator::AnswerIdentification() {
    const std::string answer = kIdentification;
    if (options_.wrongCaseIdentification) {
        std::string upper = answer;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        SendLine(upper);
    } else if (options_.splitIdentification) {
        // The answer arrives in two reads, as from a slow adapter.
        const std::size_t half = answer.size() / 2 - 1;
        // For a 10-character answer half is 4: four bytes go now, the other six and the line end
        // after kSplitPause.
        Send(answer.substr(0, half));
        delayedBytes_ = answer.substr(half) + kLineEnd;
        delayedAt_ = Clock::now() + kSplitPause;
    } else {
        SendLine(answer);
    }
}

void DeviceSimulator::SendLine(const std::string& text) {
    Send(text + kLineEnd);
}

// The pty never blocks the simulator: what the line cannot take within a moment is lost, as
// on a device whose output buffer overflows while nobody reads.
void DeviceSimulator::Send(const std::string& bytes) {
    // Short writes go on from done; EAGAIN waits for room and retries, while 0, any other error or
    // a wait timeout drops the rest with a note on stderr.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(pty_.MasterFd(), bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN && WaitWritable(pty_.MasterFd())) {
            continue;
        } else {
            std::fprintf(stderr, "mervaldo-sim: output dropped (%zu bytes)\n", bytes.size() - done);
            return;
        }
    }
}

// Each STAR starts over: the script is copied again or the model is rebuilt from the same seed, so
// every measurement repeats the same jumps. The counter base is the clock's counter in real time
// and the last edge's time with --fast, where lastEdgeAt_ makes the first edge due gapMs after
// STAR. The first edge is fetched now so PollTimeoutMs knows when to wake.
void DeviceSimulator::StartSeries() {
    schedule_.reset();
    if (script_) {
        schedule_.emplace(*script_);
    } else {
        schedule_.emplace(options_.seed, options_.jumps);
    }
    starAt_ = Clock::now();
    lastEdgeAt_ = starAt_;
    counterAtStar_ = options_.fast ? fastCounter_ : CounterNow();
    nextEdge_ = schedule_->Next();
}

// counterStart plus microseconds since construction, wrapping modulo 2^32: with --wrap the start
// is 4293967295 and the sum reaches 0 after 1000001 us.
uint32_t DeviceSimulator::CounterNow() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - startedAt_);
    return options_.counterStart + static_cast<uint32_t>(elapsed.count());
}

// With --fast the offset is ignored: each edge is due gapMs after the previous one was emitted.
DeviceSimulator::Clock::time_point DeviceSimulator::DueTime(const TimedEdge& edge) const {
    if (options_.fast) {
        return lastEdgeAt_ + std::chrono::milliseconds(options_.gapMs);
    }
    return starAt_ + std::chrono::microseconds(edge.offsetUs);
}

void DeviceSimulator::EmitDueEdges() {
    // Loops so a late wake-up sends every overdue edge back to back; lastEdgeAt_ is the emit time,
    // so with --fast any lateness pushes the later edges back as well.
    while (!hungUp_ && nextEdge_ && Clock::now() >= DueTime(*nextEdge_)) {
        EmitEdge(*nextEdge_);
        lastEdgeAt_ = Clock::now();
        nextEdge_ = schedule_->Next();
        InjectFaults();
    }
}

void DeviceSimulator::EmitEdge(const TimedEdge& edge) {
    // The 32-bit sum wraps like the device counter: base 4294967000 and offset 500000 give 499704.
    // fastCounter_ keeps it as the base of a later --fast STAR.
    const uint32_t time = counterAtStar_ + static_cast<uint32_t>(edge.offsetUs);
    fastCounter_ = time;
    const std::string line = EdgeLine(edge.user, options_.capture, time);
    SendLine(line);
    ++edgesSent_;
    if (log_.is_open()) {
        log_ << line << std::endl;
    }
}

// Runs after each edge with the new count, so each fault fires once, in this order when several
// share a count; kNever (-1) never matches because the count starts at 0 and only grows.
void DeviceSimulator::InjectFaults() {
    if (edgesSent_ == options_.garbageAfter) {
        Send("#GARBAGE#\r\n");
    }
    if (edgesSent_ == options_.overlongAfter) {
        Send(std::string(100, 'X') + "\r\n");
    }
    if (edgesSent_ == options_.timeoutAfter) {
        SendLine(kTimeoutWord);
    }
    if (edgesSent_ == options_.overflowAfter) {
        SendLine(kOverflowWord);
    }
    if (edgesSent_ == options_.hangUpAfter) {
        std::fprintf(stderr, "mervaldo-sim: hanging up after %d edges\n", edgesSent_);
        // The n edges count as delivered: let the port's user take them before the line drops.
        pty_.WaitUntilRead(500);
        pty_.HangUp();
        hungUp_ = true;
    }
}

// The nearer of the next edge and the delayed send. The millisecond cast truncates, so 1 is added
// to wake no earlier than due: 2.4 ms left gives 3, and an overdue time gives 0.
int DeviceSimulator::PollTimeoutMs() const {
    std::optional<Clock::time_point> due;
    if (nextEdge_) {
        due = DueTime(*nextEdge_);
    }
    if (delayedAt_ && (!due || *delayedAt_ < *due)) {
        due = delayedAt_;
    }
    if (!due) {
        return -1;
    }
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now()).count();
    return wait <= 0 ? 0 : static_cast<int>(wait) + 1;
}
