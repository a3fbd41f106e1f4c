#pragma once

#include <string>

#include "app/model/TeamSession.h"

class CSaltaroQmDoc;

// A team session in the window: the current athlete and trial put into the document's settings
// (the title line and the next start take them from there), every series saved at once into the
// session folder through the document's own save, and the queue moved on. Toolkit-free; the
// shell calls it from the controller's start check and series end and from its commands.
class TeamSessionRun {
public:
    enum class Outcome {
        kNotOurs,            // no trial of the session was running
        kNothingMeasured,    // stopped before a jump: the same trial comes again
        kSaved,              // saved; the queue has moved on
        kSummaryNotWritten,  // saved and moved on, but session.csv could not be written
        kSaveFailed,         // not saved (the save told why); the session has ended
    };

    explicit TeamSessionRun(CSaltaroQmDoc& document) : m_document(document) {}

    bool Open(const std::string& folder, const Roster& roster, int trialsPerAthlete,
              const std::string& group, std::string& message);
    bool IsOpen() const { return m_open; }
    const TeamSession& Session() const { return m_session; }
    // The file the last series went to; empty before the first.
    const std::string& LastSavedPath() const { return m_lastSavedPath; }

    // The start check: the current athlete and trial into the settings; false when the
    // session has nobody left (or is not open, which lets every start through).
    bool PrepareStart();
    Outcome OnSeriesEnded(std::string& message);
    bool Redo(std::string& message);
    void Skip();
    void Back();
    // Nothing is asked: every trial is saved by then, and an unsaved series stays in the
    // document and its journal.
    void End();

private:
    void PutCurrentAthlete();

    CSaltaroQmDoc& m_document;
    TeamSession m_session;
    bool m_open = false;
    bool m_trialRunning = false;
    std::string m_lastSavedPath;
};
