/*
 * Reads a jump script: LoadScript pulls the whole file into memory for ParseScript, which splits
 * each line into words and passes the non-empty ones to ParseLine, filling the series in file
 * order.
 */
#include "JumpSeries.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// Only digits filling the whole word pass; a '+' or '-', trailing text or a value above 4294967295
// fails.
bool ParseMicroseconds(const std::string& word, uint32_t& value) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// The comment is cut first, then commas, tabs and CR become blanks, so "180000,450000 # tired"
// gives two words and CR LF files parse like LF ones.
std::vector<std::string> Words(std::string line) {
    if (const auto hash = line.find('#'); hash != std::string::npos) {
        line.erase(hash);
    }
    for (char& c : line) {
        if (c == ',' || c == '\t' || c == '\r') {
            c = ' ';
        }
    }
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Exactly two words; a later start or lead line overwrites an earlier one.
bool ParseLine(const std::vector<std::string>& words, JumpSeries& series) {
    uint32_t value = 0;
    if (words.size() != 2 || !ParseMicroseconds(words[1], value)) {
        return false;
    }
    if (words[0] == "start") {
        series.startUs = value;
    } else if (words[0] == "lead") {
        series.leadUs = value;
    } else {
        Jump jump;
        if (!ParseMicroseconds(words[0], jump.contactUs)) {
            return false;
        }
        jump.flightUs = value;
        series.jumps.push_back(jump);
    }
    return true;
}

}  // namespace

bool JumpSeries::ParseScript(const std::string& text, JumpSeries& series, std::string& error) {
    // Reset first, so defaults hold for lines not given; on failure series keeps what the lines
    // before the bad one set.
    series = JumpSeries{};
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const auto words = Words(line);
        if (!words.empty() && !ParseLine(words, series)) {
            error = "script line " + std::to_string(lineNumber) +
                    ": expected 'start <us>', 'lead <us>' or '<contact us> <flight us>'";
            return false;
        }
    }
    return true;
}

bool JumpSeries::LoadScript(const std::string& path, JumpSeries& series, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script file " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), series, error);
}
