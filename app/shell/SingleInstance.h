#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// Only one copy of the program per user: the first copy holds a lock file and listens on a local
// socket beside it; a later copy finds the lock taken and asks the first one to raise its window.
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
    // From a later copy: asks the first copy to raise its window. False when it did not answer.
    bool AskRunningCopyToRaise();

signals:
    void RaiseRequested();

private:
    void OnConnection();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
};
