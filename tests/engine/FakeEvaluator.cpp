// An evaluator that misbehaves on purpose, chosen by VLX_FAKE_EVALUATOR_MODE: the
// calculator must turn each misbehaviour into a failure of one request.

#include "engine/EvaluatorProtocol.h"
#include "engine/FrameChannel.h"

#include <QByteArray>

#include <cstdlib>
#include <unistd.h>

int main()
{
    // Requests are read from file descriptor 3, and replies are written to it.
    constexpr int channel = 3;
    const QByteArray mode = qgetenv("VLX_FAKE_EVALUATOR_MODE");
    if (mode == "exit-at-start")
        return 3;
    for (;;) {
        // The read waits with no deadline; anything but a whole frame, such as the end of input,
        // ends the program with 0.
        const FrameChannel::ReadResult read = FrameChannel::read(channel, std::chrono::steady_clock::time_point::max());
        if (read.status != FrameChannel::ReadStatus::Frame)
            return 0;
        const EvaluatorProtocol::Request request = EvaluatorProtocol::decodeRequest(read.payload);
        EvaluatorProtocol::Reply reply;
        reply.id = request.id;
        // Without a mode, the reply carries only the request's id.
        QByteArray frame = EvaluatorProtocol::encodeReply(reply);
        if (mode == "garbage") {
            frame = QByteArray("this is not a frame at all");
        } else if (mode == "wrong-id") {
            reply.id += 100;
            frame = EvaluatorProtocol::encodeReply(reply);
        } else if (mode == "cut-short") {
            // All but the last 3 bytes are sent, and then the program exits.
            FrameChannel::write(channel, frame.first(frame.size() - 3));
            return 0;
        } else if (mode == "bad-payload") {
            // The header stays, and every payload byte becomes 0xff.
            frame.replace(EvaluatorProtocol::HeaderSize, frame.size() - EvaluatorProtocol::HeaderSize,
                          QByteArray(frame.size() - EvaluatorProtocol::HeaderSize, '\xff'));
        } else if (mode == "silent") {
            // No reply is ever sent; the program only waits for signals.
            for (;;)
                ::pause();
        }
        FrameChannel::write(channel, frame);
    }
}
