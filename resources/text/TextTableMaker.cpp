// Builds a text table database from its reviewable source:
//     vlx-text-table-maker SOURCE.tsv OUTPUT.db
// Every index from 1 to the highest one gets a record, null where the source has
// no text, so that readers find a record for each index up to the record count.
#include "common/TextSource.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Deleter for std::unique_ptr, so the connection is closed on every way out of writeTable,
// including the exceptions thrown by check.
struct DatabaseCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// Accepts SQLITE_OK from open, exec and prepare and SQLITE_DONE from stepping an INSERT; any other
// code throws with the connection's current message, which main prints.
void check(sqlite3 *db, int result)
{
    if (result != SQLITE_OK && result != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Empty text is stored as NULL, so a missing row and an empty field read back alike.
// SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is destroyed on return.
void bindOrNull(sqlite3_stmt *statement, int parameter, const QString &text)
{
    if (text.isEmpty()) {
        sqlite3_bind_null(statement, parameter);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void writeTable(const QList<TextSourceRow> &rows, const QString &path)
{
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    check(db.get(), opened);
    // CREATE TABLE fails when CODE already exists, which is why main removes the temporary file
    // first; BEGIN puts all inserts in one transaction that only the final COMMIT keeps.
    check(db.get(), sqlite3_exec(db.get(),
                                 "CREATE TABLE CODE (I INTEGER PRIMARY KEY, GB TEXT, ENG TEXT);"
                                 "BEGIN;",
                                 nullptr, nullptr, nullptr));

    sqlite3_stmt *rawInsert = nullptr;
    check(db.get(), sqlite3_prepare_v2(db.get(), "INSERT INTO CODE (I, GB, ENG) VALUES (?1, ?2, ?3)", -1,
                                       &rawInsert, nullptr));
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> insert(rawInsert);

    // Expects rows in ascending, distinct index order. Rows at 2 and 5 give last = 5: i = 1, 3 and
    // 4 get NULL texts, i = 2 takes rows[0] and i = 5 rows[1].
    const int last = rows.isEmpty() ? 0 : rows.last().index;
    qsizetype next = 0;
    for (int i = 1; i <= last; ++i) {
        const bool present = next < rows.size() && rows.at(next).index == i;
        sqlite3_reset(insert.get());
        sqlite3_bind_int(insert.get(), 1, i);
        bindOrNull(insert.get(), 2, present ? rows.at(next).gb : QString());
        bindOrNull(insert.get(), 3, present ? rows.at(next).eng : QString());
        check(db.get(), sqlite3_step(insert.get()));
        if (present)
            ++next;
    }
    check(db.get(), sqlite3_exec(db.get(), "COMMIT;", nullptr, nullptr, nullptr));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.tsv OUTPUT.db\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    // The table is built under OUTPUT.part and renamed into place only on success, so a failed
    // build leaves no half-written table at OUTPUT.
    const QString temporary = output + QStringLiteral(".part");
    try {
        const QList<TextSourceRow> rows = readTextSource(source);
        QFile::remove(temporary);
        writeTable(rows, temporary);
        // QFile::rename does not overwrite an existing file, so the old table is removed first.
        QFile::remove(output);
        if (!QFile::rename(temporary, output))
            throw std::runtime_error("cannot move the table into place");
    } catch (const std::exception &failure) {
        QFile::remove(temporary);
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    return 0;
}
