#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// The character set of the record files (history, initiation sequence): text is
// stored as bytes of this code page and byte limits count its bytes. Encoding
// never fails: what the code page cannot hold becomes "?". Decoding either marks
// bytes that are no valid text with U+FFFD or, exactly, refuses them.
//
// Keeps its two iconv descriptors open for its whole life, so one CodePage must
// not be used by two threads at the same time.
class CodePage
{
public:
    // Throws std::invalid_argument when iconv does not know the name.
    explicit CodePage(QByteArrayView name);

    // The code page of that name, or nothing when iconv does not know it.
    static std::optional<CodePage> named(QByteArrayView name);

    // VLX_CODEPAGE when iconv knows it, else the locale's character set; plain
    // ASCII (the C locale) gives UTF-8 instead, so Chinese text still survives.
    static CodePage fromEnvironment();

    CodePage(const CodePage &other);
    CodePage &operator=(const CodePage &other);
    CodePage(CodePage &&) noexcept = default;
    CodePage &operator=(CodePage &&) noexcept = default;
    ~CodePage() = default;

    const QByteArray &name() const { return name_; }

    QByteArray encode(QStringView text) const;
    QString decode(QByteArrayView bytes) const;
    // The text of `bytes`, or nothing when some of them are no valid text in this
    // code page (as when a file was written in another one).
    std::optional<QString> decodeExactly(QByteArrayView bytes) const;

    // The longest prefix of `text` whose encoding takes at most maxBytes; it ends
    // at a character boundary, never inside a surrogate pair or a multibyte character.
    QString fitToBytes(QStringView text, int maxBytes) const;

private:
    struct IconvCloser
    {
        void operator()(void *descriptor) const;
    };
    using Descriptor = std::unique_ptr<void, IconvCloser>;

    struct Encoded
    {
        QByteArray bytes;
        qsizetype unitsTaken = 0; // UTF-16 code units of the input that went in
    };

    CodePage(QByteArray name, Descriptor encoder, Descriptor decoder);
    static std::optional<CodePage> open(const QByteArray &name);

    enum class OnInvalid { Replace, Refuse };
    std::optional<QString> decodeWith(QByteArrayView bytes, OnInvalid onInvalid) const;

    // Encodes as much of `text` as fits in maxBytes (< 0: no limit), whole characters only.
    Encoded encodeUpTo(QStringView text, qsizetype maxBytes) const;

    QByteArray name_;
    Descriptor encoder_; // UTF-16 in host order -> code page
    Descriptor decoder_; // code page -> UTF-16 in host order
    QByteArray questionMark_; // "?" in this code page
    bool asciiCompatible_ = false; // ASCII text encodes to the same bytes
};
