#pragma once

#include <cstdint>
#include <string>

#include "platform/IToneSink.h"

// A blocking sine tone on an ALSA device. Where the device cannot be opened (no sound card) the
// call waits the same time in silence, so the caller's timing is the same either way.
class ToneOutput : public IToneSink {
public:
    static constexpr unsigned kSampleRate = 48000;

    explicit ToneOutput(std::string pcmName = "default");

    void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) override;
    // Whether the last Beep reached the device rather than waiting in silence.
    bool LastBeepWasAudible() const { return lastAudible_; }

private:
    bool PlayOnDevice(std::uint32_t frequencyHz, std::uint32_t durationMs);

    std::string pcmName_;
    bool lastAudible_ = false;
};
