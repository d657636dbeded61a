/*
 * Turns the history list into fixed-size records and back, on top of RecordFile's generic record
 * reading and writing. Reading hands each record to a callback that decodes the three text cells
 * plus the mode and ans texts. It takes mode and ans from record 1 only, stops at the first record
 * with an empty category, and leaves out rows whose text does not decode exactly. Writing first
 * encodes every category to learn the longest one, cuts mode and ans once so they fit beside it,
 * then fits each row's label and content into what its record has left. Saving and keeping aside a
 * damaged file go straight to RecordFile, with save errors rethrown as HistoryFileError.
 */
#include "history/HistoryRecordFile.h"

#include "history/RecordFile.h"

#include <algorithm>
#include <optional>
#include <span>

namespace HistoryRecordFile {

namespace {

using RecordFile::encodeWithin;
using RecordFile::RecordCursor;
using RecordFile::RecordFault;
using RecordFile::RecordWriter;
using RecordFile::Taken;

// The words RecordFile puts into its messages about this file and its rows.
constexpr RecordFile::FileKind Kind{u"history", u"history file", u"history file", u"row", u"rows"};

// writeCells leaves every other cell empty, and reading ignores whatever the other cells hold.
constexpr int LabelCell = 1;
constexpr int ContentCell = 2;
constexpr int CategoryCell = 3;

// ---- Reading ----

struct RecordFields
{
    QByteArrayView label;
    QByteArrayView content;
    QByteArrayView category; // empty: end of data
    QByteArrayView mode;
    QByteArrayView ans;
};

// The fields as far as they could be read, and the first fault the cursor met; once a fault is
// set, every later field comes back as an empty view.
struct DecodedRecord
{
    RecordFields fields;
    std::optional<RecordFault> fault;
};

// Reads the layout writeRecord writes: the reserved text, the cells, then mode and ans, each text
// a 2-byte count followed by its bytes.
DecodedRecord decodeRecord(QByteArrayView record)
{
    RecordCursor cursor(record);
    const RecordFile::Cells cells = RecordFile::readCells(cursor);
    RecordFields fields;
    fields.label = cells[LabelCell];
    fields.content = cells[ContentCell];
    fields.category = cells[CategoryCell];
    fields.mode = cursor.text({"the angle mode"});
    fields.ans = cursor.text({"ans"});
    return {fields, cursor.fault()};
}

// The row of a record, or nothing when some of its text is no text in the code
// page: replacing those bytes would lose the text for good at the next save.
std::optional<HistoryRow> decodeRow(const RecordFields &fields, const CodePage &codePage)
{
    std::optional<QString> label = codePage.decodeExactly(fields.label);
    std::optional<QString> content = codePage.decodeExactly(fields.content);
    std::optional<QString> category = codePage.decodeExactly(fields.category);
    if (!label || !content || !category)
        return std::nullopt;
    return HistoryRow{std::move(*label), std::move(*content), std::move(*category)};
}

// ---- Writing ----

struct EncodedRow
{
    QByteArray label;
    QByteArray content;
    QByteArray category;
};

// Mode and ans go into every record, so they are cut once for the whole file.
struct SharedTexts
{
    QByteArray mode;
    QByteArray ans;
};

// The counterpart of decodeRecord, writing the same fields in the same order, so a change to one
// must be made in the other. The caller must have cut the texts so they fit the record.
void writeRecord(std::span<char> record, const EncodedRow &row, const SharedTexts &shared)
{
    RecordWriter writer(record);
    RecordFile::writeCells(writer, {{LabelCell, row.label}, {ContentCell, row.content}, {CategoryCell, row.category}});
    writer.text(shared.mode);
    writer.text(shared.ans);
}

// Cuts the texts so each record's total stays within TextCapacity. Example: longest category 10
// bytes, mode 1 byte, ans 20 bytes; a row with a 10-byte category gets room = 196 − 10 − 1 − 20 =
// 165, so a 30-byte label leaves 135 bytes for content. A 170-byte label empties the content and
// is cut to 165 bytes.
QByteArray encodeFile(const QList<HistoryRow> &rows, const QString &mode, const QString &ans,
                      const CodePage &codePage)
{
    // Every category is encoded before mode and ans, because those two share every record and the
    // longest category limits them.
    QList<QByteArray> categories;
    categories.reserve(rows.size());
    qsizetype longestCategory = 0;
    for (const HistoryRow &row : rows) {
        categories.append(encodeWithin(codePage, row.category, TextCapacity));
        longestCategory = std::max(longestCategory, categories.constLast().size());
    }
    SharedTexts shared;
    // Mode gets what the longest category leaves; ans then gets what mode leaves as well, so both
    // fit beside any row's category.
    shared.mode = encodeWithin(codePage, mode, TextCapacity - longestCategory);
    shared.ans = encodeWithin(codePage, ans, TextCapacity - longestCategory - shared.mode.size());

    // Without rows one record still carries mode and ans; its empty category ends the data.
    QByteArray file(std::max<qsizetype>(rows.size(), 1) * RecordSize, '\0');
    // A view of record `index` inside `file`, which is zero-filled, so bytes the writer does not
    // reach stay zero.
    const auto record = [&file](qsizetype index) { return std::span(file.data() + index * RecordSize, RecordSize); };
    if (rows.isEmpty())
        writeRecord(record(0), EncodedRow{}, shared);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // What the label and content of this row may share once its own category and the shared
        // texts are counted.
        const qsizetype room = TextCapacity - categories.at(i).size() - shared.mode.size() - shared.ans.size();
        const HistoryRow &source = rows.at(i);
        EncodedRow row;
        row.category = categories.at(i);
        row.label = codePage.encode(source.label);
        if (row.label.size() <= room)
            row.content = encodeWithin(codePage, source.content, room - row.label.size());
        else // the content gives way entirely before the label is cut
            row.label = encodeWithin(codePage, source.label, room);
        writeRecord(record(i), row, shared);
    }
    return file;
}

} // namespace

// readRecords opens the file and reads it record by record, passing each one to takeRecord; the
// callback's answer decides whether reading goes on.
HistoryFileContents read(const QString &path, const CodePage &codePage)
{
    HistoryFileContents contents;
    const auto takeRecord = [&](int number, QByteArrayView bytes) -> Taken {
        const DecodedRecord decoded = decodeRecord(bytes);
        if (decoded.fault)
            return Taken(*decoded.fault);
        const RecordFields &fields = decoded.fields;
        // This runs before the end-of-data check, so the lone record that an empty history is
        // saved as still gives mode and ans.
        if (number == 1) {
            // Whoever uses them checks them, so bytes that are no text need not stop anything.
            contents.mode = codePage.decode(fields.mode);
            contents.ans = codePage.decode(fields.ans);
        }
        // An empty category ends the data, so the empty-history record written by encodeFile gives
        // no rows.
        if (fields.category.isEmpty())
            return Taken::EndOfData;
        std::optional<HistoryRow> row = decodeRow(fields, codePage);
        // readRecords counts and reports this record but keeps reading the ones after it.
        if (!row)
            return Taken::LeftOut;
        contents.rows.append(std::move(*row));
        return Taken::Kept;
    };
    contents.failure = RecordFile::readRecords(path, RecordSize, Kind, codePage, takeRecord);
    // Left-out rows also produce a failure message, so complete is false for them too.
    contents.complete = contents.failure.isEmpty();
    return contents;
}

QString temporaryPath(const QString &path)
{
    return RecordFile::temporaryPath(path);
}

void write(const QString &path, const QList<HistoryRow> &rows, const QString &mode, const QString &ans,
           const CodePage &codePage)
{
    // The whole file is encoded before anything on disk is touched.
    const QByteArray bytes = encodeFile(rows, mode, ans, codePage);
    try {
        RecordFile::replace(path, bytes, Kind);
    } catch (const RecordFile::SaveError &error) {
        // The message passes through unchanged; only the exception type changes.
        throw HistoryFileError(error.what());
    }
}

QString keepAside(const QString &path)
{
    return RecordFile::keepAside(path);
}

} // namespace HistoryRecordFile
