/*
 * Moves frames over the socket: write sends one whole, while read takes the header, checks it with
 * payloadLength, then takes the payload. Both parts of a read go through fill, which receives
 * without blocking and polls between attempts. It stops at the deadline, or when whileWaiting,
 * called after each quiet tick, returns true.
 */
#include "engine/FrameChannel.h"

#include "engine/EvaluatorProtocol.h"

#include <QString>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace FrameChannel {

namespace {

using Clock = std::chrono::steady_clock;

enum class Fill { Done, Closed, TimedOut };

// Reads exactly `size` bytes into `buffer`.
Fill fill(int fd, char *buffer, qsizetype size, Clock::time_point deadline,
          const std::function<bool()> &whileWaiting, std::chrono::milliseconds tick)
{
    qsizetype done = 0;
    while (done < size) {
        // MSG_DONTWAIT leaves the descriptor's blocking mode alone; the waiting is done by poll
        // below.
        const ssize_t got = ::recv(fd, buffer + done, size_t(size - done), MSG_DONTWAIT);
        if (got > 0) {
            done += got;
            continue;
        }
        if (got == 0)
            return Fill::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Fill::Closed;

        // -1 waits without end; it is used only when there is neither a deadline nor a
        // whileWaiting to call.
        int timeout = -1;
        if (deadline != Clock::time_point::max()) {
            // Rounded up, so 0.4 ms left still waits 1 ms instead of spinning; with 1200 ms left
            // and a 100 ms tick, poll waits 100 ms.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return Fill::TimedOut;
            timeout = int(std::min(left, tick).count());
        } else if (whileWaiting) {
            timeout = int(tick.count());
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, timeout);
        if (ready < 0 && errno != EINTR)
            return Fill::Closed;
        if (ready == 0 && whileWaiting && whileWaiting())
            return Fill::TimedOut;
    }
    return Fill::Done;
}

} // namespace

bool write(int fd, const QByteArray &frame)
{
    qsizetype done = 0;
    while (done < frame.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of a SIGPIPE that would
        // end the calculator.
        const ssize_t sent = ::send(fd, frame.constData() + done, size_t(frame.size() - done), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += sent;
    }
    return true;
}

ReadResult read(int fd, Clock::time_point deadline, const std::function<bool()> &whileWaiting,
                std::chrono::milliseconds tick)
{
    ReadResult result;
    const auto status = [](Fill f) { return f == Fill::Closed ? ReadStatus::Closed : ReadStatus::TimedOut; };

    char header[EvaluatorProtocol::HeaderSize];
    if (const Fill f = fill(fd, header, sizeof header, deadline, whileWaiting, tick); f != Fill::Done) {
        result.status = status(f);
        return result;
    }
    std::uint32_t length = 0;
    try {
        length = EvaluatorProtocol::payloadLength(header);
    } catch (const EvaluatorProtocol::ProtocolError &error) {
        result.status = ReadStatus::Malformed;
        result.problem = QString::fromUtf8(error.what());
        return result;
    }
    // A zero length gives an empty payload, which fill completes at once.
    result.payload.resize(qsizetype(length));
    if (const Fill f = fill(fd, result.payload.data(), result.payload.size(), deadline, whileWaiting, tick);
        f != Fill::Done) {
        // The other side stopped part-way through a frame.
        result.status = status(f);
        result.payload.clear();
        return result;
    }
    result.status = ReadStatus::Frame;
    return result;
}

} // namespace FrameChannel
