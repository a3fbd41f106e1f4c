#pragma once

#include <string>

// Receiver of the serial layers' trace lines (a text file in practice).
class ICommLogSink {
public:
    virtual ~ICommLogSink() = default;
    virtual void WriteString(const std::string& line) = 0;
};
