#pragma once

#include "common/CodePage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

// What the files of fixed records (the history file, the start-up table's file)
// have in common: their tagged cells and counts, reading record by record up to
// the damage, and saving atomically.
namespace RecordFile {

// Variant type codes of the tagged cells.
constexpr quint16 TagEmpty = 0;
constexpr quint16 TagText = 8;

// The words a kind of file puts into its messages, so that each reads as its own.
struct FileKind
{
    QStringView saved;    // what a save writes: "The history could not be saved"
    QStringView file;     // "Record 3 of the history file"
    QStringView previous; // "Any history file saved there before is unchanged"
    QStringView item;     // what a record holds: "the 1 row"
    QStringView items;    // "the 2 rows"
};

// A field of a record, named for a failure message only (so naming costs nothing
// while the record is fine).
struct FieldName
{
    const char *text = "cell";
    int cell = -1;

    QString toString() const;
};

struct RecordFault
{
    QString what;
    bool runsPastEnd = false; // a field needed more bytes than the record has
};

// Takes a record's fields in order, checking that each lies inside the record.
// The first fault sticks; reads after it give nothing. Numbers are little-endian.
class RecordCursor
{
public:
    explicit RecordCursor(QByteArrayView record)
        : record_(record)
    {
    }

    // A 16-bit byte count and that many bytes.
    QByteArrayView text(FieldName field);
    // A type tag and its data; an empty cell gives no bytes.
    QByteArrayView cell(int index);
    std::optional<quint16> number(FieldName field);
    std::optional<float> real(FieldName field); // 32-bit IEEE

    const std::optional<RecordFault> &fault() const { return fault_; }

private:
    bool has(qsizetype bytes, FieldName field);
    void fail(const QString &what, bool runsPastEnd);

    const QByteArrayView record_;
    qsizetype at_ = 0;
    std::optional<RecordFault> fault_;
};

// Writes a record's fields in order into its zeroed bytes, which must have room.
class RecordWriter
{
public:
    explicit RecordWriter(std::span<char> record)
        : record_(record)
    {
    }

    void text(QByteArrayView bytes);
    void emptyCell() { number(TagEmpty); }
    void textCell(QByteArrayView bytes);
    void number(quint16 value);
    void real(float value); // 32-bit IEEE

private:
    const std::span<char> record_;
    std::size_t at_ = 0;
};

// Both files begin a record with a reserved text (written empty, never used)
// and 14 tagged cells, of which a few hold text.
constexpr int CellCount = 14;
using Cells = std::array<QByteArrayView, CellCount>;

// The reserved text and the cells, read in order; empty cells give no bytes.
Cells readCells(RecordCursor &cursor);

// An empty reserved text, then the cells: the texts given by cell index, the
// other cells empty.
struct TextCell
{
    int index;
    QByteArrayView bytes;
};
void writeCells(RecordWriter &writer, std::initializer_list<TextCell> texts);

// The encoding of `text`, or of its longest prefix that fits maxBytes; never more
// than maxBytes, as a record's layout depends on it.
QByteArray encodeWithin(const CodePage &codePage, const QString &text, qsizetype maxBytes);

// ---- Reading ----

// What a file's own decoding made of one record.
struct Taken
{
    enum Result { Kept, LeftOut, EndOfData, Damaged };

    // Implicit, so that a decoding can say `return Taken::Kept;`.
    Taken(Result result)
        : result(result)
    {
    }
    explicit Taken(RecordFault fault)
        : result(Damaged)
        , fault(std::move(fault))
    {
    }

    Result result; // LeftOut: its text is no text in the code page
    RecordFault fault; // when Damaged
};

// Hands the records of the file at `path` in order to `take`, with their number
// from 1 and their bytes (fewer than recordSize only at the end of the file),
// until take ends the data, finds damage, or the file ends; a record cut short
// that holds only zeros ends the data too. Returns what stopped the reading short
// and what was left out, counting the items kept so far, as a message of `kind`;
// empty when everything loaded. A missing file is an empty one.
[[nodiscard]] QString readRecords(const QString &path, int recordSize, const FileKind &kind,
                                  const CodePage &codePage,
                                  const std::function<Taken(int number, QByteArrayView record)> &take);

// ---- Writing ----

// A save failed; what() says why and what to do, in the words of its kind of file.
class SaveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Replaces the file at `path` (the target, when it is a symbolic link) by `bytes`
// as a whole, or throws SaveError and leaves it as it was.
//
// The bytes go to temporaryPath() first, reach the disk (fsync) and then take the
// file's place by rename, so that a save killed at any moment leaves the previous
// file whole. The next save takes over a temporary file that a killed one left; a
// save while another holds it fails (and leaves both alone).
void replace(const QString &path, QByteArrayView bytes, const FileKind &kind);

// "<path>.saving": where replace() puts the bytes before they replace the file.
QString temporaryPath(const QString &path);

// Renames a damaged file to "<path>.damaged-<date>-<time>[-n]", out of reach of
// the next save; the new path, or empty when the rename failed.
QString keepAside(const QString &path);

} // namespace RecordFile
