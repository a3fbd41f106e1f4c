/*
 * Plays a blocking tone. Beep fixes its end time on a steady clock first. PlayOnDevice then opens
 * the named ALSA playback device, sets it to mono 16-bit at kSampleRate, writes a sine buffer from
 * SineSamples through WriteAll, drains it and closes it. Beep finally sleeps out whatever time is
 * left. The device is opened and closed on every Beep, and lastAudible_ records whether the
 * samples reached it.
 */
#include "platform/ToneOutput.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

namespace {

// ALSA reports a missing card on stderr as well as in its return codes; the codes are enough.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

std::vector<std::int16_t> SineSamples(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    // The count is rate × duration / 1000, and the multiplication is done in size_t so 48000 ×
    // durationMs cannot wrap 32 bits; 250 ms gives 48000 × 250 / 1000 = 12000 samples.
    const std::size_t count = static_cast<std::size_t>(ToneOutput::kSampleRate) * durationMs / 1000;
    std::vector<std::int16_t> samples(count);
    const double step = 2.0 * std::numbers::pi * frequencyHz / ToneOutput::kSampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        // An amplitude of 12000 stays well inside the int16 range of ±32767, so the rounded value
        // always fits the cast.
        samples[i] = static_cast<std::int16_t>(std::lround(12000.0 * std::sin(step * i)));
    }
    return samples;
}

bool WriteAll(snd_pcm_t* pcm, const std::vector<std::int16_t>& samples) {
    std::size_t done = 0;
    while (done < samples.size()) {
        snd_pcm_sframes_t written =
            snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
        if (written < 0) {
            // A negative count is an error code; recover is asked to handle it silently, and on
            // success the loop retries the same remaining samples rather than skipping them.
            written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
            if (written < 0) {
                return false;
            }
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

ToneOutput::ToneOutput(std::string pcmName) : pcmName_(std::move(pcmName)) {}

void ToneOutput::Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
    // A zero frequency or zero duration skips the device entirely, so the call becomes a silent
    // wait, or returns at once for zero duration.
    lastAudible_ = frequencyHz > 0 && durationMs > 0 && PlayOnDevice(frequencyHz, durationMs);
    // Devices that swallow samples faster than real time (ALSA's "null") must not shorten the
    // tone: callers rely on the call lasting the tone's length.
    std::this_thread::sleep_until(end);
}

bool ToneOutput::PlayOnDevice(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    snd_lib_error_set_handler(QuietAlsaErrors);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, pcmName_.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        return false;
    }
    bool played = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                     kSampleRate, 1, 50000) >= 0 &&
                  WriteAll(pcm, SineSamples(frequencyHz, durationMs));
    if (played) {
        snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
    return played;
}
