#pragma once

// The timing device's words on the serial line: every line ends in CR LF, which the senders add.
// The program, the simulator and the test devices read them from here only.
namespace MervaldoProtocol {

// Commands.
inline constexpr char kIdentifyCommand[] = "QMID";
inline constexpr char kStartCommand[] = "STAR";  // starts reporting timed edges
inline constexpr char kPrepCommand[] = "PREP";   // stops reporting, ready for set-up commands
inline constexpr char kEdgeCommandWord[] = "EDGE";
inline constexpr char kEdgeCommandFormat[] = "EDGE,%3d,%3d";  // pulse, edge mode
inline constexpr char kMeasureCommandWord[] = "MEAS";
inline constexpr char kMeasureCommandFormat[] = "MEAS,%3d";  // measurement mode
// The mode in which the device reports every edge with its time (PUTD).
inline constexpr int kMeasureTimedEdges = 2;

// The answer to the identification command, compared exactly.
inline constexpr char kIdentification[] = "MervaldoQm";

// Reply keywords.
inline constexpr char kOkWord[] = "OK";
inline constexpr char kNgWord[] = "NG";
inline constexpr char kTimedEdgeWord[] = "PUTD";  // PUTD,user,capture,time
inline constexpr char kPulseWord[] = "PUTN";      // PUTN,user,capture
inline constexpr char kOverflowWord[] = "OFLW";
inline constexpr char kTimeoutWord[] = "TOUT";  // also TOUT,user
inline constexpr char kStatusWord[] = "STAT";   // STAT,user
// A timed edge as the device writes it: user, capture channel, time in microseconds.
inline constexpr char kTimedEdgeFormat[] = "PUTD,%3u,%3u,%u";

// The user field of a timed edge.
inline constexpr unsigned kUserLanding = 1;
inline constexpr unsigned kUserTakeOff = 2;

inline constexpr char kLineEnd[] = "\r\n";

}  // namespace MervaldoProtocol
