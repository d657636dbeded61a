/*
 * Turns requests and replies into frames and back with QDataStream at one fixed stream version, so
 * both sides lay every type out alike. frame writes the header with a zero length, lets the
 * caller's function write the payload, then patches the length in. decode reads one payload and
 * rejects it when it ends early or has bytes left over. Each encoder and its decoder must name the
 * same fields in the same order and widths.
 */
#include "engine/EvaluatorProtocol.h"

#include <QDataStream>
#include <QIODevice>

namespace EvaluatorProtocol {

namespace {

constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

// Header and payload in one buffer, so that a frame leaves in one write.
template<typename Fill>
QByteArray frame(Fill &&fill)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(streamVersion);
        // The header is 4 bytes of magic, 2 of version and 4 of length, making HeaderSize 10; the
        // length starts as 0.
        out << quint32(Magic) << quint16(Version) << quint32(0);
        fill(out);
    }
    // A 30-byte payload makes bytes 40 long, and 30 is written over the zero at offset 6.
    const quint32 length = quint32(bytes.size() - HeaderSize);
    QDataStream patch(&bytes, QIODevice::ReadWrite);
    patch.device()->seek(HeaderSize - 4);
    patch << length;
    return bytes;
}

QDataStream &operator<<(QDataStream &out, const std::vector<double> &values)
{
    // The count goes first as a quint32, and each double then takes 8 bytes, which readValues
    // relies on.
    out << quint32(values.size());
    for (const double value : values)
        out << value;
    return out;
}

void readValues(QDataStream &in, std::vector<double> &values)
{
    quint32 count = 0;
    in >> count;
    // Each value takes 8 bytes: a count the payload cannot hold is damage.
    if (in.status() != QDataStream::Ok || qint64(count) * 8 > in.device()->bytesAvailable())
        throw ProtocolError("sample count larger than the message");
    // The check comes before this resize, so a damaged count never reaches an allocation: 32,769
    // values need 262,152 bytes left.
    values.resize(count);
    for (double &value : values)
        in >> value;
}

template<typename Read>
auto decode(const QByteArray &payload, const char *what, Read &&read)
{
    QDataStream in(payload);
    in.setVersion(streamVersion);
    auto message = read(in);
    if (in.status() != QDataStream::Ok)
        throw ProtocolError(std::string("truncated ") + what);
    if (!in.atEnd())
        throw ProtocolError(std::string("trailing bytes after ") + what);
    return message;
}

} // namespace

QByteArray encodeRequest(const Request &r)
{
    return frame([&](QDataStream &out) {
        out << quint8(r.kind) << quint32(r.id) << qint64(r.timeLimitMs) << r.code << r.storeAnswer
            << r.loadLibraryFirst << r.library.angleMode << r.library.displayMode << qint32(r.library.digits) << r.library.softwareTitle
            << r.from << r.step << qint32(r.count) << r.number << qint32(r.significantDigits);
    });
}

QByteArray encodeReply(const Reply &r)
{
    return frame([&](QDataStream &out) {
        out << quint32(r.id) << r.ok << r.failure << quint8(r.valueKind) << r.number << r.answerText
            << r.answerFailure << r.values;
    });
}

Request decodeRequest(const QByteArray &payload)
{
    return decode(payload, "request", [](QDataStream &in) {
        Request r;
        quint8 kind = 0;
        qint64 timeLimit = 0;
        qint32 digits = 0;
        qint32 count = 0;
        qint32 significantDigits = 0;
        in >> kind >> r.id >> timeLimit >> r.code >> r.storeAnswer >> r.loadLibraryFirst >> r.library.angleMode >> r.library.displayMode
            >> digits >> r.library.softwareTitle >> r.from >> r.step >> count >> r.number >> significantDigits;
        // Kinds outside 1 to 9 are refused before the cast, so RequestKind never holds a value
        // without an enumerator.
        if (kind < quint8(RequestKind::AddCode) || kind > quint8(RequestKind::StoreAnswer))
            throw ProtocolError("unknown request kind");
        r.kind = RequestKind(kind);
        r.timeLimitMs = timeLimit;
        r.library.digits = digits;
        r.count = count;
        r.significantDigits = significantDigits;
        return r;
    });
}

Reply decodeReply(const QByteArray &payload)
{
    return decode(payload, "reply", [](QDataStream &in) {
        Reply r;
        quint8 kind = 0;
        in >> r.id >> r.ok >> r.failure >> kind >> r.number >> r.answerText >> r.answerFailure;
        // Checked before the kind, because a truncated read leaves kind at 0 and would otherwise
        // be reported as an unknown kind.
        if (in.status() != QDataStream::Ok)
            throw ProtocolError("truncated reply");
        if (kind < quint8(ValueKind::Number) || kind > quint8(ValueKind::NotNumber))
            throw ProtocolError("unknown value kind");
        r.valueKind = ValueKind(kind);
        readValues(in, r.values);
        return r;
    });
}

std::uint32_t payloadLength(const char *header)
{
    // fromRawData reads the caller's 10 bytes in place, without a copy.
    QDataStream in(QByteArray::fromRawData(header, HeaderSize));
    in.setVersion(streamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    quint32 length = 0;
    in >> magic >> version >> length;
    if (magic != Magic)
        throw ProtocolError("not an evaluator message");
    if (version != Version)
        throw ProtocolError("evaluator protocol version " + std::to_string(version) + ", expected "
                            + std::to_string(Version));
    // Checked here so that the caller never allocates a payload of this length.
    if (length > MaxPayload)
        throw ProtocolError("message longer than any the evaluator sends");
    return length;
}

} // namespace EvaluatorProtocol
