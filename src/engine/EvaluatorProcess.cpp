/*
 * Starts the evaluator as a child process joined to the calculator by a Unix socket pair, and
 * later ends and reaps it. The constructor spawns the program with its socket end as descriptor 3
 * and keeps the other end as the channel. waitForEnd and end both close that channel before
 * reaping, and reap caches the wait status, so the destructor may call end again safely.
 * describeEvaluatorEnd turns that status into the message the user reads.
 */
#include "engine/EvaluatorProcess.h"

#include "engine/ScriptFailure.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int channelDescriptor = 3;
// The evaluator's exit status when an allocation failed under its memory limit.
constexpr int outOfMemoryStatus = 86;

// Writes a whole number of GiB as such, anything else in MiB: 2 << 30 gives "2 GiB", 1536 << 20
// gives "1536 MiB".
QString byteSize(std::int64_t bytes)
{
    constexpr std::int64_t mebibyte = std::int64_t(1) << 20;
    if (bytes % (mebibyte * 1024) == 0)
        return QStringLiteral("%1 GiB").arg(bytes / (mebibyte * 1024));
    return QStringLiteral("%1 MiB").arg(double(bytes) / double(mebibyte));
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString EvaluatorLaunch::defaultProgram()
{
    const QString name = QStringLiteral("vlx-evaluator");
    Dl_info info{};
    // dladdr on this function's own address names the file holding it, which may be a shared
    // library rather than the program. Symlinks are resolved before its directory is taken.
    if (dladdr(reinterpret_cast<const void *>(&EvaluatorLaunch::defaultProgram), &info) && info.dli_fname) {
        const QFileInfo module(QString::fromLocal8Bit(info.dli_fname));
        const QString beside = QFileInfo(module.canonicalFilePath()).absolutePath() + u'/' + name;
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The fallback is returned without a check; an evaluator missing here shows up as the spawn
    // error.
    return QFileInfo(self.canonicalFilePath()).absolutePath() + u'/' + name;
}

EvaluatorProcess::EvaluatorProcess(const EvaluatorLaunch &launch)
{
    int ends[2];
    // SOCK_CLOEXEC keeps both ends out of the child; the dup2 action's copy, descriptor 3, has no
    // such flag, so only it survives the exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw ScriptFailure(QStringLiteral("The evaluator could not be started: %1.").arg(systemError(errno)));
    const QByteArray program = QFile::encodeName(launch.program);
    const QByteArray limit = QByteArray::number(qint64(launch.memoryLimit));
    const QByteArray channel = QByteArray::number(channelDescriptor);
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("--channel"),
                    const_cast<char *>(channel.constData()), const_cast<char *>("--memory-limit"),
                    const_cast<char *>(limit.constData()), nullptr};

    // The child gets its end of the socket as descriptor 3 and nothing else of
    // ours. What it might print must never mix into vlx-calc's output and
    // messages: how it ended is what the calculator reports.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], channelDescriptor);
    // A process group of its own: Ctrl+C and a hang-up in the terminal are for
    // the calculator, which ends the evaluator with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int error = ::posix_spawn(&pid_, program.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
        ::close(ends[0]);
        throw ScriptFailure(QStringLiteral("The evaluator %1 could not be started: %2. Install VLX again.")
                                .arg(launch.program, systemError(error)));
    }
    channel_ = ends[0];
}

EvaluatorProcess::~EvaluatorProcess()
{
    end();
}

int EvaluatorProcess::reap()
{
    // A second waitpid on a reaped child would fail, so the first status is kept and returned
    // again; a signal during the wait restarts it.
    if (!status_) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
    }
    return *status_;
}

int EvaluatorProcess::waitForEnd()
{
    // No kill: closing the channel is all the evaluator is told, and this blocks until it exits.
    if (channel_ >= 0)
        ::close(std::exchange(channel_, -1));
    return reap();
}

int EvaluatorProcess::end()
{
    if (channel_ >= 0)
        ::close(std::exchange(channel_, -1));
    // It holds nothing worth keeping; ending it at once also ends a runaway script.
    if (!status_)
        ::kill(pid_, SIGKILL);
    return reap();
}

std::int64_t EvaluatorProcess::residentBytes() const
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid_));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second statm field counts resident pages: 5000 pages of 4096 bytes give 20,480,000
    // bytes. An unreadable or short file gives 0.
    return fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

void EvaluatorProcess::placeOn(int processor)
{
    // Only the main thread (whose id is the process's): its watchdog stays free
    // to interrupt a script.
    if (processor < 0 || processor == processor_)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    if (::sched_setaffinity(pid_, sizeof set, &set) == 0)
        processor_ = processor;
}

QString describeMemoryLimit(std::int64_t memoryLimit)
{
    return QStringLiteral("The script stopped: out of memory (limit %1).").arg(byteSize(memoryLimit));
}

QString describeEvaluatorEnd(int status, std::int64_t memoryLimit)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == outOfMemoryStatus)
        return describeMemoryLimit(memoryLimit);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const QString name = QString::fromLocal8Bit(::strsignal(signal));
        // Signals a fault raises read as a crash; any other, such as the SIGKILL end() sends, is
        // reported by number and name.
        switch (signal) {
        case SIGSEGV:
        case SIGBUS:
        case SIGILL:
        case SIGFPE:
        case SIGABRT:
        case SIGTRAP:
            return QStringLiteral("The script stopped: the evaluator crashed (%1).").arg(name);
        default:
            return QStringLiteral("The script stopped: the evaluator was ended by signal %1 (%2).").arg(signal).arg(name);
        }
    }
    if (WIFEXITED(status))
        return QStringLiteral("The script stopped: the evaluator ended unexpectedly (exit status %1).")
            .arg(WEXITSTATUS(status));
    return QStringLiteral("The script stopped: the evaluator ended unexpectedly.");
}
