#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

// SIGINT, SIGTERM and SIGHUP as a request to close the main window, so that an ending by signal
// takes the same path as the close button: a running measurement is stopped and the device told
// PREP. The handler only writes the signal's number into a pipe; the notifier reads it on the
// window's thread, where closing is safe. One object at a time; it restores the handlers it
// replaced.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made; the signals then keep their default action.
    bool Install();

signals:
    void Received(int signalNumber);

private:
    static void OnSignal(int signalNumber);
    void OnReadable();
    void Restore();

    int m_readFd = -1;
    int m_writeFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous{};
    bool m_installed = false;
};
