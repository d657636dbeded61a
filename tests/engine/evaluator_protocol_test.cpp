/*
 * Tests the evaluator wire format. Requests and replies go through encode, then have their header
 * checked and stripped, then are decoded again, and must come back field for field. Each message
 * is a frame: a header of HeaderSize bytes whose length field payloadLength reads, followed by the
 * payload. The decoders must throw ProtocolError on any truncated, extended or damaged payload,
 * and the header reader on a wrong magic, version or length.
 */
#include "engine/EvaluatorProtocol.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace EvaluatorProtocol;

namespace {

// Confirms that the length in the header equals the bytes after it, then returns just those bytes.
QByteArray payloadOf(const QByteArray &frame)
{
    EXPECT_EQ(payloadLength(frame.constData()), std::uint32_t(frame.size() - HeaderSize));
    return frame.mid(HeaderSize);
}

// Every field holds an edge value (a near-maximum id, characters outside the basic plane, negative
// zero, the smallest denormal, the largest double) so that any lost bit shows up as an inequality.
Request fullRequest()
{
    Request r;
    r.kind = RequestKind::Sample;
    r.id = 0xfffffffe;
    r.timeLimitMs = 3600000;
    r.code = QStringLiteral("VLXfunctionFx \u4e2d\u6587 \U0001F600");
    r.storeAnswer = true;
    r.library = {QStringLiteral("G"), QStringLiteral("engineering"), 15, QStringLiteral("Vorlinex 1.0")};
    r.from = -0.0;
    r.step = std::numeric_limits<double>::denorm_min();
    r.count = 1301;
    r.number = std::numeric_limits<double>::max();
    return r;
}

// The reply carries both failure texts, a negative infinity and values whose exact bits matter,
// such as 0.1 + 0.2, -0.0 and 5e-324.
Reply fullReply()
{
    Reply r;
    r.id = 7;
    r.ok = false;
    r.failure = QStringLiteral("ReferenceError: x is not defined");
    r.valueKind = ValueKind::NotNumber;
    r.number = -std::numeric_limits<double>::infinity();
    r.answerText = QStringLiteral("1.7976931348623157E+308");
    r.answerFailure = QStringLiteral("TypeError: Assignment to constant variable.");
    r.values = {0.1 + 0.2, -0.0, std::numeric_limits<double>::infinity(), 5e-324};
    return r;
}

} // namespace

TEST(EvaluatorProtocol, MessagesComeBackFieldForField)
{
    EXPECT_EQ(decodeRequest(payloadOf(encodeRequest(fullRequest()))), fullRequest());
    // Default-constructed messages must round-trip too, including their null strings.
    EXPECT_EQ(decodeRequest(payloadOf(encodeRequest(Request()))), Request());
    EXPECT_EQ(decodeReply(payloadOf(encodeReply(fullReply()))), fullReply());
    EXPECT_EQ(decodeReply(payloadOf(encodeReply(Reply()))), Reply());

    // NaN compares unequal to itself: its bits must still arrive.
    Reply nan;
    // Equality cannot show that NaN survived, so isnan is checked on both the single number and
    // the large vector.
    nan.number = std::numeric_limits<double>::quiet_NaN();
    nan.values = std::vector<double>(32769, std::numeric_limits<double>::quiet_NaN());
    const Reply back = decodeReply(payloadOf(encodeReply(nan)));
    EXPECT_TRUE(std::isnan(back.number));
    ASSERT_EQ(back.values.size(), 32769u);
    EXPECT_TRUE(std::isnan(back.values.back()));
}

TEST(EvaluatorProtocol, EveryCutShortPayloadIsAnErrorNotACrash)
{
    const QByteArray request = payloadOf(encodeRequest(fullRequest()));
    const QByteArray reply = payloadOf(encodeReply(fullReply()));
    // Every prefix, from zero bytes up to one byte short, must be refused rather than read past
    // its end.
    for (qsizetype size = 0; size < request.size(); ++size)
        EXPECT_THROW(decodeRequest(request.first(size)), ProtocolError) << size << " bytes";
    for (qsizetype size = 0; size < reply.size(); ++size)
        EXPECT_THROW(decodeReply(reply.first(size)), ProtocolError) << size << " bytes";
    // One extra byte is also refused: a payload must be consumed exactly.
    EXPECT_THROW(decodeReply(reply + '\0'), ProtocolError) << "a trailing byte";
}

TEST(EvaluatorProtocol, DamagedMessagesAreRefused)
{
    // The reply's value kind sits after id (4), ok (1) and the failure text.
    QByteArray reply = payloadOf(encodeReply(Reply()));
    const qsizetype kindAt = 4 + 1 + 4; // a null QString is its length 0xffffffff alone
    // Confirms the computed offset really holds the value kind before it is damaged.
    ASSERT_EQ(reply.at(kindAt), char(ValueKind::Number));
    // 9 is not one of the value kinds the decoder accepts.
    reply[kindAt] = char(9);
    EXPECT_THROW(decodeReply(reply), ProtocolError);

    QByteArray request = payloadOf(encodeRequest(Request()));
    // The request kind is the first byte, and 0 is not a valid kind.
    request[0] = char(0);
    EXPECT_THROW(decodeRequest(request), ProtocolError) << "request kind 0";

    // A sample count far beyond the bytes that follow must not be allocated.
    QByteArray hugeCount = payloadOf(encodeReply(Reply()));
    // The last four bytes hold the count of the empty sample vector; filling them with 0x7f claims
    // about two billion values with nothing after them.
    std::memset(hugeCount.data() + hugeCount.size() - 4, 0x7f, 4);
    EXPECT_THROW(decodeReply(hugeCount), ProtocolError);
}

TEST(EvaluatorProtocol, HeadersOfOtherMessagesAreRefused)
{
    const QByteArray good = encodeReply(Reply());
    // Each call damages one byte of a copy of a valid frame, leaving the original intact for the
    // next check.
    const auto damaged = [&](int at, char value) {
        QByteArray frame = good;
        frame[at] = value;
        return frame;
    };
    EXPECT_THROW(payloadLength(damaged(0, 'X').constData()), ProtocolError) << "magic";
    EXPECT_THROW(payloadLength(damaged(5, char(Version + 1)).constData()), ProtocolError) << "version";
    // Setting byte 6 to 0x7f makes the header's length exceed the limit the reader enforces.
    EXPECT_THROW(payloadLength(damaged(6, char(0x7f)).constData()), ProtocolError) << "a length past the limit";
}
