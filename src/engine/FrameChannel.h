#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// One end of the local stream socket between the calculator and its evaluator,
// carrying whole protocol frames. The descriptor stays owned by the caller.
namespace FrameChannel {

// Writes the whole frame; false when the other end is gone. Never raises SIGPIPE.
bool write(int fd, const QByteArray &frame);

enum class ReadStatus { Frame, Closed, TimedOut, Malformed };

struct ReadResult
{
    ReadStatus status = ReadStatus::Closed;
    QByteArray payload; // Frame: the payload without its header
    QString problem;    // Malformed: what was wrong with the header
};

// Reads one frame; a frame cut short by the other end's closing reads as Closed. Waits at most until `deadline` (time_point::max() for ever),
// calling `whileWaiting` about every `tick` so that the caller can watch the other
// side; a true return from it gives up at once (status TimedOut).
ReadResult read(int fd, std::chrono::steady_clock::time_point deadline,
                const std::function<bool()> &whileWaiting = {},
                std::chrono::milliseconds tick = std::chrono::milliseconds(50));

} // namespace FrameChannel
