#include "host/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

long peerUserId(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (socketDescriptor < 0
        || ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return long(credentials.uid);
}

SingleInstance::SingleInstance(QString folder, QString name)
    : folder_(std::move(folder))
    , name_(std::move(name))
{
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Only this user's own later starts may bring the calculator up.
            if (peerUserId(socket->socketDescriptor()) != long(::getuid())) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("show"))
                    emit showRequested();
                socket->disconnectFromServer();
            });
        }
    });
}

SingleInstance::~SingleInstance()
{
    // Remove our socket while we still hold the lock, so the next copy finds a
    // clean place; the lock goes with the descriptor.
    if (server_.isListening())
        server_.close();
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    // Qt creates this one with mode 0700 and refuses one that another user owns.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::nameForDisplay(const QString &display)
{
    // ":0", ":0.0" and "unix:0" are the same display; the screen number is not.
    static const QRegularExpression form(QStringLiteral("^(?:unix)?(:\\d+)(?:\\.\\d+)?$"));
    const QRegularExpressionMatch local = form.match(display);
    QString part = local.hasMatch() ? local.captured(1) : display;
    if (part.isEmpty())
        part = QStringLiteral("none");
    part.replace(u'/', u'_'); // a display given as a socket path
    return QStringLiteral("VLX-") + part;
}

QString SingleInstance::defaultName()
{
    return nameForDisplay(qEnvironmentVariable("DISPLAY"));
}

QString SingleInstance::socketPath() const
{
    return folder_ + u'/' + name_ + QStringLiteral(".socket");
}

bool SingleInstance::takeLock()
{
    lock_.setFileName(folder_ + u'/' + name_ + QStringLiteral(".lock"));
    if (!lock_.open(QIODevice::ReadWrite))
        return false;
    int result = 0;
    do
        result = ::flock(lock_.handle(), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    lock_.close();
    return false;
}

bool SingleInstance::listen(QString *failure)
{
    const QString path = socketPath();
    // We hold the lock, so a socket file there was left by a copy that died;
    // still, never take the place of one that answers. (Listening with access
    // options renames the new socket over whatever is there, so ask first.)
    if (QFileInfo::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            if (failure)
                *failure = QStringLiteral("another program answers on %1").arg(path);
            return false;
        }
        QLocalServer::removeServer(path);
    }
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(path))
        return true;
    if (failure)
        *failure = QStringLiteral("cannot listen on %1: %2").arg(path, server_.errorString());
    return false;
}

bool SingleInstance::handOver(int patienceMs)
{
    // The holder may be a moment away from listening: it claims the lock first.
    const QDeadlineTimer deadline(patienceMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(500)) {
            if (peerUserId(socket.socketDescriptor()) != long(::getuid()))
                return false;
            socket.write("show\n");
            socket.waitForBytesWritten(500);
            socket.waitForDisconnected(500);
            return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

SingleInstance::Claim SingleInstance::claim(int patienceMs, QString *failure)
{
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) {
        if (failure)
            *failure = QStringLiteral("there is no private runtime folder (XDG_RUNTIME_DIR)");
        return Claim::NoPlace;
    }
    if (takeLock())
        return listen(failure) ? Claim::Ours : Claim::NoPlace;
    if (!QFile::exists(lock_.fileName())) {
        if (failure)
            *failure = QStringLiteral("cannot create %1").arg(lock_.fileName());
        return Claim::NoPlace;
    }
    if (handOver(patienceMs))
        return Claim::HandedOver;
    if (failure)
        *failure = QStringLiteral("the running copy did not answer on %1").arg(socketPath());
    return Claim::NoAnswer;
}
