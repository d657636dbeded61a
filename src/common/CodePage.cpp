#include "common/CodePage.h"

#include <QSysInfo>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <limits>
#include <stdexcept>

namespace {

const iconv_t failedOpen = reinterpret_cast<iconv_t>(-1);
constexpr size_t failedConversion = static_cast<size_t>(-1);

// QString's own units, so no byte swapping on the way in or out.
constexpr const char *hostUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// Printable ASCII and the usual blanks; no ESC, which shifts stateful code pages.
constexpr bool isPlainAscii(char16_t unit)
{
    return (unit >= 0x20 && unit < 0x7f) || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

bool isPlainAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isPlainAscii(c.unicode()); });
}

bool isPlainAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return isPlainAscii(char16_t(uchar(c))); });
}

bool namesAscii(QByteArrayView codeset)
{
    for (const char *ascii : {"ANSI_X3.4-1968", "US-ASCII", "ASCII"}) {
        if (codeset.compare(QByteArrayView(ascii), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Code units of the character at the start of `text`: 2 for a surrogate pair.
qsizetype unitsOfFirstCharacter(QStringView text)
{
    return text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
}

// Where the last character of `text` starts: before a surrogate pair, not inside it.
qsizetype startOfLastCharacter(QStringView text)
{
    const qsizetype size = text.size();
    return size >= 2 && text[size - 1].isLowSurrogate() && text[size - 2].isHighSurrogate() ? size - 2 : size - 1;
}

// Bytes written by iconv, growing on demand but never beyond a limit.
class BoundedBuffer
{
public:
    BoundedBuffer(qsizetype firstGuess, qsizetype limit)
        : bytes_(std::min(firstGuess, limit), Qt::Uninitialized)
        , limit_(limit)
    {
    }

    char *end() { return bytes_.data() + size_; }
    size_t room() const { return size_t(bytes_.size() - size_); }
    void moveEndTo(const char *newEnd) { size_ = newEnd - bytes_.constData(); }

    // More room, as long as the limit allows.
    bool grow()
    {
        if (bytes_.size() >= limit_)
            return false;
        bytes_.resize(std::min(limit_, std::max<qsizetype>(bytes_.size() * 2, 16)));
        return true;
    }

    bool append(QByteArrayView more)
    {
        while (room() < size_t(more.size())) {
            if (!grow())
                return false;
        }
        std::copy(more.begin(), more.end(), end());
        size_ += more.size();
        return true;
    }

    QByteArray take()
    {
        bytes_.truncate(size_);
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    qsizetype size_ = 0;
    const qsizetype limit_;
};

// One iconv call into `out`: 0 when all input went in, else the errno that stopped it.
int convertInto(iconv_t descriptor, char **in, size_t *inLeft, BoundedBuffer &out)
{
    char *outAt = out.end();
    size_t outLeft = out.room();
    const size_t result = iconv(descriptor, in, inLeft, &outAt, &outLeft);
    const int error = result == failedConversion ? errno : 0;
    out.moveEndTo(outAt);
    return error;
}

// Returns the encoder to its initial shift state, writing what that takes.
bool shiftBackInto(iconv_t encoder, BoundedBuffer &out)
{
    for (;;) {
        char *outAt = out.end();
        size_t outLeft = out.room();
        const size_t result = iconv(encoder, nullptr, nullptr, &outAt, &outLeft);
        const int error = result == failedConversion ? errno : 0;
        out.moveEndTo(outAt);
        if (error == 0)
            return true;
        if (error != E2BIG || !out.grow())
            return false;
    }
}

void resetState(iconv_t descriptor)
{
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

void CodePage::IconvCloser::operator()(void *descriptor) const
{
    iconv_close(static_cast<iconv_t>(descriptor));
}

CodePage::CodePage(QByteArrayView name)
    : CodePage([&] {
          std::optional<CodePage> opened = open(name.toByteArray());
          if (!opened)
              throw std::invalid_argument("iconv knows no character set named " + name.toByteArray().toStdString());
          return std::move(*opened);
      }())
{
}

CodePage::CodePage(QByteArray name, Descriptor encoder, Descriptor decoder)
    : name_(std::move(name))
    , encoder_(std::move(encoder))
    , decoder_(std::move(decoder))
{
    questionMark_ = encodeUpTo(u"?", -1).bytes;
    constexpr QStringView probe = u"\t\n\r !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                  u"abcdefghijklmnopqrstuvwxyz{|}~";
    const QByteArray probeBytes = encodeUpTo(probe, -1).bytes;
    asciiCompatible_ = probeBytes == probe.toLatin1() && decode(probeBytes) == probe;
}

CodePage::CodePage(const CodePage &other)
    : CodePage(other.name_)
{
}

CodePage &CodePage::operator=(const CodePage &other)
{
    if (this != &other)
        *this = CodePage(other);
    return *this;
}

std::optional<CodePage> CodePage::named(QByteArrayView name)
{
    return open(name.toByteArray());
}

std::optional<CodePage> CodePage::open(const QByteArray &name)
{
    // iconv takes "" for the locale's own set; callers that mean that ask for it.
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const iconv_t encoder = iconv_open(name.constData(), hostUtf16);
    if (encoder == failedOpen)
        return std::nullopt;
    Descriptor encoderOwner(encoder);
    const iconv_t decoder = iconv_open(hostUtf16, name.constData());
    if (decoder == failedOpen)
        return std::nullopt;
    return CodePage(name, std::move(encoderOwner), Descriptor(decoder));
}

CodePage CodePage::fromEnvironment()
{
    const QByteArray chosen = qgetenv("VLX_CODEPAGE").trimmed();
    if (!chosen.isEmpty()) {
        if (std::optional<CodePage> codePage = open(chosen))
            return std::move(*codePage);
        qWarning("VLX_CODEPAGE=%s is not a character set this system can convert; using the locale's instead",
                 chosen.constData());
    }
    const QByteArray codeset(nl_langinfo(CODESET));
    if (!namesAscii(codeset)) {
        if (std::optional<CodePage> codePage = open(codeset))
            return std::move(*codePage);
    }
    return CodePage("UTF-8");
}

QByteArray CodePage::encode(QStringView text) const
{
    if (asciiCompatible_ && isPlainAscii(text))
        return text.toLatin1();
    return encodeUpTo(text, -1).bytes;
}

QString CodePage::fitToBytes(QStringView text, int maxBytes) const
{
    if (maxBytes <= 0)
        return {};
    if (asciiCompatible_ && isPlainAscii(text))
        return text.first(std::min<qsizetype>(text.size(), maxBytes)).toString();
    return text.first(encodeUpTo(text, maxBytes).unitsTaken).toString();
}

CodePage::Encoded CodePage::encodeUpTo(QStringView text, qsizetype maxBytes) const
{
    const iconv_t encoder = static_cast<iconv_t>(encoder_.get());
    resetState(encoder);
    BoundedBuffer out(text.size() * 3 + 8, maxBytes < 0 ? std::numeric_limits<qsizetype>::max() : maxBytes);
    qsizetype taken = 0;
    bool full = false;
    while (taken < text.size() && !full) {
        const QStringView rest = text.sliced(taken);
        // iconv's input is const in practice; its signature is not.
        char *in = reinterpret_cast<char *>(const_cast<char16_t *>(rest.utf16()));
        size_t inLeft = size_t(rest.size()) * sizeof(char16_t);
        const int error = convertInto(encoder, &in, &inLeft, out);
        taken = text.size() - qsizetype(inLeft / sizeof(char16_t));
        if (error == 0)
            break;
        if (error == E2BIG) {
            full = !out.grow(); // else the next character does not fit
        } else if (error == EILSEQ || error == EINVAL) {
            // Not in this code page, or a lone surrogate: one "?" for the character.
            full = !(shiftBackInto(encoder, out) && out.append(questionMark_));
            if (!full)
                taken += unitsOfFirstCharacter(text.sliced(taken));
        } else {
            break;
        }
    }
    // A stateful code page shifts back at the end, and that must fit too.
    if (!shiftBackInto(encoder, out))
        return taken > 0 ? encodeUpTo(text.first(startOfLastCharacter(text.first(taken))), maxBytes) : Encoded{};
    return {out.take(), taken};
}

QString CodePage::decode(QByteArrayView bytes) const
{
    return *decodeWith(bytes, OnInvalid::Replace);
}

std::optional<QString> CodePage::decodeExactly(QByteArrayView bytes) const
{
    return decodeWith(bytes, OnInvalid::Refuse);
}

std::optional<QString> CodePage::decodeWith(QByteArrayView bytes, OnInvalid onInvalid) const
{
    if (asciiCompatible_ && isPlainAscii(bytes))
        return QString::fromLatin1(bytes);
    const iconv_t decoder = static_cast<iconv_t>(decoder_.get());
    resetState(decoder);

    QString out(bytes.size() + 8, Qt::Uninitialized);
    qsizetype written = 0; // code units
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char *const start = reinterpret_cast<char *>(out.data());
        char *outAt = start + written * qsizetype(sizeof(char16_t));
        size_t outLeft = size_t(out.size() - written) * sizeof(char16_t);
        const size_t result = iconv(decoder, &in, &inLeft, &outAt, &outLeft);
        written = (outAt - start) / qsizetype(sizeof(char16_t));
        if (result != failedConversion)
            break;
        const int error = errno;
        if (error == E2BIG) {
            out.resize(out.size() * 2 + 8);
            continue;
        }
        if (error != EILSEQ && error != EINVAL)
            break;
        // No valid text here (or a character cut off at the end).
        if (onInvalid == OnInvalid::Refuse)
            return std::nullopt;
        if (written == out.size())
            out.resize(out.size() + 8);
        // Mark it, go on after it.
        out[written++] = QChar::ReplacementCharacter;
        ++in;
        --inLeft;
    }
    out.truncate(written);
    return out;
}
