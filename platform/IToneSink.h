#pragma once

#include <cstdint>

// Something that sounds a tone and returns when it has ended.
class IToneSink {
public:
    virtual ~IToneSink() = default;
    virtual void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) = 0;
};
