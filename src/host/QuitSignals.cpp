#include "host/QuitSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// A signal handler can reach nothing but a file-scope value: the write end of
// the pipe, set before the handlers are installed and cleared after they are
// taken away. Only async-signal-safe calls below.
volatile sig_atomic_t signalPipe = -1;

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onQuitSignal(int number)
{
    const int savedErrno = errno;
    const int fd = signalPipe;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    // The next one of these ends the program without waiting for us.
    std::signal(number, SIG_DFL);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
        return;
    signalPipe = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Handled)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    for (const int number : Handled)
        std::signal(number, SIG_DFL);
    signalPipe = -1;
    for (const int fd : fds_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void QuitSignals::readSignal()
{
    unsigned char byte = 0;
    while (::read(fds_[1], &byte, 1) == 1)
        emit quitRequested(byte);
}
