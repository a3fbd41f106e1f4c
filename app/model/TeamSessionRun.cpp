/*
 * Connects a TeamSession to the document: the current athlete and trial are copied into the
 * document's settings, each measured series is saved to the session folder, and the queue
 * advances. The m_open and m_trialRunning flags decide whether a start or a series end belongs to
 * the session.
 */
#include "app/model/TeamSessionRun.h"

#include "app/model/CSaltaroQmDoc.h"

bool TeamSessionRun::Open(const std::string& folder, const Roster& roster, int trialsPerAthlete,
                          const std::string& group, std::string& message) {
    // The session is opened on a local object and moved in only on success, so a failed open
    // leaves the running session untouched.
    TeamSession session;
    if (!session.Open(folder, roster, trialsPerAthlete, group, message)) {
        return false;
    }
    m_session = std::move(session);
    m_open = true;
    m_document.sessionOpen = true;
    m_trialRunning = false;
    PutCurrentAthlete();
    return true;
}

void TeamSessionRun::PutCurrentAthlete() {
    const Roster::Athlete* athlete = m_session.CurrentAthlete();
    // When the session is closed or finished, the settings keep whatever subject was put there
    // last.
    if (!m_open || athlete == nullptr) {
        return;
    }
    SaltaroSettings& settings = m_document.settings;
    settings.subjectNumber = athlete->number;
    settings.subjectName = athlete->name;
    settings.subjectWeight = athlete->weight;
    settings.trialNumber = m_session.CurrentTrialNumber();
}

bool TeamSessionRun::PrepareStart() {
    if (!m_open) {
        // With no session open, every start is allowed and left to the document.
        return true;
    }
    if (m_session.IsFinished()) {
        return false;
    }
    // The conditions dialog may have changed the subject in between; the queue decides.
    PutCurrentAthlete();
    m_trialRunning = true;
    return true;
}

TeamSessionRun::Outcome TeamSessionRun::OnSeriesEnded(std::string& message) {
    // Only a series that started after PrepareStart with a session open is saved into the session
    // folder.
    if (!m_open || !m_trialRunning) {
        return Outcome::kNotOurs;
    }
    m_trialRunning = false;
    if (m_document.record.GetJumpCount() == 0) {
        // Nothing to keep, so the next start asks nothing.
        m_document.resultsSaved = true;
        // The queue does not move, so the same athlete and trial are put up again.
        return Outcome::kNothingMeasured;
    }
    const std::string path = m_session.NewTrialPath(m_document.record.startTime);
    if (!m_document.SaveResultsTo(path)) {
        // The session is closed on a failed save, so later series go through the document alone.
        End();
        return Outcome::kSaveFailed;
    }
    m_lastSavedPath = path;
    const bool summaryWritten = m_session.RecordSavedTrial(path, message);
    // Puts up the athlete the queue moved on to, even when the summary was not written.
    PutCurrentAthlete();
    return summaryWritten ? Outcome::kSaved : Outcome::kSummaryNotWritten;
}

bool TeamSessionRun::Redo(std::string& message) {
    if (!m_open) {
        return false;
    }
    const bool redone = m_session.RedoLastTrial(message);
    PutCurrentAthlete();
    return redone;
}

void TeamSessionRun::Skip() {
    m_session.SkipAthlete();
    PutCurrentAthlete();
}

void TeamSessionRun::Back() {
    m_session.GoBack();
    PutCurrentAthlete();
}

void TeamSessionRun::End() {
    m_open = false;
    m_document.sessionOpen = false;
    m_trialRunning = false;
}
