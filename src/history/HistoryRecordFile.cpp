#include "history/HistoryRecordFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HistoryRecordFile {

namespace {

// Variant type codes of the tagged cells.
constexpr quint16 TagEmpty = 0;
constexpr quint16 TagText = 8;

constexpr int CellCount = 14;
constexpr int LabelCell = 1;
constexpr int ContentCell = 2;
constexpr int CategoryCell = 3;

using RecordBytes = std::array<char, RecordSize>;

// ---- Reading ----

struct RecordFault
{
    QString what;
    bool runsPastEnd = false; // a field needed more bytes than the record has
};

struct RecordFields
{
    QByteArrayView label;
    QByteArrayView content;
    QByteArrayView category; // empty: end of data
    QByteArrayView mode;
    QByteArrayView ans;
};

// A field of a record, named for a failure message only (so naming costs nothing
// while the record is fine).
struct FieldName
{
    const char *text = "cell";
    int cell = -1;

    QString toString() const
    {
        return cell < 0 ? QString::fromLatin1(text) : QStringLiteral("cell %1").arg(cell);
    }
};

// Takes a record's fields in order, checking that each lies inside the record.
// The first fault sticks; reads after it give nothing.
class RecordCursor
{
public:
    explicit RecordCursor(QByteArrayView record)
        : record_(record)
    {
    }

    // A 16-bit byte count and that many bytes.
    QByteArrayView text(FieldName field)
    {
        const std::optional<quint16> count = number(field);
        if (!count)
            return {};
        if (*count > record_.size() - at_) {
            fail(QStringLiteral("%1 claims %2 bytes of text, but only %3 are left in the record")
                     .arg(field.toString())
                     .arg(*count)
                     .arg(record_.size() - at_),
                 true);
            return {};
        }
        const QByteArrayView bytes = record_.sliced(at_, *count);
        at_ += *count;
        return bytes;
    }

    // A type tag and its data; an empty cell gives no bytes.
    QByteArrayView cell(int index)
    {
        const FieldName field{"cell", index};
        const std::optional<quint16> tag = number(field);
        if (!tag || *tag == TagEmpty)
            return {};
        if (*tag != TagText) {
            fail(QStringLiteral("%1 holds a value of unknown type %2").arg(field.toString()).arg(*tag), false);
            return {};
        }
        return text(field);
    }

    const std::optional<RecordFault> &fault() const { return fault_; }

private:
    std::optional<quint16> number(FieldName field)
    {
        if (fault_)
            return std::nullopt;
        if (record_.size() - at_ < 2) {
            fail(QStringLiteral("the record ends before %1").arg(field.toString()), true);
            return std::nullopt;
        }
        const quint16 value = qFromLittleEndian<quint16>(record_.data() + at_);
        at_ += 2;
        return value;
    }

    void fail(const QString &what, bool runsPastEnd)
    {
        if (!fault_)
            fault_ = RecordFault{what, runsPastEnd};
    }

    const QByteArrayView record_;
    qsizetype at_ = 0;
    std::optional<RecordFault> fault_;
};

struct DecodedRecord
{
    RecordFields fields;
    std::optional<RecordFault> fault;
};

DecodedRecord decodeRecord(QByteArrayView record)
{
    RecordCursor cursor(record);
    cursor.text({"the reserved text"}); // never used
    RecordFields fields;
    for (int index = 0; index < CellCount; ++index) {
        const QByteArrayView value = cursor.cell(index);
        if (index == LabelCell)
            fields.label = value;
        else if (index == ContentCell)
            fields.content = value;
        else if (index == CategoryCell)
            fields.category = value;
    }
    fields.mode = cursor.text({"the angle mode"});
    fields.ans = cursor.text({"ans"});
    return {fields, cursor.fault()};
}

// Reads up to one record; fewer bytes only at the end of the file, -1 on a read error.
qint64 readRecord(QFile &file, RecordBytes &record)
{
    qint64 got = 0;
    while (got < RecordSize) {
        const qint64 part = file.read(record.data() + got, RecordSize - got);
        if (part < 0)
            return -1;
        if (part == 0)
            break;
        got += part;
    }
    return got;
}

bool allZero(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == 0; });
}

QString rowsLoadedSoFar(qsizetype rows)
{
    return rows == 0 ? QStringLiteral("No rows could be loaded.")
           : rows == 1 ? QStringLiteral("Only the 1 row before it was loaded.")
                       : QStringLiteral("Only the %1 rows before it were loaded.").arg(rows);
}

QString damagedRecord(const QString &path, int number, const QString &what, qsizetype rowsSoFar)
{
    return QStringLiteral("Record %1 of the history file \"%2\" is damaged: %3. %4")
        .arg(number)
        .arg(path, what, rowsLoadedSoFar(rowsSoFar));
}

HistoryFileContents stoppedWith(HistoryFileContents contents, const QString &failure)
{
    contents.complete = false;
    contents.failure = failure;
    return contents;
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

// The records left out because their text did not decode.
struct UndecodableRecords
{
    int first = 0;
    int count = 0;

    void add(int number)
    {
        if (count++ == 0)
            first = number;
    }
};

QString undecodableRecords(const QString &path, const QByteArray &codePage, const UndecodableRecords &records,
                           qsizetype rowsLoaded)
{
    const QString others = records.count == 1 ? QString()
        : records.count == 2                  ? QStringLiteral(" and 1 more record")
                                              : QStringLiteral(" and %1 more records").arg(records.count - 1);
    const QString leftOut = records.count == 1 ? QStringLiteral("That row was left out")
                                               : QStringLiteral("Those %1 rows were left out").arg(records.count);
    return QStringLiteral("Record %1%2 of the history file \"%3\" %4 bytes that are no text in the code page %5; "
                          "the file may have been written in another one (VLX_CODEPAGE chooses it). %6, and %7 "
                          "loaded.")
        .arg(records.first)
        .arg(others, path, records.count == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
             QString::fromLatin1(codePage), leftOut,
             rowsLoaded == 1 ? QStringLiteral("1 row was") : QStringLiteral("%1 rows were").arg(rowsLoaded));
}

// ---- Writing ----

// Writes a record's fields in order into its zeroed bytes.
class RecordWriter
{
public:
    explicit RecordWriter(char *record)
        : record_(record)
    {
    }

    void text(QByteArrayView bytes)
    {
        number(quint16(bytes.size()));
        Q_ASSERT(at_ + bytes.size() <= RecordSize);
        std::copy(bytes.begin(), bytes.end(), record_ + at_);
        at_ += bytes.size();
    }

    void emptyCell() { number(TagEmpty); }

    void textCell(QByteArrayView bytes)
    {
        number(TagText);
        text(bytes);
    }

private:
    void number(quint16 value)
    {
        Q_ASSERT(at_ + 2 <= RecordSize);
        qToLittleEndian(value, record_ + at_);
        at_ += 2;
    }

    char *const record_;
    qsizetype at_ = 0;
};

// The encoding of `text`, or of its longest prefix that fits maxBytes; never more
// than maxBytes, as the record's layout depends on it.
QByteArray encodeWithin(const CodePage &codePage, const QString &text, qsizetype maxBytes)
{
    const QByteArray bytes = codePage.encode(text);
    if (bytes.size() <= maxBytes)
        return bytes;
    const QByteArray fitted = codePage.encode(codePage.fitToBytes(text, int(maxBytes)));
    return fitted.size() <= maxBytes ? fitted : QByteArray();
}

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

void writeRecord(char *record, const EncodedRow &row, const SharedTexts &shared)
{
    RecordWriter writer(record);
    writer.text({}); // reserved
    for (int index = 0; index < CellCount; ++index) {
        if (index == LabelCell)
            writer.textCell(row.label);
        else if (index == ContentCell)
            writer.textCell(row.content);
        else if (index == CategoryCell)
            writer.textCell(row.category);
        else
            writer.emptyCell();
    }
    writer.text(shared.mode);
    writer.text(shared.ans);
}

QByteArray encodeFile(const QList<HistoryRow> &rows, const QString &mode, const QString &ans,
                      const CodePage &codePage)
{
    QList<QByteArray> categories;
    categories.reserve(rows.size());
    qsizetype longestCategory = 0;
    for (const HistoryRow &row : rows) {
        categories.append(encodeWithin(codePage, row.category, TextCapacity));
        longestCategory = std::max(longestCategory, categories.constLast().size());
    }
    SharedTexts shared;
    shared.mode = encodeWithin(codePage, mode, TextCapacity - longestCategory);
    shared.ans = encodeWithin(codePage, ans, TextCapacity - longestCategory - shared.mode.size());

    // Without rows one record still carries mode and ans; its empty category ends the data.
    QByteArray file(std::max<qsizetype>(rows.size(), 1) * RecordSize, '\0');
    if (rows.isEmpty())
        writeRecord(file.data(), EncodedRow{}, shared);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qsizetype room = TextCapacity - categories.at(i).size() - shared.mode.size() - shared.ans.size();
        const HistoryRow &source = rows.at(i);
        EncodedRow row;
        row.category = categories.at(i);
        row.label = codePage.encode(source.label);
        if (row.label.size() <= room)
            row.content = encodeWithin(codePage, source.content, room - row.label.size());
        else // the content gives way entirely before the label is cut
            row.label = encodeWithin(codePage, source.label, room);
        writeRecord(file.data() + i * RecordSize, row, shared);
    }
    return file;
}

QString saveFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("The history could not be saved to \"%1\": %2. Check that its folder exists, is "
                          "writable and has free space. Any history file saved there before is unchanged.")
        .arg(path, reason);
}

// The file a save writes before it takes the history file's place: one
// predictable name beside it, so that one left by a save that was killed is taken
// over, and so removed, by the next save. An exclusive lock keeps two saves of the
// same file apart; the lock dies with its process, a killed save's with it.
class TemporaryFile
{
public:
    // Opens and locks "<target>.saving"; throws HistoryFileError.
    TemporaryFile(const QString &target, const QString &shownPath)
        : shownPath_(shownPath)
        , target_(QFile::encodeName(target))
        , name_(QFile::encodeName(temporaryPath(target)))
    {
        // A save that held the name may rename it away between our open and our
        // lock; then the name is opened afresh.
        for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt)
            openAndLock();
        if (fd_ < 0)
            fail(QStringLiteral("its temporary file kept changing under another save"), 0);
    }

    ~TemporaryFile()
    {
        if (fd_ < 0)
            return;
        if (!committed_ && stillNamed())
            ::unlink(name_.constData());
        ::close(fd_); // releases the lock
    }

    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Replaces what a killed save may have left, and makes it durable.
    void write(QByteArrayView bytes)
    {
        if (::ftruncate(fd_, 0) != 0)
            fail(QStringLiteral("its temporary file cannot be emptied"), errno);
        while (!bytes.isEmpty()) {
            const ssize_t written = ::write(fd_, bytes.data(), size_t(bytes.size()));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                fail(QStringLiteral("writing failed"), written < 0 ? errno : ENOSPC);
            bytes = bytes.sliced(written);
        }
        if (::fsync(fd_) != 0)
            fail(QStringLiteral("writing to the disk failed"), errno);
    }

    // Puts the written file in the history file's place in one step.
    void commit()
    {
        if (::rename(name_.constData(), target_.constData()) != 0)
            fail(QStringLiteral("it cannot replace the history file"), errno);
        committed_ = true;
        syncFolder();
    }

private:
    void openAndLock()
    {
        const int fd = ::open(name_.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            fail(QStringLiteral("its temporary file cannot be created"), errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                fail(QStringLiteral("another program is saving this history file right now"), 0);
            fail(QStringLiteral("its temporary file cannot be locked"), error);
        }
        fd_ = fd;
        if (!stillNamed()) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        keepModeOfTarget();
    }

    // Whether the name still leads to the file we hold open.
    bool stillNamed() const
    {
        struct stat held{};
        struct stat named{};
        return ::fstat(fd_, &held) == 0 && ::lstat(name_.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino;
    }

    // A replaced history file keeps who may read it.
    void keepModeOfTarget() const
    {
        struct stat target{};
        if (::stat(target_.constData(), &target) == 0 && S_ISREG(target.st_mode))
            ::fchmod(fd_, target.st_mode & 07777);
    }

    // Makes the rename itself durable; a file system that cannot do that still
    // has the file whole, so a failure here is no failure of the save.
    void syncFolder() const
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath());
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync(fd);
        ::close(fd);
    }

    [[noreturn]] void fail(const QString &what, int error) const
    {
        const QString reason = error == 0 ? what : what + QStringLiteral(" (") + qt_error_string(error) + u')';
        throw HistoryFileError(saveFailure(shownPath_, reason).toStdString());
    }

    const QString shownPath_;
    const QByteArray target_;
    const QByteArray name_;
    int fd_ = -1;
    bool committed_ = false;
};

// The file a save replaces: the target of a symbolic link rather than the link.
QString savedFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

HistoryFileContents read(const QString &path, const CodePage &codePage)
{
    HistoryFileContents contents;
    if (!QFileInfo::exists(path))
        return contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString failure = QStringLiteral("The history file \"%1\" cannot be opened: %2. Check that it is a "
                                               "file you may read.")
                                    .arg(path, file.errorString());
        return stoppedWith(std::move(contents), failure);
    }

    UndecodableRecords undecodable;
    const auto finished = [&](HistoryFileContents read, QString failure) {
        if (undecodable.count > 0) {
            const QString left = undecodableRecords(path, codePage.name(), undecodable, read.rows.size());
            failure = failure.isEmpty() ? left : failure + u' ' + left;
        }
        return failure.isEmpty() ? read : stoppedWith(std::move(read), failure);
    };
    RecordBytes record;
    for (int number = 1;; ++number) {
        const qint64 got = readRecord(file, record);
        if (got < 0) {
            const QString failure = QStringLiteral("Reading record %1 of the history file \"%2\" failed: %3. %4")
                                        .arg(number)
                                        .arg(path, file.errorString(), rowsLoadedSoFar(contents.rows.size()));
            return finished(std::move(contents), failure);
        }
        if (got == 0)
            break; // every record past the end of the file is empty
        const QByteArrayView bytes(record.data(), got);
        const bool cutShort = got < RecordSize;
        const DecodedRecord decoded = decodeRecord(bytes);
        if (decoded.fault) {
            if (cutShort && allZero(bytes))
                break;
            const QString what = cutShort && decoded.fault->runsPastEnd
                ? QStringLiteral("the file ends %1 bytes into it").arg(got)
                : decoded.fault->what;
            const QString failure = damagedRecord(path, number, what, contents.rows.size());
            return finished(std::move(contents), failure);
        }
        const RecordFields &fields = decoded.fields;
        if (number == 1) {
            // Whoever uses them checks them, so bytes that are no text need not stop anything.
            contents.mode = codePage.decode(fields.mode);
            contents.ans = codePage.decode(fields.ans);
        }
        if (fields.category.isEmpty())
            break;
        if (std::optional<HistoryRow> row = decodeRow(fields, codePage))
            contents.rows.append(std::move(*row));
        else
            undecodable.add(number);
    }
    return finished(std::move(contents), QString());
}

QString temporaryPath(const QString &path)
{
    return path + QStringLiteral(".saving");
}

void write(const QString &path, const QList<HistoryRow> &rows, const QString &mode, const QString &ans,
           const CodePage &codePage)
{
    const QByteArray bytes = encodeFile(rows, mode, ans, codePage);
    TemporaryFile file(savedFile(path), path);
    file.write(bytes);
    file.commit();
}

QString keepAside(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    const QString base = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString candidate = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        if (QFileInfo::exists(candidate))
            continue;
        // rename refuses to replace an existing file, so a name taken meanwhile is skipped too.
        if (QFile::rename(path, candidate))
            return candidate;
        if (!QFileInfo::exists(candidate))
            return {};
    }
    return {};
}

} // namespace HistoryRecordFile
