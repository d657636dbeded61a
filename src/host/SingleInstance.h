#pragma once

#include <QFile>
#include <QLocalServer>
#include <QObject>
#include <QString>

// One VLX per user and X display: two copies would overwrite each other's
// history file. A copy claims the place first thing at start, before any dialog
// or slow step: it takes a lock file (flock, dropped by the kernel when the
// process ends, so a crash leaves nothing stale) and then listens on a local
// socket beside it. A later start that finds the lock taken asks the holder to
// show the calculator and ends.
//
// Both files live in the user's private runtime folder ($XDG_RUNTIME_DIR), so
// no other user can take the name first; each end also checks that its peer runs
// under the same user id. Runs with their own runtime folder (tests) never see
// each other.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // `folder` holds the lock and the socket; `name` tells them apart per display.
    explicit SingleInstance(QString folder = defaultFolder(), QString name = defaultName());
    ~SingleInstance() override;

    // The private runtime folder: $XDG_RUNTIME_DIR when it is an absolute path,
    // else Qt's fallback (a 0700 folder of this user under the temporary folder).
    static QString defaultFolder();
    // "VLX-" and the X display ("VLX-:0" for ":0.0" and ":0"; "VLX-none" without one).
    static QString defaultName();
    static QString nameForDisplay(const QString &display);

    // NoAnswer: another copy holds the place but did not take the request in time.
    // NoPlace: the runtime folder or the socket cannot be used at all.
    enum class Claim { Ours, HandedOver, NoAnswer, NoPlace };
    // Claims the place for this copy, or, when another copy of this user holds it,
    // tells that copy to show itself (waiting up to `patienceMs` for it to
    // listen). `failure` says why for the last two outcomes.
    Claim claim(int patienceMs = 5000, QString *failure = nullptr);

    QString socketPath() const;

signals:
    void showRequested();

private:
    bool takeLock();
    bool listen(QString *failure);
    bool handOver(int patienceMs);

    QString folder_;
    QString name_;
    QFile lock_;
    QLocalServer server_;
};

// The user id of the process at the other end of a connected local socket, or -1.
long peerUserId(qintptr socketDescriptor);
