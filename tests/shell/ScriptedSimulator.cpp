/*
 * Launches the simulator with a script, takes its port number from the first line it prints, and
 * on Stop asks it to end before forcing it.
 */
#include "ScriptedSimulator.h"

namespace {

constexpr int kReadyMs = 10000;
constexpr int kEndMs = 3000;

}  // namespace

bool ScriptedSimulator::Start(const QString& scriptPath) {
    // 150 ms between edges: the series is quick, yet the graphs visibly grow jump by jump.
    m_process.setProgram(MERVALDO_SIM_PATH);
    m_process.setArguments({"--script", scriptPath, "--fast", "--gap-ms", "150"});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForReadyRead(kReadyMs)) {
        return false;
    }
    // "COM<n> <tty>"
    const QString ready = QString::fromUtf8(m_process.readLine()).trimmed();
    // For a ready line "COM3 x", the first word "COM3" minus three characters gives port 3; a
    // malformed line gives 0, and Start fails.
    m_port = ready.section(' ', 0, 0).mid(3).toInt();
    return ready.startsWith("COM") && m_port > 0;
}

void ScriptedSimulator::Stop() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(kEndMs)) {
        m_process.kill();
        m_process.waitForFinished(kEndMs);
    }
}
