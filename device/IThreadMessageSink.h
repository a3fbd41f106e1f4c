#pragma once

#include <cstdint>
#include <string>

// Messages the worker threads post to the view (the Windows WM_USER + 33 to 36); both
// parameters are 0.
inline constexpr std::uint32_t WM_DEVICE_REPLY = 1057;
inline constexpr std::uint32_t WM_DEVICE_FAILURE = 1058;
inline constexpr std::uint32_t WM_METRONOME_END = 1059;
inline constexpr std::uint32_t WM_METRONOME_ABORT = 1060;

// The worker threads' only way to the user-interface thread. Both calls arrive on worker threads.
class IThreadMessageSink {
public:
    virtual ~IThreadMessageSink() = default;
    // Queues the message for the user-interface thread and returns at once.
    virtual void PostMessage(std::uint32_t message) = 0;
    // Shows a notice with an OK button and returns once it is dismissed. The user-interface
    // thread shows it; while the program is closing it must return without waiting for a user.
    virtual void ShowNotice(const std::string& title, const std::string& text) = 0;
};
