/*
 * Reads and writes the start-up table's file of fixed RecordSize-byte records through RecordFile's
 * cursor, writer, record reader and atomic replace. Reading hands each record to a lambda that
 * decodes the raw fields, stops at the first empty statement, takes the editor's place from every
 * record that gets that far, and keeps an entry only when both of its texts decode exactly in the
 * code page. Writing encodes every entry first, so a statement that is too long throws before
 * anything reaches the disk. It then lays out one zeroed record per entry, replaces the file as a
 * whole and turns SaveError into SequenceFileError.
 */
#include "history/SequenceFile.h"

#include "history/RecordFile.h"

#include <span>

namespace SequenceFile {

namespace {

using RecordFile::RecordCursor;
using RecordFile::RecordFault;
using RecordFile::RecordWriter;
using RecordFile::Taken;

// The words for this file's read and save messages, in FileKind's field order: saved, file,
// previous, item, items.
constexpr RecordFile::FileKind Kind{u"start-up table", u"start-up table file", u"start-up table", u"entry",
                                    u"entries"};

// Positions among the 14 tagged cells that hold the number text and the statement; writeCells
// leaves every other cell empty.
constexpr int NumberCell = 1;
constexpr int StatementCell = 2;

// The active flag is a 16-bit signed integer: -1 when active.
constexpr quint16 Active = 0xffff;
// Reading counts any nonzero flag as active, so only 0 reads back as inactive.
constexpr quint16 Inactive = 0;

// ---- Reading ----

struct RecordFields
{
    QByteArrayView number;
    QByteArrayView statement; // empty: end of data
    bool active = false;
    float left = 0;
    float top = 0;
};

struct DecodedRecord
{
    RecordFields fields;
    std::optional<RecordFault> fault;
};

// Reads the fields in the order writeRecord writes them: reserved text and cells, flag, left, top.
// After a fault, the cursor's reads give nothing and the defaults below fill in, so the caller
// must check fault before it trusts the fields.
DecodedRecord decodeRecord(QByteArrayView record)
{
    RecordCursor cursor(record);
    const RecordFile::Cells cells = RecordFile::readCells(cursor);
    RecordFields fields;
    fields.number = cells[NumberCell];
    fields.statement = cells[StatementCell];
    fields.active = cursor.number({"the active flag"}).value_or(Inactive) != Inactive;
    fields.left = cursor.real({"the left edge"}).value_or(0);
    fields.top = cursor.real({"the top edge"}).value_or(0);
    return {fields, cursor.fault()};
}

// The entry of a record, or nothing when some of its text is no text in the code
// page: replacing those bytes would lose the statement for good at the next save.
std::optional<SequenceEntry> decodeEntry(const RecordFields &fields, const CodePage &codePage)
{
    std::optional<QString> number = codePage.decodeExactly(fields.number);
    std::optional<QString> statement = codePage.decodeExactly(fields.statement);
    if (!number || !statement)
        return std::nullopt;
    return SequenceEntry{fields.active, std::move(*number), std::move(*statement)};
}

// ---- Writing ----

std::optional<QString> tooLongFor(qsizetype bytes, const CodePage &codePage)
{
    // A statement of exactly 194 bytes still fits; one of 195 gets the message.
    if (bytes <= TextCapacity)
        return std::nullopt;
    return QStringLiteral("This statement takes %1 bytes in the code page %2; an entry of the start-up table "
                          "holds at most %3. Shorten it, or split it into two entries.")
        .arg(bytes)
        .arg(QString::fromLatin1(codePage.name()))
        .arg(TextCapacity);
}

struct EncodedEntry
{
    bool active = false;
    QByteArray number;
    QByteArray statement;
};

// Throws SequenceFileError for a statement that no record can hold.
QList<EncodedEntry> encodeEntries(const QList<SequenceEntry> &entries, const CodePage &codePage)
{
    // Every entry is encoded before encodeFile runs, so a throw leaves the file on disk untouched.
    QList<EncodedEntry> encoded;
    encoded.reserve(entries.size());
    for (const SequenceEntry &entry : entries) {
        QByteArray statement = codePage.encode(entry.statement);
        if (statement.isEmpty())
            continue; // it would end the data, and the entries after it with it
        if (const std::optional<QString> failure = tooLongFor(statement.size(), codePage))
            throw SequenceFileError(failure->toStdString());
        // The number only gets the room the statement leaves. A 190-byte statement leaves 4 bytes,
        // so "123456" is cut to its longest prefix that fits in 4; a 194-byte statement leaves 0,
        // and the number is written empty.
        QByteArray number = RecordFile::encodeWithin(codePage, entry.number, TextCapacity - statement.size());
        encoded.append({entry.active, std::move(number), std::move(statement)});
    }
    return encoded;
}

void writeRecord(std::span<char> record, const EncodedEntry &entry, float left, float top)
{
    RecordWriter writer(record);
    // The layout must match decodeRecord field for field, or reading puts the flag and place at
    // the wrong offsets.
    RecordFile::writeCells(writer, {{NumberCell, entry.number}, {StatementCell, entry.statement}});
    writer.number(entry.active ? Active : Inactive);
    writer.real(left);
    writer.real(top);
}

QByteArray encodeFile(const QList<EncodedEntry> &entries, float left, float top)
{
    // The buffer starts zeroed, as RecordWriter requires, and each record's bytes past its fields
    // stay zero; three entries make 714 bytes.
    QByteArray file(entries.size() * RecordSize, '\0');
    for (qsizetype i = 0; i < entries.size(); ++i)
        writeRecord(std::span(file.data() + i * RecordSize, RecordSize), entries.at(i), left, top);
    return file;
}

} // namespace

SequenceFileContents read(const QString &path, const CodePage &codePage)
{
    SequenceFileContents contents;
    // The record number is not used; readRecords uses it for its own messages.
    const auto takeRecord = [&](int, QByteArrayView bytes) -> Taken {
        const DecodedRecord decoded = decodeRecord(bytes);
        if (decoded.fault)
            return Taken(*decoded.fault);
        const RecordFields &fields = decoded.fields;
        // Returning EndOfData stops readRecords, so this record and all the records after it are
        // not read.
        if (fields.statement.isEmpty())
            return Taken::EndOfData;
        // Every record holds the same place; one that does not decode still tells it.
        contents.left = fields.left;
        contents.top = fields.top;
        std::optional<SequenceEntry> entry = decodeEntry(fields, codePage);
        // LeftOut lets the reading go on while readRecords counts this record into its failure
        // message.
        if (!entry)
            return Taken::LeftOut;
        contents.entries.append(std::move(*entry));
        return Taken::Kept;
    };
    contents.failure = RecordFile::readRecords(path, RecordSize, Kind, codePage, takeRecord);
    // Complete depends only on the message, and left-out records produce one too, so any left-out
    // entry makes the table incomplete.
    contents.complete = contents.failure.isEmpty();
    return contents;
}

std::optional<QString> tooLong(const QString &statement, const CodePage &codePage)
{
    // Encodes the whole statement, as encodeEntries does, so a statement that passes here does not
    // throw in write.
    return tooLongFor(codePage.encode(statement).size(), codePage);
}

void write(const QString &path, const QList<SequenceEntry> &entries, float left, float top,
           const CodePage &codePage)
{
    // encodeEntries can throw SequenceFileError here, before replace runs, so nothing is written.
    const QByteArray bytes = encodeFile(encodeEntries(entries, codePage), left, top);
    try {
        RecordFile::replace(path, bytes, Kind);
    } catch (const RecordFile::SaveError &error) {
        throw SequenceFileError(error.what());
    }
}

QString keepAside(const QString &path)
{
    return RecordFile::keepAside(path);
}

} // namespace SequenceFile
