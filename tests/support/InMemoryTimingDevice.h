#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "device/ITimingDevice.h"
#include "device/TimingDeviceEvent.h"
#include "platform/ErrorNumberText.h"

// A timing device held in memory: no port, no reader thread, no protocol. It answers as the test
// sets it up, notes every call in order ("Identify 3", "Open 3", "Edge 1 2", "Measure", "Start",
// "Stop", "Prep", "Close", ...), and hands the replies the test queued to the next TakeReplies.
// For tests of what the controller does; what goes over the serial line is the tests of the
// real device's.
class InMemoryTimingDevice : public ITimingDevice {
public:
    using Event = TimingDeviceEvent;

    // The setting up.
    bool identifies = true;
    // A call's name ("Open", "Edge", "Start", ...) to the code it fails with.
    std::map<std::string, std::int32_t> failures;

    // What happened.
    std::vector<std::string> calls;
    int readerStarts = 0;
    int takes = 0;
    bool IsOpen() const { return m_open; }

    // Replies the next TakeReplies hands on.
    void Queue(const Event& event) { m_queued.push_back(event); }
    static Event Edge(Event::Input input, std::uint32_t timeUs) {
        Event event;
        event.type = Event::Type::kEdge;
        event.input = input;
        event.timeUs = timeUs;
        return event;
    }
    static Event Landing(std::uint32_t timeUs) { return Edge(Event::Input::kLanding, timeUs); }
    static Event TakeOff(std::uint32_t timeUs) { return Edge(Event::Input::kTakeOff, timeUs); }
    static Event Timeout() {
        Event event;
        event.type = Event::Type::kTimeout;
        return event;
    }

    const char* ModelName() const override { return "InMemory"; }
    bool Identify(int port, const DeviceLineSettings&, const Pause&,
                  ProbeOutcome& outcome) override {
        Note("Identify " + std::to_string(port));
        outcome.identified = identifies;
        outcome.stage = ProbeOutcome::Stage::kDone;
        return identifies;
    }
    std::int32_t SetDcbExchange(int port, std::uint32_t, std::uint32_t, std::uint32_t,
                                std::uint32_t) override {
        const std::int32_t code = Call("Open", " " + std::to_string(port));
        m_open = m_open || code == 0;
        return code;
    }
    int Close() override {
        Note("Close");
        if (!m_open) {
            return kErrNotOpen;
        }
        m_open = false;
        return FailureOf("Close");
    }
    bool SetSendData(std::string_view text, std::int32_t& error) override {
        error = Call("Send", " " + std::string(text));
        return error == 0;
    }
    bool ReadReplyLine(std::string& text, std::int32_t& error) override {
        text = identifies ? ModelName() : "";
        error = 0;
        return true;
    }
    std::int32_t SendPrep() override { return Call("Prep"); }
    std::int32_t SendEdge(int pulse, int mode) override {
        return Call("Edge", " " + std::to_string(pulse) + " " + std::to_string(mode));
    }
    std::int32_t SendMeasure() override { return Call("Measure"); }
    std::int32_t SendStart() override { return Call("Start"); }
    std::int32_t SendStop() override { return Call("Stop"); }

    // Like the real reader, it cannot post anywhere without a sink.
    bool StartReader(IThreadMessageSink* sink) override {
        Note("StartReader");
        ++readerStarts;
        return sink != nullptr;
    }
    void StopReader(const std::function<void()>&) override { Note("StopReader"); }
    int TakeReplies(const EventHandler& handle) override {
        ++takes;
        std::deque<Event> batch;
        batch.swap(m_queued);
        for (const Event& event : batch) {
            handle(event);
        }
        return static_cast<int>(batch.size());
    }
    void SetReaderNotice(IReaderNotice*) override {}
    std::string ErrorText(std::int32_t code) const override { return ErrorNumberText::Bare(code); }

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
    std::int32_t FailureOf(const std::string& name) const {
        const auto found = failures.find(name);
        return found == failures.end() ? 0 : found->second;
    }
    std::int32_t Call(const std::string& name, const std::string& arguments = {}) {
        Note(name + arguments);
        if (name != "Open" && !m_open) {
            return kErrNotOpen;
        }
        return FailureOf(name);
    }

    bool m_open = false;
    std::deque<Event> m_queued;
};
