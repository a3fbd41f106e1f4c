/*
 * Runs TrialHistory::ReadFolder on a worker thread and posts progress and the finished history
 * back to the reader's own thread as queued calls. Cancel, which Start calls first, raises the
 * running read's flag, joins its thread and advances the generation. Each posted lambda checks its
 * captured generation on arrival, so reports an abandoned read had already queued are dropped.
 */
#include "ui/HistoryFolderReader.h"

#include <QMetaObject>

HistoryFolderReader::HistoryFolderReader(QObject* parent) : QObject(parent) {}

HistoryFolderReader::~HistoryFolderReader() {
    Cancel();
}

void HistoryFolderReader::Cancel() {
    if (m_cancel) {
        m_cancel->store(true);
    }
    Join();
    // After the join no new report can be queued, but queued ones may still be waiting; the new
    // generation makes them fail their check.
    ++m_generation;
    m_reading = false;
}

void HistoryFolderReader::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void HistoryFolderReader::Start(const std::string& folder, const TrialScoreRule& scoreRule) {
    Cancel();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_reading = true;
    const unsigned generation = m_generation;
    // folder, the rule and the flag are captured by value, so the thread does not depend on the
    // caller's arguments after Start returns.
    m_thread = std::thread([this, folder, scoreRule, generation, cancel = m_cancel] {
        auto history = std::make_shared<TrialHistory>(scoreRule);
        std::string errorText;
        int shownPercent = -1;
        const auto progress = [&](std::size_t done, std::size_t total) {
            // One report per percent keeps the window's queue short on large folders.
            const int percent = static_cast<int>(done * 100 / total);
            if (percent == shownPercent) {
                return;
            }
            shownPercent = percent;
            QMetaObject::invokeMethod(
                this,
                [this, generation, done, total] {
                    if (generation == m_generation) {
                        emit Progress(static_cast<int>(done), static_cast<int>(total));
                    }
                },
                Qt::QueuedConnection);
        };
        const bool ok = history->ReadFolder(folder, errorText, progress, cancel.get());
        // A cancelled read posts no Finished, whatever ReadFolder returned.
        if (cancel->load()) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, ok, error = QString::fromStdString(errorText), history] {
                if (generation != m_generation) {
                    return;
                }
                // m_reading is cleared on the reader's thread only when the result belongs to the
                // current read.
                m_reading = false;
                emit Finished(ok, error, history);
            },
            Qt::QueuedConnection);
    });
}
