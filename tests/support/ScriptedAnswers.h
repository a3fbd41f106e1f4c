#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "device/MervaldoProtocol.h"

// How the test devices answer: the identification command with their identification, every other
// command with OK (while answering is on). Left measuring, they answer the identification with
// edge reports until PREP stops them. Thread-safe.
class ScriptedAnswers {
public:
    // The bytes the device sends for one received command line (without its line end); empty
    // when it stays silent.
    std::string AnswerTo(const std::string& line) {
        using namespace MervaldoProtocol;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_answering) {
            return {};
        }
        if (line == kPrepCommand) {
            m_measuring = false;
        }
        if (line == kIdentifyCommand && m_measuring) {
            return Edge(kUserTakeOff, 1000) + Edge(kUserLanding, 2000);
        }
        return (line == kIdentifyCommand ? m_identification : std::string(kOkWord)) + kLineEnd;
    }

    void SetIdentification(const std::string& answer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_identification = answer;
    }
    void SetAnswering(bool on) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answering = on;
    }
    void SetMeasuring(bool on) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_measuring = on;
    }
    bool IsMeasuring() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_measuring;
    }

    // One timed edge as the device sends it, line end included.
    static std::string Edge(unsigned user, unsigned time, unsigned capture = 1) {
        char line[64];
        std::snprintf(line, sizeof line, MervaldoProtocol::kTimedEdgeFormat, user, capture, time);
        return line + std::string(MervaldoProtocol::kLineEnd);
    }

private:
    mutable std::mutex m_mutex;
    std::string m_identification = MervaldoProtocol::kIdentification;
    bool m_answering = true;
    bool m_measuring = false;
};
