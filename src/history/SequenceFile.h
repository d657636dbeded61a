#pragma once

#include "common/CodePage.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// One entry of the start-up table: run at every activation when active.
struct SequenceEntry
{
    bool active = false;
    QString number; // the editor's first column as saved ("3", "3 #"); shown only
    QString statement;

    friend bool operator==(const SequenceEntry &, const SequenceEntry &) = default;
};

// What a sequence file held. A file damaged part-way gives the entries before
// the damage, complete false and a failure saying where and what; entries whose
// text is no text in the code page are left out the same way.
struct SequenceFileContents
{
    QList<SequenceEntry> entries;
    // The editor window's place when the table was saved (twips; 0 when unknown).
    float left = 0;
    float top = 0;
    bool complete = true;
    QString failure;
};

// The table could not be saved; what() says why and what to do. The file that
// was there before is unchanged.
class SequenceFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The start-up table's file: fixed records of 238 bytes, one per entry in list
// order, each with the editor's place; text in the code page, as in the history
// file.
namespace SequenceFile {

constexpr int RecordSize = 238;
// Room for the number text and the statement together once the record's
// counts, tags, flag and place take their 44 bytes.
constexpr int TextCapacity = 194;

// A missing or empty file is an empty table, not a failure.
SequenceFileContents read(const QString &path, const CodePage &codePage);

// Why `statement` cannot be stored (more than TextCapacity bytes in the code
// page), as a message that says how long it may be; nothing when it fits.
std::optional<QString> tooLong(const QString &statement, const CodePage &codePage);

// Replaces the file as a whole, or throws SequenceFileError and leaves it as it
// was (written aside, made durable, renamed over it). A number text that does
// not fit beside its statement is cut (it is only shown, and renumbered at every
// load); a statement that does not fit throws without writing anything.
// Entries without a statement are left out: an empty statement ends the data.
void write(const QString &path, const QList<SequenceEntry> &entries, float left, float top,
           const CodePage &codePage);

// Renames a damaged file to "<path>.damaged-<date>-<time>[-n]", out of reach of
// the next save; the new path, or empty when the rename failed.
QString keepAside(const QString &path);

} // namespace SequenceFile
