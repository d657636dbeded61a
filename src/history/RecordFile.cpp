/*
 * Reads and writes files made of fixed-size records laid out as little-endian 2-byte counts and
 * tags, 4-byte reals and text bytes. RecordCursor walks one record and keeps the first fault it
 * meets, after which every further read yields nothing; RecordWriter writes the same layout into a
 * buffer the caller has sized. readRecords feeds each record to a callback and turns the
 * callback's answers into one message. replace writes the whole file through a locked temporary
 * file beside the target, syncs it and renames it into place. keepAside moves a damaged file to a
 * free, time-stamped name.
 */
#include "history/RecordFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RecordFile {

// ---- Fields ----

QString FieldName::toString() const
{
    // Named fields carry a negative cell index; cells print as "cell N".
    return cell < 0 ? QString::fromLatin1(text) : QStringLiteral("cell %1").arg(cell);
}

// A 2-byte count, then that many bytes. Example: at offset 230 of a 236-byte record, a count of 10
// exceeds the 6 bytes left and sets a fault that runs past the end.
QByteArrayView RecordCursor::text(FieldName field)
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
    // The view points into the caller's record, so it stays valid only while that buffer does.
    const QByteArrayView bytes = record_.sliced(at_, *count);
    at_ += *count;
    return bytes;
}

// A cell is a tag, then, for text only, a counted text. An empty tag reads nothing more, and an
// unknown tag sets a fault that does not count as running past the end.
QByteArrayView RecordCursor::cell(int index)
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

// Every read goes through has(), so a cursor that has faulted returns nothing and moves no
// further.
std::optional<quint16> RecordCursor::number(FieldName field)
{
    if (!has(2, field))
        return std::nullopt;
    const quint16 value = qFromLittleEndian<quint16>(record_.data() + at_);
    at_ += 2;
    return value;
}

std::optional<float> RecordCursor::real(FieldName field)
{
    if (!has(4, field))
        return std::nullopt;
    // The 4 bytes are taken as the float's bit pattern.
    const quint32 bits = qFromLittleEndian<quint32>(record_.data() + at_);
    at_ += 4;
    return std::bit_cast<float>(bits);
}

// After the first fault this returns false without a new message, so the fault stays the first
// one.
bool RecordCursor::has(qsizetype bytes, FieldName field)
{
    if (fault_)
        return false;
    if (record_.size() - at_ < bytes) {
        fail(QStringLiteral("the record ends before %1").arg(field.toString()), true);
        return false;
    }
    return true;
}

void RecordCursor::fail(const QString &what, bool runsPastEnd)
{
    // Later faults are dropped, so the message names where reading first went wrong.
    if (!fault_)
        fault_ = RecordFault{what, runsPastEnd};
}

// Writes the count, then the bytes. The caller keeps texts within the record; the assertions check
// this only in debug builds.
void RecordWriter::text(QByteArrayView bytes)
{
    number(quint16(bytes.size()));
    Q_ASSERT(at_ + std::size_t(bytes.size()) <= record_.size());
    std::copy(bytes.begin(), bytes.end(), record_.begin() + at_);
    at_ += std::size_t(bytes.size());
}

// The tag cell() expects before a text, followed by the counted text.
void RecordWriter::textCell(QByteArrayView bytes)
{
    number(TagText);
    text(bytes);
}

void RecordWriter::number(quint16 value)
{
    Q_ASSERT(at_ + 2 <= record_.size());
    qToLittleEndian(value, record_.data() + at_);
    at_ += 2;
}

void RecordWriter::real(float value)
{
    Q_ASSERT(at_ + 4 <= record_.size());
    qToLittleEndian(std::bit_cast<quint32>(value), record_.data() + at_);
    at_ += 4;
}

// Returns the whole encoding when it fits. Otherwise fitToBytes cuts the text at a character
// boundary and the result is encoded and measured again; if it still exceeds maxBytes, the result
// is empty.
QByteArray encodeWithin(const CodePage &codePage, const QString &text, qsizetype maxBytes)
{
    const QByteArray bytes = codePage.encode(text);
    if (bytes.size() <= maxBytes)
        return bytes;
    const QByteArray fitted = codePage.encode(codePage.fitToBytes(text, int(maxBytes)));
    return fitted.size() <= maxBytes ? fitted : QByteArray();
}

// ---- Reading ----

namespace {

// Reads up to one record; fewer bytes only at the end of the file, -1 on a read error.
qint64 readRecord(QFile &file, QByteArray &record)
{
    // QFile::read may return fewer bytes than asked, so the loop goes on until the record is full
    // or read returns 0 at the end of the file.
    qint64 got = 0;
    while (got < record.size()) {
        const qint64 part = file.read(record.data() + got, record.size() - got);
        if (part < 0)
            return -1;
        if (part == 0)
            break;
        got += part;
    }
    return got;
}

// Lets readRecords treat a short, all-zero tail as the end of the file rather than as damage.
bool allZero(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == 0; });
}

QString itemsLoadedSoFar(const FileKind &kind, qsizetype items)
{
    // Example with the history kind: 0 gives "No rows could be loaded.", 1 gives "Only the 1 row
    // before it was loaded.".
    return items == 0 ? QStringLiteral("No %1 could be loaded.").arg(kind.items)
           : items == 1 ? QStringLiteral("Only the 1 %1 before it was loaded.").arg(kind.item)
                        : QStringLiteral("Only the %1 %2 before it were loaded.").arg(items).arg(kind.items);
}

// The records left out because their text did not decode.
struct UndecodableRecords
{
    // The first left-out record number and how many there were; the first number is fixed at the
    // first add.
    int first = 0;
    int count = 0;

    void add(int number)
    {
        if (count++ == 0)
            first = number;
    }
};

QString undecodableRecords(const FileKind &kind, const QString &path, const QByteArray &codePage,
                           const UndecodableRecords &records, qsizetype itemsLoaded)
{
    // Example: records 4 and 9 left out give "Record 4 and 1 more record" with "hold", and "Those
    // 2 rows were left out".
    const QString others = records.count == 1 ? QString()
        : records.count == 2                  ? QStringLiteral(" and 1 more record")
                                              : QStringLiteral(" and %1 more records").arg(records.count - 1);
    const QString leftOut = records.count == 1
        ? QStringLiteral("That %1 was left out").arg(kind.item)
        : QStringLiteral("Those %1 %2 were left out").arg(records.count).arg(kind.items);
    const QString loaded = itemsLoaded == 1 ? QStringLiteral("1 %1 was").arg(kind.item)
                                            : QStringLiteral("%1 %2 were").arg(itemsLoaded).arg(kind.items);
    return QStringLiteral("Record %1%2 of the %3 \"%4\" %5 bytes that are no text in the code page %6; "
                          "the file may have been written in another one (VLX_CODEPAGE chooses it). %7, and %8 "
                          "loaded.")
        .arg(records.first)
        .arg(others, kind.file, path, records.count == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
             QString::fromLatin1(codePage), leftOut, loaded);
}

} // namespace

// A missing file returns an empty message, so it reads as an empty, complete file. Every other
// path through the loop ends in finished().
QString readRecords(const QString &path, int recordSize, const FileKind &kind, const CodePage &codePage,
                    const std::function<Taken(int number, QByteArrayView record)> &take)
{
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The %1 \"%2\" cannot be opened: %3. Check that it is a file you may read.")
            .arg(kind.file, path, file.errorString());
    }

    qsizetype kept = 0;
    UndecodableRecords undecodable;
    // Appends the left-out note to any failure, so a file whose only trouble is undecodable
    // records still returns a non-empty message.
    const auto finished = [&](QString failure) {
        if (undecodable.count > 0) {
            const QString left = undecodableRecords(kind, path, codePage.name(), undecodable, kept);
            failure = failure.isEmpty() ? left : failure + u' ' + left;
        }
        return failure;
    };
    // One buffer serves every record; the callback sees only its first `got` bytes.
    QByteArray record(recordSize, '\0');
    for (int number = 1;; ++number) {
        const qint64 got = readRecord(file, record);
        if (got < 0) {
            return finished(QStringLiteral("Reading record %1 of the %2 \"%3\" failed: %4. %5")
                                .arg(number)
                                .arg(kind.file, path, file.errorString(), itemsLoadedSoFar(kind, kept)));
        }
        if (got == 0)
            break; // every record past the end of the file is empty
        const QByteArrayView bytes(record.constData(), got);
        // Only the last piece of a file can be shorter than a record.
        const bool cutShort = got < recordSize;
        const Taken taken = take(number, bytes);
        // Kept and LeftOut go on to the next record, EndOfData stops cleanly, and Damaged falls
        // through to the checks below.
        switch (taken.result) {
        case Taken::Kept:
            ++kept;
            continue;
        case Taken::LeftOut:
            undecodable.add(number);
            continue;
        case Taken::EndOfData:
            return finished(QString());
        case Taken::Damaged:
            break;
        }
        // A damaged short piece that is all zero bytes, such as zero padding at the end, ends
        // reading as if the file had ended there.
        if (cutShort && allZero(bytes))
            break;
        // In a short piece, a fault that runs past the end is reported as the file ending N bytes
        // into the record.
        const QString what = cutShort && taken.fault.runsPastEnd
            ? QStringLiteral("the file ends %1 bytes into it").arg(got)
            : taken.fault.what;
        return finished(QStringLiteral("Record %1 of the %2 \"%3\" is damaged: %4. %5")
                            .arg(number)
                            .arg(kind.file, path, what, itemsLoadedSoFar(kind, kept)));
    }
    return finished(QString());
}

// ---- Writing ----

namespace {

// The file a save writes before it takes the file's place: one predictable name
// beside it, so that one left by a save that was killed is taken over, and so
// removed, by the next save. An exclusive lock keeps two saves of the same file
// apart; the lock dies with its process, a killed save's with it.
class TemporaryFile
{
public:
    // Opens and locks "<target>.saving"; throws SaveError.
    TemporaryFile(const QString &target, const QString &shownPath, const FileKind &kind)
        : kind_(kind)
        , shownPath_(shownPath)
        , target_(QFile::encodeName(target))
        , name_(QFile::encodeName(temporaryPath(target)))
    {
        // A save that held the name may rename it away between our open and our
        // lock; then the name is opened afresh.
        for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt)
            openAndLock();
        // openAndLock throws on every other error, so fd_ is still -1 here only after each attempt
        // found the name changed under it.
        if (fd_ < 0)
            fail(QStringLiteral("its temporary file kept changing under another save"), 0);
    }

    ~TemporaryFile()
    {
        // The constructor threw, so there is nothing to clean up.
        if (fd_ < 0)
            return;
        // Removes the name only while it still leads to this file, so another save's temporary
        // file is never unlinked.
        if (!committed_ && stillNamed())
            ::unlink(name_.constData());
        ::close(fd_); // releases the lock
    }

    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Replaces what a killed save may have left, and makes it durable.
    void write(QByteArrayView bytes)
    {
        // A file left by a killed save may be longer than this one, so it is emptied first; this
        // happens only once the lock is held.
        if (::ftruncate(fd_, 0) != 0)
            fail(QStringLiteral("its temporary file cannot be emptied"), errno);
        while (!bytes.isEmpty()) {
            const ssize_t written = ::write(fd_, bytes.data(), size_t(bytes.size()));
            // A signal interrupted the write before any byte went, so it is retried.
            if (written < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes would loop forever, so it is treated as a full disk.
            if (written <= 0)
                fail(QStringLiteral("writing failed"), written < 0 ? errno : ENOSPC);
            // Partial writes continue with the rest.
            bytes = bytes.sliced(written);
        }
        // The bytes reach the disk before the rename, so the new name never leads to a file that
        // is not yet whole.
        if (::fsync(fd_) != 0)
            fail(QStringLiteral("writing to the disk failed"), errno);
    }

    // Puts the written file in the target's place in one step.
    void commit()
    {
        // rename replaces the target in one step on the same file system, which is why the
        // temporary file sits beside it.
        if (::rename(name_.constData(), target_.constData()) != 0)
            fail(QStringLiteral("it cannot replace the %1").arg(kind_.file), errno);
        // After the rename the name leads to the target, so the destructor must not unlink it.
        committed_ = true;
        syncFolder();
    }

private:
    void openAndLock()
    {
        // O_CREAT without O_TRUNC leaves a file that another save is writing untouched until the
        // lock is held; O_NOFOLLOW makes open fail on a symbolic link at that name instead of
        // following it.
        const int fd = ::open(name_.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            fail(QStringLiteral("its temporary file cannot be created"), errno);
        // LOCK_NB fails at once instead of waiting; EWOULDBLOCK means another process holds the
        // lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                fail(QStringLiteral("another program is saving this %1 right now").arg(kind_.file), 0);
            fail(QStringLiteral("its temporary file cannot be locked"), error);
        }
        fd_ = fd;
        // The lock may belong to a file that the holder renamed away between open and flock; the
        // name is then closed and tried again.
        if (!stillNamed()) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        // Runs only once the lock and name are confirmed.
        keepModeOfTarget();
    }

    // Whether the name still leads to the file we hold open.
    bool stillNamed() const
    {
        // Device and inode identify the file; lstat makes a link at the name count as a different
        // file.
        struct stat held{};
        struct stat named{};
        return ::fstat(fd_, &held) == 0 && ::lstat(name_.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino;
    }

    // A replaced file keeps who may read it.
    void keepModeOfTarget() const
    {
        struct stat target{};
        // Copies all permission bits of a regular target; without a target, the mode from creation
        // stays.
        if (::stat(target_.constData(), &target) == 0 && S_ISREG(target.st_mode))
            ::fchmod(fd_, target.st_mode & 07777);
    }

    // Makes the rename itself durable; a file system that cannot do that still
    // has the file whole, so a failure here is no failure of the save.
    void syncFolder() const
    {
        // The folder of the target, which, after savedFile, may differ from the folder of the path
        // the caller gave.
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath());
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync(fd);
        ::close(fd);
    }

    // Every failure leaves through this throw; the destructor then removes the temporary file.
    [[noreturn]] void fail(const QString &what, int error) const
    {
        // Error 0 means the message needs no system error text.
        const QString reason = error == 0 ? what : what + QStringLiteral(" (") + qt_error_string(error) + u')';
        throw SaveError(QStringLiteral("The %1 could not be saved to \"%2\": %3. Check that its folder exists, is "
                                       "writable and has free space. Any %4 saved there before is unchanged.")
                            .arg(kind_.saved, shownPath_, reason, kind_.previous)
                            .toStdString());
    }

    const FileKind kind_;
    const QString shownPath_;
    const QByteArray target_;
    const QByteArray name_;
    int fd_ = -1;
    bool committed_ = false;
};

// The file a save replaces: the target of a symbolic link rather than the link.
QString savedFile(const QString &path)
{
    // Replacing the link's target keeps the link in place, while messages still show the path the
    // caller gave.
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

void replace(const QString &path, QByteArrayView bytes, const FileKind &kind)
{
    // If write or commit throws, the destructor removes the temporary file and releases the lock.
    TemporaryFile file(savedFile(path), path, kind);
    file.write(bytes);
    file.commit();
}

QString temporaryPath(const QString &path)
{
    return path + QStringLiteral(".saving");
}

QString keepAside(const QString &path)
{
    // Nothing to keep aside, so the empty result means there is no new path.
    if (!QFileInfo::exists(path))
        return {};
    // A time stamp to the second; two calls within one second go on to "-2", "-3" and so on.
    const QString base = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString candidate = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        // Names already taken are skipped, up to 1000 tries.
        if (QFileInfo::exists(candidate))
            continue;
        // rename refuses to replace an existing file, so a name taken meanwhile is skipped too.
        if (QFile::rename(path, candidate))
            return candidate;
        // The rename failed while the name was still free, so the cause is not a name clash and
        // further names would fail too.
        if (!QFileInfo::exists(candidate))
            return {};
    }
    return {};
}

// The reserved text is read and discarded first. After a fault, every remaining cell comes back
// empty.
Cells readCells(RecordCursor &cursor)
{
    cursor.text({"the reserved text"});
    Cells cells;
    for (int index = 0; index < CellCount; ++index)
        cells[std::size_t(index)] = cursor.cell(index);
    return cells;
}

// Writes an empty reserved text, then every cell in index order, as text where `texts` names that
// index and empty otherwise. With duplicate indices the first one wins, and indices outside 0 to
// CellCount − 1 are never written.
void writeCells(RecordWriter &writer, std::initializer_list<TextCell> texts)
{
    writer.text({});
    for (int index = 0; index < CellCount; ++index) {
        const auto text = std::find_if(texts.begin(), texts.end(), [index](const TextCell &t) { return t.index == index; });
        if (text != texts.end())
            writer.textCell(text->bytes);
        else
            writer.emptyCell();
    }
}

} // namespace RecordFile
