#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// Only one copy of the program per user: the first copy holds a lock file and listens on a local
// socket beside it; a later copy finds the lock taken and asks the first one to raise its window.
// Wayland lets a window come forward only with an activation token from the desktop, so the later
// copy passes on the one it was started with (XDG_ACTIVATION_TOKEN).
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kName = "SaltaroQm";

    // The folder of the lock and the socket: $XDG_RUNTIME_DIR/saltaro, or /tmp/saltaro-<uid>
    // without that variable, created private to the user.
    static QString Folder();

    SingleInstance();
    ~SingleInstance() override;

    // True when this is the first copy; it then listens for later copies until it ends.
    bool Claim();
    // From a later copy: asks the first copy to raise its window, with the activation token the
    // later copy was started with (may be empty). False when it did not answer.
    bool AskRunningCopyToRaise(const QString& activationToken = {});
    // What a token may be: printable ASCII without spaces, at most kMaxTokenLength characters.
    static constexpr int kMaxTokenLength = 256;
    static bool IsUsableToken(const QString& token);

signals:
    // activationToken is empty when the later copy had none or sent one not usable.
    void RaiseRequested(const QString& activationToken);

private:
    void OnConnection();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
};
