#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Contact and flight of one jump, in microseconds. The contact comes first: it is the time from
// the landing that ends the previous flight to the take-off of this jump.
struct Jump {
    uint32_t contactUs = 0;
    uint32_t flightUs = 0;
};

// A series of jumps as the simulator plays it after STAR: the first take-off startUs after STAR,
// a lead flight of leadUs to the first landing, then each jump's contact and flight.
//
// Script file format (UTF-8 or ASCII text, '#' starts a comment, blank lines ignored):
//   start <us>            first take-off, microseconds after STAR (default 500000)
//   lead <us>             lead flight to the first landing (default 400000)
//   <contact> <flight>    one jump per line, microseconds, blank or comma separated
struct JumpSeries {
    static constexpr uint32_t kDefaultStartUs = 500000;
    static constexpr uint32_t kDefaultLeadUs = 400000;

    uint32_t startUs = kDefaultStartUs;
    uint32_t leadUs = kDefaultLeadUs;
    std::vector<Jump> jumps;

    // False with a message naming the line when the text is not a valid script.
    static bool ParseScript(const std::string& text, JumpSeries& series, std::string& error);
    static bool LoadScript(const std::string& path, JumpSeries& series, std::string& error);
};
