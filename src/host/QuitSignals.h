#pragma once

#include <QObject>
#include <QSocketNotifier>

// Turns SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C, a
// session ending) into a Qt signal on the user-interface thread, so the program
// can end the way "quit" ends it: history and position saved. A second signal
// while the first is being handled ends the program at once, as usual.
class QuitSignals final : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are in place (false when the pipe could not be made).
    bool installed() const { return notifier_ != nullptr; }

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    int fds_[2] = {-1, -1};
    QSocketNotifier *notifier_ = nullptr; // child of this
};
