/*
 * Keeps one copy of the program running per user, using a lock file and a local socket in a folder
 * private to the user. Claim takes the lock and starts the server. A copy that cannot take the
 * lock calls AskRunningCopyToRaise, which sends one "raise" line, with a token when one is usable.
 * OnConnection reads lines from each connection and emits RaiseRequested for each line. The
 * destructor closes the server and releases the lock.
 */
#include "app/shell/SingleInstance.h"

#include <unistd.h>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

namespace {

constexpr QByteArrayView kRaise = "raise";
constexpr int kConnectAttempts = 20;  // the first copy may still be starting its server
// With 20 attempts, each waiting up to 1000 ms to connect plus a 100 ms pause, a later copy gives
// up after about 2 s when connects fail at once, and after up to 22 s when each one waits.
constexpr int kAttemptPauseMs = 100;
constexpr int kIoWaitMs = 1000;

QString SocketPath(const QString& folder) {
    return folder + "/" + SingleInstance::kName + ".socket";
}

}  // namespace

QString SingleInstance::Folder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = runtime.isEmpty()
                               ? QString("/tmp/saltaro-%1").arg(static_cast<unsigned>(getuid()))
                               : runtime + "/saltaro";
    // The folder is set to owner-only access (0700) whenever it exists or has just been made.
    if (QDir().mkpath(folder)) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

SingleInstance::SingleInstance() : m_folder(Folder()), m_lock(m_folder + "/" + kName + ".lock") {
    // A lock left by a copy that crashed is taken over: QLockFile checks the owner's process.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

SingleInstance::~SingleInstance() {
    m_server.close();
    if (m_lock.isLocked()) {
        m_lock.unlock();
    }
}

bool SingleInstance::Claim() {
    // tryLock(0) does not wait: a lock held by a live copy fails at once.
    if (!m_lock.tryLock(0)) {
        return false;
    }
    const QString path = SocketPath(m_folder);
    // A socket file left behind would keep listen from binding, so it is removed first.
    QLocalServer::removeServer(path);
    // Only the same user may connect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(path);  // without it the copy still runs; later copies then just end
    return true;
}

bool SingleInstance::IsUsableToken(const QString& token) {
    // "abc" is usable; "a b" is not, because space (0x20) is excluded; a token of 257 characters
    // is rejected.
    return !token.isEmpty() && token.size() <= kMaxTokenLength &&
           std::all_of(token.begin(), token.end(),
                       [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

bool SingleInstance::AskRunningCopyToRaise(const QString& activationToken) {
    QByteArray message = kRaise.toByteArray();
    if (IsUsableToken(activationToken)) {
        // An unusable token is left out, and the message is just "raise\n".
        message += ' ' + activationToken.toLatin1();
    }
    message += '\n';
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath(m_folder));
        // The first successful connection decides the result: true only if the bytes were written
        // within a second, with no further attempt.
        if (socket.waitForConnected(kIoWaitMs)) {
            socket.write(message);
            const bool sent = socket.waitForBytesWritten(kIoWaitMs);
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(kAttemptPauseMs);
    }
    return false;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // Every line asks for the window; only "raise <token>" brings a token with it.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                // canReadLine ensured a full line, so chopped(1) drops its '\n'.
                const QByteArray line = socket->readLine().chopped(1);
                const QByteArray prefix = kRaise.toByteArray() + ' ';
                // "raise abc" yields "abc"; "raise" or any other line yields an empty token, which
                // still asks for the window.
                const QString token = line.startsWith(prefix)
                                          ? QString::fromLatin1(line.mid(prefix.size()))
                                          : QString();
                emit RaiseRequested(IsUsableToken(token) ? token : QString());
            }
        });
        // Each socket is deleted once its peer disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}
