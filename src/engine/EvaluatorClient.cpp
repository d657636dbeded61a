#include "EvaluatorClient.h"

#include "FrameChannel.h"
#include "ScriptFailure.h"
#include "ValueConversion.h"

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

using namespace EvaluatorProtocol;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int channelDescriptor = 3;
// The evaluator's exit status when an allocation failed under its memory limit.
constexpr int outOfMemoryStatus = 86;
// How long a starting evaluator may take to answer the requests sent without
// waiting (the first ones are answered only once it has started).
constexpr std::chrono::milliseconds startingWait{10000};

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(std::chrono::duration<double>(limit).count());
}

QString byteSize(std::int64_t bytes)
{
    constexpr std::int64_t mebibyte = std::int64_t(1) << 20;
    if (bytes % (mebibyte * 1024) == 0)
        return QStringLiteral("%1 GiB").arg(bytes / (mebibyte * 1024));
    return QStringLiteral("%1 MiB").arg(double(bytes) / double(mebibyte));
}

} // namespace

QString EvaluatorLaunch::defaultProgram()
{
    const QString name = QStringLiteral("vlx-evaluator");
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&EvaluatorLaunch::defaultProgram), &info) && info.dli_fname) {
        const QFileInfo module(QString::fromLocal8Bit(info.dli_fname));
        const QString beside = QFileInfo(module.canonicalFilePath()).absolutePath() + u'/' + name;
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.canonicalFilePath()).absolutePath() + u'/' + name;
}

EvaluatorClient::EvaluatorClient(Launch launch)
    : launch_(std::move(launch))
{
    start();
}

EvaluatorClient::~EvaluatorClient()
{
    stop();
}

bool EvaluatorClient::start()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        startFailure_ = QStringLiteral("The evaluator could not be started: %1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QByteArray program = QFile::encodeName(launch_.program);
    const QByteArray limit = QByteArray::number(qint64(launch_.memoryLimit));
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
    // A process group of its own: Ctrl+C, Ctrl+\\ and a hang-up in the terminal
    // are for the calculator, which ends the evaluator with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
        ::close(ends[0]);
        startFailure_ = QStringLiteral("The evaluator %1 could not be started: %2. Install VLX again.")
                            .arg(launch_.program, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    pid_ = pid;
    fd_ = ends[0];
    evaluatorProcessor_ = -1;
    droppedReplies_.clear();
    sendStartingRequests();
    return true;
}

void EvaluatorClient::sendStartingRequests()
{
    if (library_) {
        Request load;
        load.kind = RequestKind::LoadLibrary;
        load.library = *library_;
        send(load);
    }
    if (!answer_.isEmpty()) {
        Request answer;
        answer.kind = RequestKind::AddCode;
        answer.code = QStringLiteral("var ans=") + answer_;
        send(answer);
    }
}

void EvaluatorClient::send(Request request)
{
    request.id = nextId_++;
    request.timeLimitMs = timeLimit_.count();
    // A failed write shows at the next request, which finds the evaluator gone.
    if (FrameChannel::write(fd_, encodeRequest(request)))
        droppedReplies_.push_back(request.id);
}

// The calling thread kept on the processor it runs on for the length of one
// request, then free again.
class EvaluatorClient::OneProcessor
{
public:
    OneProcessor()
        : processor_(::sched_getcpu())
    {
        if (processor_ < 0 || ::sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) {
            processor_ = -1;
            return;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor_, &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0)
            processor_ = -1;
    }
    ~OneProcessor()
    {
        if (processor_ >= 0)
            ::sched_setaffinity(0, sizeof allowed_, &allowed_);
    }
    OneProcessor(const OneProcessor &) = delete;
    OneProcessor &operator=(const OneProcessor &) = delete;

    int processor() const { return processor_; }

private:
    int processor_;
    cpu_set_t allowed_{};
};

void EvaluatorClient::followCaller(int processor)
{
    // Only the evaluator's main thread is placed: its watchdog stays free to
    // interrupt a script.
    if (processor < 0 || processor == evaluatorProcessor_)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    if (::sched_setaffinity(pid_, sizeof set, &set) == 0)
        evaluatorProcessor_ = processor;
}

void EvaluatorClient::stop()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
        // It holds nothing worth keeping; ending it at once also ends a runaway script.
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = 0;
}

Reply EvaluatorClient::request(Request request)
{
    if (pid_ == 0 && !start())
        throw ScriptFailure(startFailure_);
    if (libraryDue_ && library_) {
        request.loadLibraryFirst = true;
        request.library = *library_;
    }
    libraryDue_ = false; // a replaced evaluator gets the library as it starts
    // The caller waits while the evaluator works, so the two never need two
    // processors at once. On one, each hand-over is a local switch instead of an
    // interrupt to another processor and a migration: here that halves the
    // processor time of a request.
    const OneProcessor shared;
    followCaller(shared.processor());
    request.id = nextId_;
    request.timeLimitMs = timeLimit_.count();
    if (!FrameChannel::write(fd_, encodeRequest(request))) {
        // It ended between requests: this one has not run, so it runs on a fresh one.
        int status = 0;
        ::close(fd_);
        fd_ = -1;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
        restart_ = endDescription(status);
        if (!start())
            throw ScriptFailure(startFailure_);
        request.id = nextId_;
        followCaller(shared.processor());
        if (!FrameChannel::write(fd_, encodeRequest(request)))
            replace(QStringLiteral("The evaluator ended as it started."));
    }
    ++nextId_;
    return receive(request.id);
}

Reply EvaluatorClient::receive(std::uint32_t id)
{
    memoryExceeded_ = false;
    const auto overLimit = [this] {
        memoryExceeded_ = residentBytes() > launch_.memoryLimit;
        return memoryExceeded_;
    };
    for (;;) {
        const bool dropped = !droppedReplies_.empty();
        const auto wait = dropped ? std::max<std::chrono::milliseconds>(startingWait, timeLimit_) : timeLimit_;
        const FrameChannel::ReadResult read = FrameChannel::read(fd_, Clock::now() + wait + launch_.grace, overLimit);
        switch (read.status) {
        case FrameChannel::ReadStatus::Frame:
            break;
        case FrameChannel::ReadStatus::TimedOut:
            if (dropped)
                replace(QStringLiteral("The evaluator did not answer within %1 s and was stopped.").arg(seconds(wait)));
            replace(memoryExceeded_ ? QString()
                                    : QStringLiteral("The script ran past %1 s and was stopped.").arg(seconds(timeLimit_)));
        case FrameChannel::ReadStatus::Closed:
            replace(QString());
        case FrameChannel::ReadStatus::Malformed:
            replace(QStringLiteral("The evaluator's answer could not be read (%1).").arg(read.problem));
        }
        Reply reply;
        try {
            reply = decodeReply(read.payload);
        } catch (const ProtocolError &error) {
            replace(QStringLiteral("The evaluator's answer could not be read (%1).").arg(QString::fromUtf8(error.what())));
        }
        if (dropped && reply.ok && !reply.values.empty())
            constantValues_ = reply.values; // only a load says values without being asked
        if (dropped) {
            if (reply.id != droppedReplies_.front())
                replace(QStringLiteral("The evaluator's answer could not be read (answer to another request)."));
            droppedReplies_.pop_front();
            continue; // a failure here leaves what a reset would, and the next line reloads
        }
        if (reply.id != id)
            replace(QStringLiteral("The evaluator's answer could not be read (answer to another request)."));
        if (!reply.ok)
            throw ScriptFailure(reply.failure);
        return reply;
    }
}

void EvaluatorClient::replace(const QString &cause)
{
    // An empty cause: the evaluator closed its end, so it is ending or has, and
    // how it ended says why. Otherwise it is still running and is ended here.
    int status = 0;
    if (pid_ > 0) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (!cause.isEmpty() || memoryExceeded_)
            ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
    }
    QString description = cause;
    if (memoryExceeded_)
        description = QStringLiteral("The script stopped: out of memory (limit %1).").arg(byteSize(launch_.memoryLimit));
    else if (description.isEmpty())
        description = endDescription(status);
    memoryExceeded_ = false;
    restart_ = description;
    start();
    throw ScriptFailure(description);
}

QString EvaluatorClient::endDescription(int status) const
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == outOfMemoryStatus)
        return QStringLiteral("The script stopped: out of memory (limit %1).").arg(byteSize(launch_.memoryLimit));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const QString name = QString::fromLocal8Bit(::strsignal(signal));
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

std::int64_t EvaluatorClient::residentBytes() const
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid_));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

void EvaluatorClient::setMemoryLimit(std::int64_t bytes)
{
    if (bytes == launch_.memoryLimit)
        return;
    launch_.memoryLimit = bytes;
    if (pid_ > 0) {
        stop();
        start();
    }
}

std::optional<QString> EvaluatorClient::takeRestart()
{
    return std::exchange(restart_, std::nullopt);
}

void EvaluatorClient::addCode(const QString &code)
{
    Request r;
    r.kind = RequestKind::AddCode;
    r.code = code;
    request(r);
}

EvaluatorClient::Evaluation EvaluatorClient::evaluate(const QString &translated, bool storeAnswer)
{
    Request r;
    r.kind = RequestKind::Evaluate;
    r.code = translated;
    r.storeAnswer = storeAnswer;
    const Reply reply = request(r);
    if (!reply.answerText.isEmpty())
        answer_ = reply.answerText;
    return {reply.valueKind, reply.number, reply.answerFailure};
}

void EvaluatorClient::reset()
{
    library_.reset();
    answer_.clear();
    Request r;
    r.kind = RequestKind::Reset;
    request(r);
    restart_.reset(); // nothing typed is left to lose
}

std::vector<double> EvaluatorClient::loadLibrary(const LibraryState &state)
{
    library_ = state;
    Request r;
    r.kind = RequestKind::LoadLibrary;
    r.library = state;
    constantValues_ = request(r).values;
    return constantValues_;
}

void EvaluatorClient::loadLibraryBeforeNext(const LibraryState &state)
{
    library_ = state;
    libraryDue_ = true;
}

void EvaluatorClient::installTrigonometricSet(const QString &mode)
{
    Request r;
    r.kind = RequestKind::InstallTrigonometric;
    r.code = mode;
    request(r);
}

std::vector<double> EvaluatorClient::sample(const QString &function, double from, double step, int count)
{
    Request r;
    r.kind = RequestKind::Sample;
    r.code = function;
    r.from = from;
    r.step = step;
    r.count = count;
    return request(r).values;
}

double EvaluatorClient::integrate(const QString &function, double from, double step, int intervals)
{
    Request r;
    r.kind = RequestKind::Integrate;
    r.code = function;
    r.from = from;
    r.step = step;
    r.count = intervals;
    return request(r).number;
}

QString EvaluatorClient::answerText()
{
    Request r;
    r.kind = RequestKind::ReadAnswer;
    const QString text = request(r).answerText;
    if (!text.isEmpty())
        answer_ = text;
    return text;
}

void EvaluatorClient::postLoadLibrary(const LibraryState &state)
{
    library_ = state;
    Request r;
    r.kind = RequestKind::LoadLibrary;
    r.library = state;
    post(r);
}

void EvaluatorClient::postStoreAnswer(double value)
{
    answer_ = ValueConversion::exactText(value);
    Request r;
    r.kind = RequestKind::StoreAnswer;
    r.number = value;
    post(r);
}

void EvaluatorClient::post(const Request &request)
{
    // An evaluator started now gets the state kept above as it starts.
    if (pid_ == 0) {
        start();
        return;
    }
    send(request);
}
