/*
 * Stores each written trace line in order in the public lines vector, so a test can look for an
 * exact line with Contains.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "device/ICommLogSink.h"

// Keeps every trace line.
class RecordingLogSink : public ICommLogSink {
public:
    void WriteString(const std::string& line) override { lines.push_back(line); }
    bool Contains(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> lines;
};
