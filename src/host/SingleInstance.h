#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One VLX per user: two copies would overwrite each other's history file. The
// first copy listens on a per-user local socket; a later start tells it to show
// the calculator and ends.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString name = defaultName());

    static QString defaultName();

    // True when another copy answered and took the request to show itself.
    bool handOverToRunningCopy();
    // Starts listening for later copies.
    bool listen();

signals:
    void showRequested();

private:
    QString name_;
    QLocalServer server_;
};
