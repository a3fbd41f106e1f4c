#pragma once

#include <QProcess>
#include <QString>

// mervaldo-sim as a child process playing a script fast, registered as a virtual port of the
// current XDG_RUNTIME_DIR.
class ScriptedSimulator {
public:
    ~ScriptedSimulator() { Stop(); }

    // Starts it and waits for its ready line; false when it did not come.
    bool Start(const QString& scriptPath);
    void Stop();
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};
