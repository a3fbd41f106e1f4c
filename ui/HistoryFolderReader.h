#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "measurement/TrialHistory.h"

// Reads a history folder on a thread of its own and reports back on the window's thread: the
// progress as it goes, the history at the end. A new Start abandons the reading before it.
class HistoryFolderReader : public QObject {
    Q_OBJECT

public:
    explicit HistoryFolderReader(QObject* parent = nullptr);
    ~HistoryFolderReader() override;

    // Each trial is scored by the rule.
    void Start(const std::string& folder, const TrialScoreRule& scoreRule);
    // Stops a running read; nothing more is reported for it.
    void Cancel();
    bool IsReading() const { return m_reading; }

signals:
    void Progress(int done, int total);
    // ok false: the folder could not be listed (errorText says why).
    void Finished(bool ok, const QString& errorText, std::shared_ptr<TrialHistory> history);

private:
    void Join();

    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    unsigned m_generation = 0;  // reports of an older read are dropped
    bool m_reading = false;
};
