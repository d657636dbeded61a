/*
 * Exercises SequenceFile's record format for the start-up table: the byte-exact layout, read after
 * write in two code pages, where reading stops, how damage and undecodable text are reported, the
 * per-entry byte limit, and what a failed save leaves in place. Each test uses the RecordFileTest
 * fixture's path(), store() and stored() to put bytes in the table file or read them back.
 * Expected bytes are built with RecordBuilder, laying out one record field by field: a reserved
 * text, a row of cells where cells 1 and 2 hold number and statement, a flag, and the place.
 * record() completes a full record, while fields() stops before the padding.
 */
#include "common/CodePage.h"
#include "history/SequenceFile.h"

#include "RecordFileTest.h"

#include "QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/file.h>

// Readable entries in failure messages.
static void PrintTo(const SequenceEntry &entry, std::ostream *out)
{
    *out << '{' << (entry.active ? "active" : "inactive") << " | " << entry.number << " | " << entry.statement
         << '}';
}

namespace {

// Every record is this long, so n entries take n * 238 bytes, as the code page test checks with
// three.
constexpr qsizetype recordSize = 238;
using RecordBuilder = RecordBuilderOf<recordSize>;


// Left 1440 and top 720.5 twips as little-endian IEEE floats.
constexpr const char *place = "0000b444" "00203444";

// The fields of a usual entry: reserved text empty, cells 1 and 2 as text, the
// rest empty, then the flag (-1: active) and the place.
RecordBuilder entryFields(QByteArrayView number, QByteArrayView statement, bool active = true)
{
    RecordBuilder builder;
    builder.text({}).emptyCell().textCell(number).textCell(statement).emptyCells(11);
    // Every record built here carries the same place, so a table built from entryRecord always
    // loads with left 1440 and top 720.5.
    builder.number(active ? 0xffff : 0).hex(place);
    return builder;
}

QByteArray entryRecord(QByteArrayView number, QByteArrayView statement, bool active = true)
{
    return entryFields(number, statement, active).record();
}

// Spaced hex makes a failed comparison show where the bytes differ, instead of printing raw
// binary.
std::string hex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toStdString();
}

class SequenceFileTest : public RecordFileTest
{
protected:
    // The fixture is bound to this file name; path() is that file inside the fixture's folder, as
    // the folder test's mkdir shows.
    SequenceFileTest()
        : RecordFileTest("VorlinSequence.db")
    {
    }
    SequenceFileContents load() const { return SequenceFile::read(path(), utf8); }
};

// ---- The layout ----

TEST_F(SequenceFileTest, WrittenTableMatchesTheLayoutByteForByte)
{
    const QList<SequenceEntry> entries{
        {true, QStringLiteral("1 #"), QStringLiteral("a=系統")},
        {false, QString(), QStringLiteral("b=2")}, // an empty number is still a text cell
    };
    // Written with the same place entryRecord appends, so both records must match it byte for
    // byte.
    SequenceFile::write(path(), entries, 1440.0f, 720.5f, utf8);

    // The statement's non-ASCII part is given as its bytes in the utf8 code page.
    const QByteArray expected = entryRecord("1 #", "a=" + QByteArray::fromHex("e7b3bbe7b5b1"), true)
        + entryRecord("", "b=2", false);
    EXPECT_EQ(hex(stored()), hex(expected));

    // Writing no entries still leaves a file, but one of zero bytes.
    SequenceFile::write(path(), {}, 1440.0f, 720.5f, utf8);
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(stored().size(), 0) << "an empty table is an empty file";
}

TEST_F(SequenceFileTest, KnownFileLoadsEntriesAndThePlaceOfTheLastOne)
{
    // The reserved text, cells other than 1 and 2, and padding are never used; an
    // empty number cell reads as empty text and any nonzero flag as active.
    const QByteArray first = RecordBuilder()
                                 .text("xyz")
                                 .textCell("c0")
                                 .emptyCell()
                                 .textCell("x=1")
                                 .textCell("c3")
                                 .emptyCells(10)
                                 .number(1)
                                 .hex("000074c1" "00000000") // -15.25, 0
                                 .record('Z');
    const QByteArray second = entryRecord("2", "y=2", false);
    store(first + second);

    const SequenceFileContents contents = load();
    const QList<SequenceEntry> expected{{true, QString(), QStringLiteral("x=1")},
                                        {false, QStringLiteral("2"), QStringLiteral("y=2")}};
    EXPECT_EQ(contents.entries, expected);
    // The place comes from the last record read. The first record's -15.25 and 0 are replaced by
    // the second record's 1440 and 720.5.
    EXPECT_EQ(contents.left, 1440.0f);
    EXPECT_EQ(contents.top, 720.5f);
    EXPECT_TRUE(contents.complete);
    EXPECT_EQ(contents.failure, QString());
}

// Traditional Chinese statements survive in either code page, stored as its bytes.
TEST_F(SequenceFileTest, TableSurvivesASaveInEitherCodePage)
{
    const struct
    {
        const char *codePage;
        QByteArray system; // 系統
    } cases[] = {
        {"CP950", QByteArray::fromHex("a874b2ce")},
        {"UTF-8", QByteArray::fromHex("e7b3bbe7b5b1")},
    };
    const QList<SequenceEntry> entries{
        {true, QStringLiteral("1"), QStringLiteral("系統=sin(30)")},
        {false, QStringLiteral("2 #"), QStringLiteral("x=2")},
        {true, QStringLiteral("第3"), QStringLiteral("y=系統*2")},
    };
    // Each code page writes and reads back the same path. The stored bytes must contain that code
    // page's encoding of the two characters, and the entries must round-trip unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        const CodePage codePage(c.codePage);
        SequenceFile::write(path(), entries, -15.25f, 0.0f, codePage);
        // Three entries make three records; text length only matters once it passes the byte
        // limit.
        EXPECT_EQ(stored().size(), 3 * recordSize);
        EXPECT_TRUE(stored().contains(c.system));

        const SequenceFileContents contents = SequenceFile::read(path(), codePage);
        EXPECT_EQ(contents.entries, entries);
        EXPECT_EQ(contents.left, -15.25f);
        EXPECT_EQ(contents.top, 0.0f);
        EXPECT_TRUE(contents.complete) << contents.failure;
    }
}

// ---- Reading ----

TEST_F(SequenceFileTest, DataEndsAtTheFirstRecordWithoutAStatement)
{
    const QByteArray one = entryRecord("1", "x=1");
    const QByteArray later = entryRecord("3", "z=3");
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"statement cell empty",
         one + RecordBuilder().text({}).emptyCell().textCell("2").emptyCell().emptyCells(11).number(0xffff).record()
             + later},
        {"statement of no bytes", one + entryRecord("2", "") + later},
        {"end of the file", one},
        {"zeros after the last whole record", one + QByteArray(50, '\0')},
        {"file cut after the fields, in the padding", entryFields("1", "x=1").fields()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.bytes);
        const SequenceFileContents contents = load();
        EXPECT_EQ(contents.entries, (QList<SequenceEntry>{{true, "1", "x=1"}}));
        EXPECT_TRUE(contents.complete) << contents.failure;
    }
}

// A missing file and a zero-byte file both give no entries, place 0 and no failure. A folder in
// the file's place is reported with the path in the failure text.
TEST_F(SequenceFileTest, MissingOrEmptyFileIsAnEmptyTableAndAFolderIsReported)
{
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "empty file" : "no file");
        if (exists)
            store({});
        const SequenceFileContents contents = load();
        EXPECT_TRUE(contents.entries.isEmpty());
        EXPECT_EQ(contents.left, 0.0f);
        EXPECT_TRUE(contents.complete);
        EXPECT_EQ(contents.failure, QString());
    }
    // The empty file left by the loop must go before a folder of the same name can be made.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("VorlinSequence.db")));
    const SequenceFileContents contents = load();
    EXPECT_FALSE(contents.complete);
    EXPECT_TRUE(contents.failure.contains(path())) << contents.failure;
}

// The record number in the failure is one past the entries that loaded, and the closing sentence
// changes when none loaded.
TEST_F(SequenceFileTest, DamagedFileLoadsTheEntriesBeforeTheDamage)
{
    const QByteArray two = entryRecord("1", "x=1") + entryRecord("2", "y=2");
    const RecordBuilder third = entryFields("3", "z=3");
    const QList<SequenceEntry> valid{{true, "1", "x=1"}, {true, "2", "y=2"}};

    const struct
    {
        const char *name;
        QByteArray bytes;
        int entries; // how many of `valid` load
        const char *what; // the damage the failure names
    } cases[] = {
        {"cut inside the statement", two + third.fields().left(14), 2, "the file ends 14 bytes into it"},
        {"cut inside the place", two + third.fields().chopped(3), 2, "the file ends 45 bytes into it"},
        {"count past the record",
         two + RecordBuilder().text({}).emptyCell().textCell("3").number(8).number(230).raw("z=3").record(), 2,
         "cell 2 claims 230 bytes of text, but only 225 are left in the record"},
        {"unknown tag in record 1", RecordBuilder().text({}).emptyCell().number(5).record() + two, 0,
         "cell 1 holds a value of unknown type 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.bytes);
        const SequenceFileContents contents = load();
        EXPECT_EQ(contents.entries, valid.first(c.entries));
        EXPECT_FALSE(contents.complete);
        const QString loaded = c.entries == 0 ? QStringLiteral("No entries could be loaded.")
                                              : QStringLiteral("Only the 2 entries before it were loaded.");
        EXPECT_EQ(contents.failure,
                  QStringLiteral("Record %1 of the start-up table file \"%2\" is damaged: %3. %4")
                      .arg(c.entries + 1)
                      .arg(path(), QLatin1String(c.what), loaded));
    }
}

// A file read in another code page than it was written in: the entries whose
// bytes are no text in it are left out, never loaded with U+FFFD that a save
// would then write over the original.
TEST_F(SequenceFileTest, TextThatDoesNotDecodeIsLeftOutAndReported)
{
    const QByteArray cp950System = QByteArray::fromHex("a874b2ce");
    // Records 2 and 3 carry CP950 bytes, in the statement and in the number. Read as UTF-8, both
    // are dropped and counted in one failure that names the code page, while records 1 and 4 still
    // load.
    store(entryRecord("1", "x=1") + entryRecord("2", "y=" + cp950System) + entryRecord(cp950System, "z=3")
          + entryRecord("4", "w=4"));
    const SequenceFileContents contents = load();
    EXPECT_EQ(contents.entries, (QList<SequenceEntry>{{true, "1", "x=1"}, {true, "4", "w=4"}}));
    EXPECT_FALSE(contents.complete);
    EXPECT_TRUE(contents.failure.startsWith(QStringLiteral("Record 2 and 1 more record of the start-up table file")))
        << contents.failure;
    EXPECT_TRUE(contents.failure.contains(QStringLiteral("code page UTF-8"))) << contents.failure;
    EXPECT_TRUE(contents.failure.contains(QStringLiteral("Those 2 entries were left out, and 2 entries were loaded.")))
        << contents.failure;
}

// ---- Writing ----

// 194 bytes for number and statement together, counted in the code page: the
// statement must fit whole, the number gives way at a character boundary.
TEST_F(SequenceFileTest, ByteLimitCountsCodePageBytes)
{
    const QString han = QStringLiteral("系");
    const struct
    {
        const char *name;
        const char *codePage;
        QString statement;
        QString number;
        std::optional<QString> numberRead; // nothing: the statement is refused
        int bytes; // of the statement, as the refusal says
    } cases[] = {
        {"97 characters of 2 bytes fill it", "CP950", han.repeated(97), QStringLiteral("1"), QString(), 194},
        {"the same take 3 bytes each in UTF-8", "UTF-8", han.repeated(97), QStringLiteral("1"), std::nullopt, 291},
        {"one byte over", "CP950", QStringLiteral("a") + han.repeated(97), QString(), std::nullopt, 195},
        {"number cut inside a character", "CP950", han.repeated(95), QStringLiteral("1系統"),
         QStringLiteral("1系"), 190},
        {"number cut inside a character in UTF-8", "UTF-8", han.repeated(64), QStringLiteral("1系統"),
         QStringLiteral("1"), 192},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CodePage codePage(c.codePage);
        const std::optional<QString> refusal = SequenceFile::tooLong(c.statement, codePage);
        // tooLong must refuse exactly the cases where the statement alone passes the limit.
        EXPECT_EQ(refusal.has_value(), !c.numberRead.has_value());

        // A known file goes first, so the refused save can be shown to leave it byte-identical.
        SequenceFile::write(path(), {{false, "old", "x=1"}}, 0, 0, codePage);
        const QByteArray before = stored();
        // The long entry comes after a short valid one, so a refusal drops the whole save, not
        // just the long entry.
        const QList<SequenceEntry> entries{{true, "1", "y=2"}, {true, c.number, c.statement}};
        if (c.numberRead) {
            SequenceFile::write(path(), entries, 0, 0, codePage);
            EXPECT_EQ(SequenceFile::read(path(), codePage).entries.constLast(),
                      (SequenceEntry{true, *c.numberRead, c.statement}));
            continue;
        }
        const QString expected = QStringLiteral("This statement takes %1 bytes in the code page %2; an entry of "
                                                "the start-up table holds at most 194. Shorten it, or split it "
                                                "into two entries.")
                                     .arg(c.bytes)
                                     .arg(QLatin1String(c.codePage));
        EXPECT_EQ(refusal, expected);
        try {
            SequenceFile::write(path(), entries, 0, 0, codePage);
            ADD_FAILURE() << "no exception";
        } catch (const SequenceFileError &error) {
            // write's refusal must carry the same text tooLong returned.
            EXPECT_EQ(QString::fromStdString(error.what()), expected);
        }
        EXPECT_EQ(hex(stored()), hex(before)) << "nothing written";
    }
}

// An empty statement would end the data there on reading, and lose the entries after it.
TEST_F(SequenceFileTest, EntryWithoutAStatementIsLeftOutOfTheSave)
{
    SequenceFile::write(path(), {{true, "1", "x=1"}, {true, "2", ""}, {false, "3", "z=3"}}, 0, 0, utf8);
    EXPECT_EQ(load().entries, (QList<SequenceEntry>{{true, "1", "x=1"}, {false, "3", "z=3"}}));
}

// Three failures must each leave the earlier file untouched: a held lock beside the table, a
// folder in the target's place, and a target whose folder does not exist.
TEST_F(SequenceFileTest, FailedSaveLeavesThePreviousFile)
{
    SequenceFile::write(path(), {{true, "1", "x=1"}}, 1440.0f, 720.5f, utf8);
    const QByteArray before = stored();

    // Another save under way holds the temporary file beside the table.
    QFile other(path() + QStringLiteral(".saving"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The exclusive non-blocking lock on the ".saving" file is what stands for another save in
    // progress.
    ASSERT_EQ(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);
    try {
        SequenceFile::write(path(), {{true, "2", "y=2"}}, 0, 0, utf8);
        ADD_FAILURE() << "no exception";
    } catch (const SequenceFileError &error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  QStringLiteral("The start-up table could not be saved to \"%1\": another program is saving this "
                                 "start-up table file right now. Check that its folder exists, is writable and has "
                                 "free space. Any start-up table saved there before is unchanged.")
                      .arg(path()));
    }
    EXPECT_EQ(hex(stored()), hex(before));
    // Closing releases the lock before the next cases.
    other.close();

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    const QString unwritable[] = {folder.filePath(QStringLiteral("folder")),
                                  folder.filePath(QStringLiteral("missing/VorlinSequence.db"))};
    for (const QString &target : unwritable) {
        SCOPED_TRACE(target.toStdString());
        try {
            SequenceFile::write(target, {{true, "2", "y=2"}}, 0, 0, utf8);
            ADD_FAILURE() << "no exception";
        } catch (const SequenceFileError &error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(target)) << error.what();
        }
    }
    // The failed save neither replaces nor removes the folder standing in the target's place.
    EXPECT_TRUE(QFileInfo(unwritable[0]).isDir());
    EXPECT_EQ(hex(stored()), hex(before));
}

TEST_F(SequenceFileTest, KeepAsideMovesTheDamagedFileOutOfReach)
{
    store("damaged");
    // keepAside moves the file to a name that starts with its path plus ".damaged-" and returns
    // that name; the bytes travel with it unchanged.
    const QString aside = SequenceFile::keepAside(path());
    EXPECT_TRUE(aside.startsWith(path() + QStringLiteral(".damaged-"))) << aside;
    EXPECT_FALSE(QFileInfo::exists(path()));
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("damaged"));
}

} // namespace
