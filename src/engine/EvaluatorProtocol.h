#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// The requests the calculator sends to its evaluator process and the replies it
// gets back. Each message travels as one frame: a fixed header (magic, protocol
// version, payload length) and the payload. Both sides come from the same build;
// the version still guards against a stale evaluator left beside a newer program.
namespace EvaluatorProtocol {

inline constexpr std::uint32_t Magic = 0x564c5845; // "VLXE"
inline constexpr std::uint16_t Version = 2;
inline constexpr int HeaderSize = 10;
// Larger than any real message (a 32,769-sample reply is 256 KiB, a line at most
// 64 KiB); a header that claims more is damage, not something to allocate.
inline constexpr std::uint32_t MaxPayload = 64u * 1024 * 1024;

// A frame or payload that does not read as a message of this version.
class ProtocolError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class RequestKind : std::uint8_t {
    AddCode = 1,          // code: run as global code
    Evaluate,             // code: eval() it; storeAnswer: make the value ans
    Reset,                // a fresh engine with nothing defined
    LoadLibrary,          // library: put the library and the angle mode's set in force
    InstallTrigonometric, // code: the angle mode whose set to put in force
    Sample,               // code names a function: f(x) at x = from + i*step, i < count
    Integrate,            // code names a function: Simpson's sum over count intervals
    ReadAnswer,           // ans as its exact number text, empty when none
    StoreAnswer,          // number becomes ans
};

// What the script facade shows and which library state a load puts in force.
struct LibraryState
{
    QString angleMode;
    QString displayMode;
    int digits = 0;
    QString softwareTitle;

    bool operator==(const LibraryState &) const = default;
};

struct Request
{
    RequestKind kind = RequestKind::Evaluate;
    std::uint32_t id = 0;
    std::int64_t timeLimitMs = 5000;
    QString code;
    bool storeAnswer = false;
    // Any kind: put `library` in force first; when that fails, the request fails
    // without running. Saves a round trip for the reload before every line.
    bool loadLibraryFirst = false;
    LibraryState library;
    double from = 0;
    double step = 0;
    std::int32_t count = 0;
    double number = 0;
    // Sample, Integrate: each x is written to this many significant digits.
    std::int32_t significantDigits = 15;

    bool operator==(const Request &) const = default;
};

// How an evaluated value reads as the calculator's number.
enum class ValueKind : std::uint8_t {
    Number = 1, // `number` holds it
    Callable,   // a function: a definition, or a type mismatch for a result
    NotNumber,  // nothing that converts (an object, a text that is no number)
};

struct Reply
{
    std::uint32_t id = 0;
    bool ok = true;
    QString failure; // the engine's description when !ok
    ValueKind valueKind = ValueKind::Number;
    double number = 0;      // Evaluate: the value; Integrate: the sum
    QString answerText;     // Evaluate with storeAnswer, ReadAnswer: ans as stored
    QString answerFailure;  // Evaluate: why storing ans failed, empty when it did not
    std::vector<double> values; // Sample: the samples; LoadLibrary: the constants' values

    bool operator==(const Reply &) const = default;
};

QByteArray encodeRequest(const Request &request);
QByteArray encodeReply(const Reply &reply);
// The payload of one frame (without its header); throws ProtocolError.
Request decodeRequest(const QByteArray &payload);
Reply decodeReply(const QByteArray &payload);

// The payload length a frame header announces; throws ProtocolError for a wrong
// magic, another version or an impossible length.
std::uint32_t payloadLength(const char *header);

} // namespace EvaluatorProtocol
