#pragma once

#include "common/CodePage.h"
#include "history/HistoryRow.h"

#include <QList>
#include <QString>

#include <stdexcept>

// What a history file held. A file that is damaged part-way gives the rows
// before the damage, complete false and a failure saying where and what. Rows
// whose text is no text in the code page (a file written in another one) are
// left out the same way, never loaded with their bytes replaced; mode and ans
// are given as read, for the caller to check.
struct HistoryFileContents
{
    QList<HistoryRow> rows;
    QString mode; // angle mode letter, from record 1
    QString ans;  // last answer as text, from record 1
    bool complete = true;
    QString failure;
};

// The history could not be saved; what() says why and what to do. The file
// that was there before is unchanged.
class HistoryFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The history file: fixed records of 236 bytes, one per row from the top of the
// list, each also carrying the angle mode and ans; text in the code page.
namespace HistoryRecordFile {

constexpr int RecordSize = 236;
// Room left for label, content, category, mode and ans once the record's
// counts and tags take their 40 bytes.
constexpr int TextCapacity = 196;

// A missing or empty file is an empty history, not a failure.
HistoryFileContents read(const QString &path, const CodePage &codePage);

// Replaces the file as a whole, or throws HistoryFileError and leaves it as it
// was. Rows too long for a record are cut at a character boundary: content
// first, then label; mode and ans only if a record could not hold them otherwise.
//
// The bytes go to temporaryPath(path) first, reach the disk (fsync) and then take
// the file's place by rename, so that a save killed at any moment leaves the
// previous file whole. The next save takes over a temporary file that a killed
// one left; a save while another holds it fails (and leaves both alone).
void write(const QString &path, const QList<HistoryRow> &rows, const QString &mode, const QString &ans,
           const CodePage &codePage);

// "<path>.saving": where write() puts the bytes before they replace the file.
QString temporaryPath(const QString &path);

// Renames a damaged file to "<path>.damaged-<date>-<time>[-n]", out of reach of
// the next save; the new path, or empty when the rename failed.
QString keepAside(const QString &path);

} // namespace HistoryRecordFile
