/*
 * Reads a program's text table from an SQLite file, opened read-only. It counts the CODE rows,
 * then looks up each index from 1 to that count with one reused statement, filling two lists whose
 * slot 0 is unused. Any failure throws a TextTableError built by fail(), so the message names the
 * file and the reason.
 */
#include "common/TextTable.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

namespace {

struct DatabaseCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Each failure in this file passes through here, so what() names both the path and the reason.
[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw TextTableError(QStringLiteral("The text table %1 cannot be read: %2. Reinstalling VLX restores it.")
                             .arg(path, reason)
                             .toStdString());
}

Statement prepare(sqlite3 *db, const QString &path, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    // A length of -1 lets SQLite read the SQL up to its terminating NUL.
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        fail(path, QString::fromUtf8(sqlite3_errmsg(db)));
    return Statement(raw);
}

QString columnText(sqlite3_stmt *statement, int column)
{
    // A NULL column gives a null QString; sqlite3_column_text would return a null pointer for it.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    // The byte count is taken after column_text, so it counts the UTF-8 form that the pointer
    // holds.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

} // namespace

TextTable TextTable::read(const QString &path)
{
    if (!QFileInfo(path).isFile())
        fail(path, QStringLiteral("the file does not exist"));

    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The handle is owned at once, because sqlite3_open_v2 can return a handle even on failure,
    // and that handle must still be closed.
    const Database db(raw);
    if (opened != SQLITE_OK)
        fail(path, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "out of memory"));

    const Statement count = prepare(db.get(), path, "SELECT COUNT(*) FROM CODE");
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        fail(path, QString::fromUtf8(sqlite3_errmsg(db.get())));
    // The count sets the index range. With 120 rows, indexes 1 to 120 must each have a record, so
    // rows numbered 1 to 119 and 121 fail at 120.
    const int records = sqlite3_column_int(count.get(), 0);

    TextTable table;
    // Slot 0 stays unused, so each list holds records + 1 entries and recordCount() gives back
    // records.
    table.gb_.resize(qsizetype(records) + 1);
    table.eng_.resize(qsizetype(records) + 1);

    // The index is matched as text, so a table whose I column holds text or numbers reads alike.
    const Statement lookup = prepare(db.get(), path, "SELECT GB, ENG FROM CODE WHERE I = ?1 LIMIT 1");
    for (int i = 1; i <= records; ++i) {
        const QByteArray key = QByteArray::number(i);
        // One prepared statement is reset and rebound for each index rather than prepared anew.
        sqlite3_reset(lookup.get());
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since key dies at the end of this
        // iteration.
        sqlite3_bind_text(lookup.get(), 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        const int step = sqlite3_step(lookup.get());
        if (step == SQLITE_DONE)
            fail(path, QStringLiteral("there is no record for text %1").arg(i));
        if (step != SQLITE_ROW)
            fail(path, QString::fromUtf8(sqlite3_errmsg(db.get())));
        table.gb_[i] = columnText(lookup.get(), 0);
        table.eng_[i] = columnText(lookup.get(), 1);
    }
    return table;
}
