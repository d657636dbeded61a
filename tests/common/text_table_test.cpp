/*
 * Tests for TextTable::read and InterfaceTexts, run against SQLite files built on the fly.
 * makeTable writes a table CODE with columns I, GB and ENG, and numberedRecords supplies the rows.
 * Each row's texts carry its own number, so a text read back shows which row it came from. The
 * tests cover lookups by index and by language, refusals and their messages, and the window-load
 * path that hands failures to the ErrorReport presenter.
 */
#include "common/ErrorReport.h"
#include "common/InterfaceTexts.h"
#include "common/TextTable.h"

#include "QtPrinting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>

namespace {

// One row of CODE; an absent optional text is written as SQL NULL.
struct Record
{
    QString index; // as stored in I
    std::optional<QString> gb;
    std::optional<QString> eng;
};

// Writes a table CODE with the given column type for I and the given records.
QString makeTable(const QTemporaryDir &dir, const char *indexType, const QList<Record> &records)
{
    const QString path = dir.filePath(QStringLiteral("texts.db"));
    // Every call writes to the same file name in the directory, so the old file is removed to
    // start each table from scratch.
    QFile::remove(path);
    sqlite3 *raw = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // The unique_ptr closes the database on every return path, including after a failed
    // expectation.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    const QByteArray create = QByteArray("CREATE TABLE CODE (I ") + indexType + ", GB TEXT, ENG TEXT)";
    EXPECT_EQ(sqlite3_exec(db.get(), create.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (const Record &record : records) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db.get(), "INSERT INTO CODE VALUES (?1, ?2, ?3)", -1, &statement, nullptr);
        const QByteArray index = record.index.toUtf8();
        // An INTEGER column gets a bound integer and any other type gets the text, so the same
        // records exercise both index storages.
        if (qstrcmp(indexType, "INTEGER") == 0)
            sqlite3_bind_int(statement, 1, record.index.toInt());
        else
            sqlite3_bind_text(statement, 1, index.constData(), -1, SQLITE_TRANSIENT);
        int parameter = 2;
        // GB and ENG fill parameters 2 and 3 in that order. SQLITE_TRANSIENT makes SQLite copy the
        // bytes, which is needed because the toUtf8 result is a temporary that dies after the
        // call.
        for (const std::optional<QString> &text : {record.gb, record.eng}) {
            if (text)
                sqlite3_bind_text(statement, parameter, text->toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(statement, parameter);
            ++parameter;
        }
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
    }
    return path;
}

QList<Record> numberedRecords(int count)
{
    QList<Record> records;
    // Indices run from 1 to count, with texts "gbN" and "engN"; numberedRecords(3) gives (1, gb1,
    // eng1), (2, gb2, eng2) and (3, gb3, eng3).
    for (int i = 1; i <= count; ++i)
        records.append({QString::number(i), QStringLiteral("gb%1").arg(i), QStringLiteral("eng%1").arg(i)});
    return records;
}

} // namespace

TEST(TextTable, ReadsEveryIndexUpToTheRecordCountWhateverTheOrderAndIndexType)
{
    const QTemporaryDir dir;
    for (const char *indexType : {"INTEGER", "TEXT"}) {
        QList<Record> records = numberedRecords(150);
        std::swap(records[0], records[149]); // records need not be in index order
        const TextTable table = TextTable::read(makeTable(dir, indexType, records));
        EXPECT_EQ(table.recordCount(), 150) << indexType;
        EXPECT_EQ(table.gbText(1), QStringLiteral("gb1")) << indexType;
        EXPECT_EQ(table.engText(150), QStringLiteral("eng150")) << indexType;
        EXPECT_EQ(table.engText(151), QString()) << "a table of 150 records leaves 151 and above empty";
        // Indices outside 1 to 150, here 0, 151 and 202, read back as empty strings rather than
        // failing.
        EXPECT_EQ(table.engText(202), QString());
        EXPECT_EQ(table.engText(0), QString());
    }
}

TEST(TextTable, NullTextsStayEmptyAndOnlyTheirLanguageIsAffected)
{
    const QTemporaryDir dir;
    QList<Record> records = numberedRecords(142);
    // Only row 142's English text is NULL; its GB text stays "gb142".
    records[141].eng = std::nullopt;
    const InterfaceTexts english(LanguageChoice::English, TextTable::read(makeTable(dir, "INTEGER", records)));
    // For English the table's text is used even when it is empty, and the fallback argument is
    // ignored.
    EXPECT_EQ(english.localized(142, u"錯誤"), QString()) << "error rows get an empty English label";
    EXPECT_EQ(english.localized(141, u"警示"), QStringLiteral("eng141"));

    const InterfaceTexts simplified(LanguageChoice::SimplifiedChinese, english.table());
    EXPECT_EQ(simplified.localized(142, u"錯誤"), QStringLiteral("gb142"));
    const InterfaceTexts traditional(LanguageChoice::TraditionalChinese, english.table());
    // Traditional Chinese returns the fallback text given by the caller.
    EXPECT_EQ(traditional.localized(141, u"警示"), QStringLiteral("警示")) << "whatever the table holds";
    const InterfaceTexts declined(LanguageChoice::Declined, english.table());
    EXPECT_EQ(declined.localized(141, u"警示"), QStringLiteral("eng141")) << "language 0 takes the English texts";
}

TEST(TextTable, UnreadableTablesAreRefusedWithTheirPath)
{
    const QTemporaryDir dir;
    // Returns the TextTableError message, or an empty string when read succeeds, so an empty
    // result means the file was accepted.
    const auto refusal = [](const QString &path) -> QString {
        try {
            TextTable::read(path);
        } catch (const TextTableError &failure) {
            return QString::fromUtf8(failure.what());
        }
        return {};
    };

    const QString missing = dir.filePath(QStringLiteral("VorlinResource.db"));
    EXPECT_TRUE(refusal(missing).contains(missing));
    EXPECT_TRUE(refusal(missing).contains(QStringLiteral("does not exist")));

    QFile garbage(dir.filePath(QStringLiteral("garbage.db")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that SQLite cannot open as a database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_FALSE(refusal(garbage.fileName()).isEmpty()) << "not a database";

    QList<Record> gap = numberedRecords(5);
    // The indices become 1, 2, 7, 4, 5: five records, but index 3 is missing, which read refuses.
    gap[2].index = QStringLiteral("7"); // 3 is missing, 5 records
    EXPECT_TRUE(refusal(makeTable(dir, "INTEGER", gap)).contains(QStringLiteral("no record for text 3")));

    const QString noTable = dir.filePath(QStringLiteral("empty.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(noTable.toUtf8().constData(), &db);
    // The database is valid but has no CODE table, so the message names the missing table.
    sqlite3_exec(db, "CREATE TABLE OTHER (X)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_TRUE(refusal(noTable).contains(QStringLiteral("CODE")));
}

TEST(TextTable, AWindowLoadReportsAnUnreadableTableAndStops)
{
    const QTemporaryDir dir;
    QString reported;
    // The presenter is swapped to capture the report text and restored at the end, so other tests
    // keep the previous one.
    const ErrorReport::Presenter previous =
        ErrorReport::setPresenter([&](const QString &, const QString &text) { reported = text; });
    const QString missing = dir.filePath(QStringLiteral("VorlinResource.db"));
    // A failed load returns an empty result, and the report starts with the context string passed
    // in and names the path.
    EXPECT_FALSE(InterfaceTexts::loadForWindow(LanguageChoice::English, missing, u"frm_cal:Form_Load"));
    EXPECT_TRUE(reported.startsWith(QStringLiteral("frm_cal:Form_Load"))) << reported;
    EXPECT_TRUE(reported.contains(missing)) << reported;

    reported.clear();
    // A successful load returns the texts and reports nothing.
    const auto loaded = InterfaceTexts::loadForWindow(LanguageChoice::English,
                                                      makeTable(dir, "INTEGER", numberedRecords(3)), u"x");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->localized(2, u"二"), QStringLiteral("eng2"));
    EXPECT_TRUE(reported.isEmpty());
    ErrorReport::setPresenter(previous);
}
