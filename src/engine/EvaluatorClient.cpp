#include "engine/EvaluatorClient.h"

#include "engine/FrameChannel.h"
#include "engine/ScriptFailure.h"
#include "engine/ValueConversion.h"

#include <sched.h>

using namespace EvaluatorProtocol;
using Clock = std::chrono::steady_clock;

namespace {

// How long a starting evaluator may take to answer the requests sent without
// waiting (the first ones are answered only once it has started).
constexpr std::chrono::milliseconds startingWait{10000};

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(std::chrono::duration<double>(limit).count());
}

QString unreadable(const QString &problem)
{
    return QStringLiteral("The evaluator's answer could not be read (%1).").arg(problem);
}

} // namespace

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

EvaluatorClient::EvaluatorClient(Launch launch)
    : launch_(std::move(launch))
{
    try {
        start();
    } catch (const ScriptFailure &) {
        // The first request tries again and says why it cannot.
    }
}

EvaluatorClient::~EvaluatorClient() = default;

void EvaluatorClient::start()
{
    process_.reset();
    droppedReplies_.clear();
    process_.emplace(launch_);
    sendStartingRequests();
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
    if (FrameChannel::write(process_->channel(), encodeRequest(request)))
        droppedReplies_.push_back(request.id);
}

void EvaluatorClient::post(const Request &request)
{
    if (!process_) {
        // One started now gets the state kept by the caller as it starts.
        try {
            start();
        } catch (const ScriptFailure &) {
        }
        return;
    }
    send(request);
}

Reply EvaluatorClient::request(Request request)
{
    if (!process_)
        start();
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
    deliver(request, shared.processor());
    return receive(request.id);
}

void EvaluatorClient::deliver(Request &request, int processor)
{
    request.timeLimitMs = timeLimit_.count();
    for (int attempt = 0;; ++attempt) {
        process_->placeOn(processor);
        request.id = nextId_++;
        if (FrameChannel::write(process_->channel(), encodeRequest(request)))
            return;
        if (attempt > 0)
            replace(QStringLiteral("The evaluator ended as it started."));
        // It ended between requests: this request has not run, so it runs on a
        // fresh evaluator, and the loss is told as after any other end.
        restart_ = describeEvaluatorEnd(process_->waitForEnd(), launch_.memoryLimit);
        start();
    }
}

Reply EvaluatorClient::receive(std::uint32_t id)
{
    memoryExceeded_ = false;
    const auto overLimit = [this] {
        memoryExceeded_ = process_->residentBytes() > launch_.memoryLimit;
        return memoryExceeded_;
    };
    for (;;) {
        const bool dropped = !droppedReplies_.empty();
        const auto wait = dropped ? std::max<std::chrono::milliseconds>(startingWait, timeLimit_) : timeLimit_;
        const FrameChannel::ReadResult read =
            FrameChannel::read(process_->channel(), Clock::now() + wait + launch_.grace, overLimit);
        switch (read.status) {
        case FrameChannel::ReadStatus::Frame:
            break;
        case FrameChannel::ReadStatus::TimedOut:
            if (memoryExceeded_)
                replace(describeMemoryLimit(launch_.memoryLimit));
            if (dropped)
                replace(QStringLiteral("The evaluator did not answer within %1 s and was stopped.").arg(seconds(wait)));
            replace(QStringLiteral("The script ran past %1 s and was stopped.").arg(seconds(timeLimit_)));
        case FrameChannel::ReadStatus::Closed:
            replace(QString());
        case FrameChannel::ReadStatus::Malformed:
            replace(unreadable(read.problem));
        }
        Reply reply;
        try {
            reply = decodeReply(read.payload);
        } catch (const ProtocolError &error) {
            replace(unreadable(QString::fromUtf8(error.what())));
        }
        const std::uint32_t expected = dropped ? droppedReplies_.front() : id;
        if (reply.id != expected)
            replace(unreadable(QStringLiteral("answer to another request")));
        if (!dropped) {
            if (!reply.ok)
                throw ScriptFailure(reply.failure);
            return reply;
        }
        droppedReplies_.pop_front();
        if (reply.ok && !reply.values.empty())
            constantValues_ = reply.values; // only a load says values without being asked
        // A failure here leaves what a reset would, and the next line reloads.
    }
}

void EvaluatorClient::replace(const QString &cause)
{
    // Without a cause the evaluator closed its end, so it is ending or has, and
    // how it ended says why; with one it may still run, and is ended here.
    const int status = cause.isEmpty() ? process_->waitForEnd() : process_->end();
    const QString description = cause.isEmpty() ? describeEvaluatorEnd(status, launch_.memoryLimit) : cause;
    memoryExceeded_ = false;
    restart_ = description;
    try {
        start();
    } catch (const ScriptFailure &) {
        process_.reset(); // the next request tries again and says why it cannot
    }
    throw ScriptFailure(description);
}

void EvaluatorClient::setMemoryLimit(std::int64_t bytes)
{
    if (bytes == launch_.memoryLimit)
        return;
    launch_.memoryLimit = bytes;
    if (process_) {
        try {
            start();
        } catch (const ScriptFailure &) {
            process_.reset();
        }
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

std::vector<double> EvaluatorClient::sample(const QString &function, double from, double step, int count,
                                            int significantDigits)
{
    Request r;
    r.kind = RequestKind::Sample;
    r.code = function;
    r.from = from;
    r.step = step;
    r.count = count;
    r.significantDigits = significantDigits;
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


