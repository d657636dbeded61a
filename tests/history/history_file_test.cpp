/*
 * Tests reading, writing and saving of the fixed-size history record file, and the code page
 * conversions it relies on. Records are assembled byte by byte with RecordBuilder, so reading is
 * checked against exact layouts, including cut, damaged and undecodable ones. Files written by
 * HistoryRecordFile::write are compared against the same builder. Save tests check that a failing,
 * concurrent or killed save leaves the previous file or the last complete save in place; the
 * killed case runs this same test binary as a child process. The code page tests cover encoding,
 * plain and exact decoding, fitting text to a byte budget and choosing a code page from the
 * environment.
 */
#include "common/CodePage.h"
#include "history/HistoryRecordFile.h"

#include "RecordFileTest.h"

#include "QtPrinting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <optional>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>

// Readable rows in failure messages.
static void PrintTo(const HistoryRow &row, std::ostream *out)
{
    *out << '{' << row.label << " | " << row.content << " | " << row.category << '}';
}

namespace {

// Bytes per record on disk; every record is padded to this size. A usual row record spends 40
// bytes on two-byte counts and tags, which leaves 196 bytes for text, the figure the length tests
// below start from.
constexpr qsizetype recordSize = 236;
using RecordBuilder = RecordBuilderOf<recordSize>;


// The fields of a usual row record: reserved text empty, cells 1 to 3 as text, the rest empty.
RecordBuilder rowFields(QByteArrayView label, QByteArrayView content, QByteArrayView category,
                        QByteArrayView mode, QByteArrayView ans)
{
    RecordBuilder builder;
    // Two-byte fields throughout: the reserved count 2, the empty cell 0 2, a tag and a count for
    // each of cells 1 to 3 (12) and one field per empty cell (20). Together with the mode and ans
    // counts, that makes the 40 bytes of counts and tags.
    builder.text({}).emptyCell().textCell(label).textCell(content).textCell(category).emptyCells(10);
    // Every record the builder makes carries a mode and an ans after the cells, but the reader
    // takes them from record 1 only.
    builder.text(mode).text(ans);
    return builder;
}

// The default mode and ans let tests that only care about rows leave them out.
QByteArray rowRecord(QByteArrayView label, QByteArrayView content, QByteArrayView category,
                     QByteArrayView mode = "D", QByteArrayView ans = "0")
{
    return rowFields(label, content, category, mode, ans).record();
}

// Hex with spaces, so that a failed comparison shows which byte differs.
std::string hex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toStdString();
}

// Builds over-long labels and contents from a single Han character.
QString repeated(QStringView text, int times)
{
    return text.toString().repeated(times);
}

// "系統" in the code pages the tests use.
struct Encoding
{
    const char *codePage;
    QByteArray system;
};
// Tests that loop over these run once per code page, each with the bytes it expects for the same
// two characters.
const Encoding encodings[] = {
    {"CP950", QByteArray::fromHex("a874b2ce")},
    {"UTF-8", QByteArray::fromHex("e7b3bbe7b5b1")},
};

// The temporary folder, path(), store(), stored() and utf8 come from RecordFileTest; this fixture
// only fixes the file name.
class HistoryFile : public RecordFileTest
{
protected:
    HistoryFile()
        : RecordFileTest("VorlinHistory.db")
    {
    }
    // Reads in UTF-8; tests that depend on another code page call read directly.
    HistoryFileContents load() const { return HistoryRecordFile::read(path(), utf8); }
};

// ---- Reading ----

TEST_F(HistoryFile, KnownFileLoadsRowsModeAndAnsInEitherCodePage)
{
    for (const Encoding &encoding : encodings) {
        SCOPED_TRACE(encoding.codePage);
        // Record 1 supplies the mode and ans that the file reports. Its label holds this code
        // page's bytes, so only the matching CodePage yields the expected text.
        const QByteArray first = rowRecord(encoding.system, "start : 2024/05/01 08:30:00", "system", "R", "12.5");
        // Mode and ans of later records are never used, nor the reserved text, nor padding;
        // an empty cell reads as empty text.
        const QByteArray second = RecordBuilder()
                                      .text("xyz")
                                      .emptyCell()
                                      .emptyCell()
                                      .textCell("2*x+sin(30)")
                                      .textCell("note")
                                      .emptyCells(10)
                                      .text("G")
                                      .text("99")
                                      .record();
        // Padding with 'Z' instead of zeros shows that the reader ignores whatever follows a
        // record's fields up to the record size.
        const QByteArray third = rowFields("= 4.5", "2x+sin(30)", "expression", "D", "1").record('Z');
        store(first + second + third);

        const HistoryFileContents contents = HistoryRecordFile::read(path(), CodePage(encoding.codePage));

        const QList<HistoryRow> expected{
            {QStringLiteral("系統"), QStringLiteral("start : 2024/05/01 08:30:00"), HistoryCategory::System},
            {QString(), QStringLiteral("2*x+sin(30)"), HistoryCategory::Note},
            {QStringLiteral("= 4.5"), QStringLiteral("2x+sin(30)"), HistoryCategory::Expression},
        };
        EXPECT_EQ(contents.rows, expected);
        EXPECT_EQ(contents.mode, QStringLiteral("R"));
        EXPECT_EQ(contents.ans, QStringLiteral("12.5"));
        // A clean read leaves complete true together with an empty failure.
        EXPECT_TRUE(contents.complete);
        EXPECT_EQ(contents.failure, QString());
    }
}

// An empty category ends the data, whether the cell is missing or holds text of no bytes. The
// whole record after it is not read, and the file still counts as complete.
TEST_F(HistoryFile, DataEndsAtTheFirstRecordWithoutCategory)
{
    const struct
    {
        const char *name;
        QByteArray end;
    } cases[] = {
        {"category cell empty",
         RecordBuilder()
             .text({})
             .emptyCell()
             .textCell("a")
             .textCell("b")
             .emptyCell()
             .emptyCells(10)
             .text("D")
             .text("")
             .record()},
        {"category of no bytes", rowRecord("a", "b", "")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One valid record, then the end marker, then a record that must be ignored.
        store(rowRecord("1", "1+1", "expression") + c.end + rowRecord("2", "2+2", "expression"));
        const HistoryFileContents contents = load();
        EXPECT_EQ(contents.rows, (QList<HistoryRow>{{"1", "1+1", HistoryCategory::Expression}}));
        EXPECT_TRUE(contents.complete);
    }
}

// To the reader, an absent file and a zero-length file are the same: no rows, no mode or ans, and
// no failure.
TEST_F(HistoryFile, MissingOrEmptyFileIsAnEmptyHistory)
{
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "empty file" : "no file");
        // Storing no bytes creates the file at zero length.
        if (exists)
            store({});
        const HistoryFileContents contents = load();
        EXPECT_TRUE(contents.rows.isEmpty());
        EXPECT_EQ(contents.mode, QString());
        EXPECT_EQ(contents.ans, QString());
        EXPECT_TRUE(contents.complete);
        EXPECT_EQ(contents.failure, QString());
    }
}

TEST_F(HistoryFile, DamagedFileLoadsTheRowsBeforeTheDamage)
{
    // Record 1 sets mode G, which the check at the end of the loop expects whenever record 1
    // loads.
    const QByteArray one = rowRecord("1", "1+1", "expression", "G", "2");
    const RecordBuilder twoFields = rowFields("2", "2+2", "note", "G", "4");
    const QByteArray two = twoFields.record();
    const QList<HistoryRow> valid{{"1", "1+1", HistoryCategory::Expression}, {"2", "2+2", HistoryCategory::Note}};

    // Offsets inside record 2 follow the builder's order. Reserved 2, cell 0 2, cell 1 tag and
    // count 4 and label 1 end at byte 9. Cell 2 adds 4 plus 3 of content and cell 3 adds 4, so the
    // category starts at byte 20 and a cut at 22 lands inside it. A cut inside the padding after
    // all the fields is no damage.
    const struct
    {
        const char *name;
        QByteArray bytes;
        int rows; // how many of `valid` load
        bool complete;
        const char *mentions; // in the failure
    } cases[] = {
        {"file cut inside the category text of record 2", one + two.left(22), 1, false, "Record 2"},
        {"file cut between the cells of record 2", one + two.left(9), 1, false, "Record 2"},
        {"file cut after the fields of record 2, in its padding", one + twoFields.fields(), 2, true, ""},
        {"zeros after the last whole record", one + two + QByteArray(10, '\0'), 2, true, ""},
        {"unknown tag in record 3",
         one + two
             + RecordBuilder().text({}).emptyCell().textCell("3").textCell("3").textCell("note").emptyCell().number(17)
                   .record(),
         2, false, "Record 3"},
        {"unknown tag in cell 1 of record 1", RecordBuilder().text({}).emptyCell().number(3).record() + two, 0, false,
         "Record 1"},
        {"text count beyond the record",
         one + RecordBuilder().text({}).emptyCell().textCell("2").number(8).number(500).raw("2+2").record(), 1, false,
         "Record 2"},
        {"reserved text beyond the record", one + RecordBuilder().number(240).record(), 1, false, "Record 2"},
        {"ans beyond the record in record 1",
         RecordBuilder().raw(rowFields("1", "1", "note", "D", {}).fields().chopped(2)).number(200).record(),
         0, false, "Record 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.bytes);
        const HistoryFileContents contents = load();
        // Only the rows before the damaged record load; nothing after a damaged record is read,
        // even where it is whole.
        EXPECT_EQ(contents.rows, valid.first(c.rows));
        EXPECT_EQ(contents.complete, c.complete);
        // Contains with an empty mentions always holds, so for the complete cases the next line is
        // what checks that the failure is empty.
        EXPECT_TRUE(contents.failure.contains(QLatin1String(c.mentions))) << contents.failure;
        EXPECT_EQ(contents.failure.isEmpty(), c.complete) << contents.failure;
        // Mode and ans come from record 1 only when it could be read.
        EXPECT_EQ(contents.mode, c.rows > 0 ? QStringLiteral("G") : QString());
    }
}

TEST_F(HistoryFile, UnreadablePathIsReportedNotLoaded)
{
    // A directory at the file's path cannot be read as a file. Reading reports it with the path,
    // rather than throwing or treating it as an empty history.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("VorlinHistory.db")));
    const HistoryFileContents contents = load();
    EXPECT_FALSE(contents.complete);
    EXPECT_TRUE(contents.rows.isEmpty());
    EXPECT_TRUE(contents.failure.contains(path())) << contents.failure;
}

// Whatever the bytes, reading ends; damage never reaches back into the records before it.
TEST_F(HistoryFile, RandomAndMutatedBytesLoadTheUndamagedPrefix)
{
    // A fixed seed lets a failing round be rerun with the same bytes.
    std::mt19937 random(20240501);
    // Returns a value from 0 to bound-1; bound must be positive.
    const auto below = [&](int bound) { return int(random() % unsigned(bound)); };

    for (int round = 0; round < 300; ++round) {
        // Noise runs from 0 bytes up to one byte short of five records.
        QByteArray noise(below(5 * recordSize), '\0');
        for (char &byte : noise)
            byte = char(below(256));
        // Small counts and tags now and then, so that reading gets past the first field.
        for (int i = 0; i + 1 < noise.size(); i += 2) {
            // Counts and tags are little-endian two-byte values, as the written layout shows with
            // "08 00". Setting a high byte to 0 or 1 in about one pair in three keeps such a value
            // below 512.
            if (below(3) == 0)
                noise[i + 1] = char(below(2));
        }
        store(noise);
        const HistoryFileContents contents = load();
        EXPECT_EQ(contents.complete, contents.failure.isEmpty()) << "round " << round;
        // Each row needs its own record, so 237 bytes, for example, can give at most two rows.
        EXPECT_LE(contents.rows.size(), (noise.size() + recordSize - 1) / recordSize) << "round " << round;
    }

    // Second half: four valid records, with damage confined to one chosen record and everything
    // after it.
    QList<HistoryRow> original;
    QByteArray valid;
    for (int i = 0; i < 4; ++i) {
        original.append(
            {QStringLiteral("系統%1").arg(i), QStringLiteral("%1+%1").arg(i), HistoryCategory::Expression});
        valid += rowRecord(original.constLast().label.toUtf8(), original.constLast().content.toUtf8(), "expression");
    }
    for (int round = 0; round < 300; ++round) {
        // When record 0 is chosen, the damage starts at the first byte, so no row has to load.
        const int damagedRecord = below(4);
        const qsizetype damageStart = damagedRecord * recordSize;
        // Keeps all bytes before damageStart, plus a random part of the rest, which may be none of
        // it or all of it.
        QByteArray bytes = valid.left(damageStart + below(int(valid.size() - damageStart) + 1));
        // Overwrites one to four bytes, all at or after damageStart, or none when the cut left
        // nothing past it.
        for (int flips = below(4); flips >= 0 && bytes.size() > damageStart; --flips)
            bytes[damageStart + below(int(bytes.size() - damageStart))] = char(below(256));
        store(bytes);
        const HistoryFileContents contents = load();
        // The records before the damaged one are untouched, so they must load whatever the damage
        // does after them.
        ASSERT_GE(contents.rows.size(), damagedRecord) << "round " << round;
        EXPECT_EQ(contents.rows.first(damagedRecord), original.first(damagedRecord)) << "round " << round;
        EXPECT_EQ(contents.complete, contents.failure.isEmpty()) << "round " << round;
    }
}

// ---- Text that does not decode ----

// A file read in another code page than it was written in: its foreign bytes are
// damage. The rows that decode load, the others are left out, never turned into
// U+FFFD that a save would then write over the original.
TEST_F(HistoryFile, TextThatDoesNotDecodeIsDamageNotReplaced)
{
    const struct
    {
        const char *name;
        const char *codePage; // the code page in force
        QByteArray foreign;   // Chinese text written in the other one
    } cases[] = {
        {"CP950 read as UTF-8", "UTF-8", QByteArray::fromHex("a874b2ce")},    // 系統
        {"UTF-8 read as CP950", "CP950", QByteArray::fromHex("e5ae9ae7bea9")}, // 定義
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CodePage codePage(c.codePage);
        // Checks the fixture itself: if these bytes did decode in this code page, those rows would
        // load and the expectations below would not hold.
        ASSERT_FALSE(codePage.decodeExactly(c.foreign).has_value()) << "the fixture must not decode";
        // The foreign bytes go into the label of record 2, the content of record 4 and the
        // category of record 5; records 1 and 3 are plain ASCII.
        store(rowRecord("1", "1+1", "expression", "R", "2") + rowRecord(c.foreign, "x=2", "define")
              + rowRecord("3", "3+3", "expression") + rowRecord("4", "y=" + c.foreign, "note")
              + rowRecord("5", "5+5", c.foreign + "x"));

        const HistoryFileContents contents = HistoryRecordFile::read(path(), codePage);

        const QList<HistoryRow> decodable{{"1", "1+1", HistoryCategory::Expression},
                                          {"3", "3+3", HistoryCategory::Expression}};
        EXPECT_EQ(contents.rows, decodable);
        EXPECT_FALSE(contents.complete);
        // The failure names the first record that did not decode, the code page in force and how
        // many rows were left out, three here.
        EXPECT_TRUE(contents.failure.contains(QStringLiteral("Record 2"))) << contents.failure;
        EXPECT_TRUE(contents.failure.contains(QLatin1String(c.codePage))) << contents.failure;
        EXPECT_TRUE(contents.failure.contains(QStringLiteral("3 rows"))) << contents.failure;
        // Undecodable rows do not stop reading, so the mode and ans of record 1 still load.
        EXPECT_EQ(contents.mode, QStringLiteral("R"));
        EXPECT_EQ(contents.ans, QStringLiteral("2"));
    }
}

TEST_F(HistoryFile, TextThatDoesNotDecodeBeforeOtherDamageIsReportedWithIt)
{
    // Record 2 does not decode and record 4 has an unknown tag in cell 1. Rows 1 and 3 load, and
    // the failure names both problems, not only the last one.
    store(rowRecord("1", "1+1", "expression") + rowRecord(QByteArray::fromHex("a874b2ce"), "x=2", "define")
          + rowRecord("3", "3+3", "expression") + RecordBuilder().text({}).emptyCell().number(3).record());
    const HistoryFileContents contents = load();
    EXPECT_EQ(contents.rows.size(), 2);
    EXPECT_FALSE(contents.complete);
    EXPECT_TRUE(contents.failure.contains(QStringLiteral("Record 4"))) << contents.failure;
    EXPECT_TRUE(contents.failure.contains(QStringLiteral("Record 2"))) << contents.failure;
}

// ---- Writing ----

TEST_F(HistoryFile, WrittenRecordHasTheFileLayout)
{
    HistoryRecordFile::write(path(), {{QStringLiteral("系統"), QStringLiteral("1+1"), HistoryCategory::Expression}},
                             QStringLiteral("D"), QStringLiteral("2"), utf8);
    const QByteArray bytes = stored();

    // The writer's bytes must match the builder's, so one layout is checked from both sides. The
    // 21 text bytes are 6 for the label, 3 for 1+1, 10 for expression and 1 each for mode and ans.
    const QByteArray expected = rowRecord(QByteArray::fromHex("e7b3bbe7b5b1"), "1+1", "expression", "D", "2");
    EXPECT_EQ(hex(bytes), hex(expected));
    ASSERT_EQ(bytes.size(), recordSize);
    EXPECT_EQ(hex(bytes.first(8)), "00 00 00 00 08 00 06 00") << "reserved count, cell 0, cell 1 tag and count";
    // 40 bytes of counts and tags and 21 of text; the rest is zero padding.
    EXPECT_EQ(bytes.sliced(61), QByteArray(recordSize - 61, '\0'));
}

// An empty label, an empty content and the categories used here must survive a write and a read in
// both code pages.
TEST_F(HistoryFile, WriteThenReadGivesBackRowsModeAndAns)
{
    const QList<HistoryRow> rows{
        {QStringLiteral("系統"), QStringLiteral("quit : 2024/05/01 17:00:00"), HistoryCategory::System},
        {QString(), QStringLiteral("x=3"), HistoryCategory::Define},
        {QStringLiteral("錯誤"), QStringLiteral("1/0)"), HistoryCategory::Error},
        {QStringLiteral("= 7"), QString(), HistoryCategory::Expression},
    };
    for (const Encoding &encoding : encodings) {
        SCOPED_TRACE(encoding.codePage);
        const CodePage codePage(encoding.codePage);
        HistoryRecordFile::write(path(), rows, QStringLiteral("G"), QStringLiteral("-1.25e-7"), codePage);
        // Each row takes exactly one record, and mode and ans add no record of their own.
        EXPECT_EQ(stored().size(), rows.size() * recordSize);
        // The file starts with the label's bytes in the chosen code page, which shows that the
        // code page is applied on write.
        EXPECT_TRUE(stored().startsWith(RecordBuilder().text({}).emptyCell().textCell(encoding.system).fields()));

        const HistoryFileContents contents = HistoryRecordFile::read(path(), codePage);
        EXPECT_EQ(contents.rows, rows);
        EXPECT_EQ(contents.mode, QStringLiteral("G"));
        EXPECT_EQ(contents.ans, QStringLiteral("-1.25e-7"));
        EXPECT_TRUE(contents.complete);
    }
}

// Mode and ans round-trip even with no rows, and the read still yields no row.
TEST_F(HistoryFile, EmptyListKeepsModeAndAns)
{
    HistoryRecordFile::write(path(), {}, QStringLiteral("R"), QStringLiteral("12.5"), utf8);
    const HistoryFileContents contents = load();
    EXPECT_TRUE(contents.rows.isEmpty());
    EXPECT_EQ(contents.mode, QStringLiteral("R"));
    EXPECT_EQ(contents.ans, QStringLiteral("12.5"));
    EXPECT_TRUE(contents.complete);
}

// 196 bytes of text per record: content gives way first, then label, at a
// character boundary; the rows after an over-long one are saved whole.
TEST_F(HistoryFile, OverlongRowIsCutAtACharacterBoundary)
{
    const struct
    {
        const char *codePage;
        int bytesPerHan; // of 系, 標 and 籤
    } cases[] = {{"UTF-8", 3}, {"CP950", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        const CodePage codePage(c.codePage);
        const QString han = QStringLiteral("系");
        // Row 1 has a short label and too long a content. In row 2 the label is too long, so its
        // content is dropped entirely before the label is cut. Row 3 fits.
        const QList<HistoryRow> rows{
            {QStringLiteral("標籤"), QStringLiteral("abc").append(repeated(han, 200)), HistoryCategory::Expression},
            {QStringLiteral("abc").append(repeated(han, 150)), QStringLiteral("1+1"), HistoryCategory::Note},
            {QStringLiteral("ok"), QStringLiteral("2+2"), HistoryCategory::Expression},
        };
        HistoryRecordFile::write(path(), rows, QStringLiteral("D"), QStringLiteral("2"), codePage);
        // Cutting never spills over into an extra record: three rows give three records.
        ASSERT_EQ(stored().size(), 3 * recordSize);

        // Room for label and content: 196 less category, mode and ans. The limits
        // chosen fall inside a character in both code pages.
        const int contentRoom = 196 - 10 - 1 - 1 - 2 * c.bytesPerHan;
        // With row 2's content dropped, the label gets 190 bytes: 'abc' plus 62 characters (189
        // bytes) in UTF-8, or 93 characters (189 bytes) in CP950.
        const int labelRoom = 196 - 4 - 1 - 1;
        const QList<HistoryRow> expected{
            {QStringLiteral("標籤"), QStringLiteral("abc").append(repeated(han, (contentRoom - 3) / c.bytesPerHan)),
             HistoryCategory::Expression},
            {QStringLiteral("abc").append(repeated(han, (labelRoom - 3) / c.bytesPerHan)), QString(),
             HistoryCategory::Note},
            rows.at(2),
        };
        const HistoryFileContents contents = HistoryRecordFile::read(path(), codePage);
        EXPECT_EQ(contents.rows, expected);
        EXPECT_EQ(contents.ans, QStringLiteral("2"));
        EXPECT_TRUE(contents.complete);
    }
}

TEST_F(HistoryFile, AnsGivesWayOnlyWhereNoRecordCouldHoldIt)
{
    const QString longAns = QString(250, u'1');
    HistoryRecordFile::write(path(),
                             {{QStringLiteral("x"), QStringLiteral("1"), HistoryCategory::Expression},
                              {QStringLiteral("y"), QStringLiteral("2"), HistoryCategory::Note}},
                             QStringLiteral("D"), longAns, utf8);
    // The ans is cut to 196-10-1 = 185 one-byte characters. Record 1 then holds expression (10), D
    // (1) and the ans (185), which leaves no room for label x and content 1, so both read back
    // empty; record 2 keeps its row whole.
    const HistoryFileContents contents = load();
    // The longest category ("expression") and the mode keep their room.
    EXPECT_EQ(contents.ans, longAns.left(196 - 10 - 1));
    EXPECT_EQ(contents.mode, QStringLiteral("D"));
    const QList<HistoryRow> expected{{"", "", HistoryCategory::Expression}, {"y", "2", HistoryCategory::Note}};
    EXPECT_EQ(contents.rows, expected);
}

TEST_F(HistoryFile, SaveToAPathThatCannotBeWrittenThrows)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("VorlinHistory.db")));
    // The first target is a directory; the second lies in a folder that does not exist. In both
    // cases write must throw HistoryFileError with the path in its message.
    const QString paths[] = {path(), folder.filePath(QStringLiteral("missing/VorlinHistory.db"))};
    for (const QString &target : paths) {
        SCOPED_TRACE(target.toStdString());
        try {
            HistoryRecordFile::write(target, {{"1", "1+1", HistoryCategory::Expression}}, "D", "2", utf8);
            ADD_FAILURE() << "no exception";
        } catch (const HistoryFileError &error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(target)) << error.what();
        }
    }
    // The failed save leaves the directory in place rather than replacing it.
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// Lowers the largest file this process may write, and ignores the signal that
// comes with exceeding it, until the end of the scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Only the soft limit is lowered and the hard limit is kept, so the destructor is allowed
        // to raise the limit back.
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
        // With SIGXFSZ ignored, a write past the limit fails with an error the code can report,
        // instead of the signal ending the test process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    // The handler in force before the constructor, restored together with the limit.
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(HistoryFile, SaveThatFailsPartWayKeepsThePreviousFile)
{
    HistoryRecordFile::write(path(), {{"old", "1+1", HistoryCategory::Expression}}, "D", "2", utf8);
    const QByteArray before = stored();
    // Three records come to 708 bytes, so this save cannot finish under the limit set below.
    const QList<HistoryRow> newRows(3, {"new", "2+2", HistoryCategory::Expression});
    {
        const FileSizeLimit limit(recordSize + 64); // the disk "fills" inside the second record
        EXPECT_THROW(HistoryRecordFile::write(path(), newRows, "R", "4", utf8), HistoryFileError);
    }
    // The earlier one-record file is still there byte for byte, and the failed save has removed
    // its temporary file.
    EXPECT_EQ(hex(stored()), hex(before));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("VorlinHistory.db")})
        << "no temporary file left behind";
}

TEST_F(HistoryFile, ASaveTakesOverTheTemporaryFileAKilledSaveLeft)
{
    HistoryRecordFile::write(path(), {{"old", "1+1", HistoryCategory::Expression}}, "D", "2", utf8);
    const QString temporary = HistoryRecordFile::temporaryPath(path());
    // The check only requires the temporary name to start with the file's own path.
    EXPECT_TRUE(temporary.startsWith(path())) << "beside the file, so that the rename stays on one disk";
    {
        QFile killed(temporary);
        ASSERT_TRUE(killed.open(QIODevice::WriteOnly));
        killed.write(QByteArray(3 * recordSize + 17, 'x')); // longer than what the next save writes
    }
    const QList<HistoryRow> rows{{"new", "2+2", HistoryCategory::Expression}};
    HistoryRecordFile::write(path(), rows, "R", "4", utf8);
    EXPECT_EQ(load().rows, rows);
    // Exactly one record: the stale tail of the longer temporary file does not carry over into the
    // new file.
    EXPECT_EQ(stored().size(), recordSize);
    // Hidden files are listed too, so no leftover can escape the check by being hidden.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VorlinHistory.db")});
}

TEST_F(HistoryFile, ASaveWhileAnotherIsUnderWayFailsAndLeavesBothAlone)
{
    HistoryRecordFile::write(path(), {{"old", "1+1", HistoryCategory::Expression}}, "D", "2", utf8);
    const QByteArray before = stored();
    QFile other(HistoryRecordFile::temporaryPath(path()));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("half written");
    other.flush();
    // An exclusive, non-blocking flock on the temporary file stands in for a save under way
    // elsewhere. The test expects write to throw, rather than wait or take the file over.
    ASSERT_EQ(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);

    EXPECT_THROW(HistoryRecordFile::write(path(), {{"new", "2+2", HistoryCategory::Expression}}, "R", "4", utf8),
                 HistoryFileError);
    EXPECT_EQ(hex(stored()), hex(before));
    QFile otherAgain(HistoryRecordFile::temporaryPath(path()));
    ASSERT_TRUE(otherAgain.open(QIODevice::ReadOnly)) << "the other save's file is not removed";
    EXPECT_EQ(otherAgain.readAll(), QByteArray("half written"));
}

TEST_F(HistoryFile, SaveThroughASymbolicLinkReplacesItsTarget)
{
    const QString target = folder.filePath(QStringLiteral("elsewhere.db"));
    HistoryRecordFile::write(target, {{"old", "1+1", HistoryCategory::Expression}}, "D", "2", utf8);
    ASSERT_TRUE(QFile::link(target, path()));
    const QList<HistoryRow> rows{{"new", "2+2", HistoryCategory::Expression}};
    HistoryRecordFile::write(path(), rows, "D", "2", utf8);
    // The link stays a link, and the new rows end up in the file it points to.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(HistoryRecordFile::read(target, utf8).rows, rows);
}

// The child of KillNineLeavesTheLastCompleteSave: saves ever longer lists, each
// row and ans telling which save wrote them, until it is killed.
TEST(HistoryFileChild, SavesUntilKilled)
{
    // The parent passes the file path through this variable. In an ordinary test run the variable
    // is unset, and the test skips.
    const QString path = qEnvironmentVariable("VLX_TEST_SAVE_UNTIL_KILLED");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the child of HistoryFile.KillNineLeavesTheLastCompleteSave only";
    const CodePage utf8("UTF-8");
    QList<HistoryRow> rows;
    for (int save = 0;; ++save) {
        // Prepending keeps the newest row first, so save n writes rows n down to 0 and ans n.
        rows.prepend({QString::number(save), QStringLiteral("%1+1").arg(save), HistoryCategory::Expression});
        HistoryRecordFile::write(path, rows, QStringLiteral("D"), QString::number(save), utf8);
    }
}

TEST_F(HistoryFile, KillNineLeavesTheLastCompleteSave)
{
    std::mt19937 random(20240502);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VLX_TEST_SAVE_UNTIL_KILLED"), path());
        child.setProcessEnvironment(environment);
        // Runs this same test binary, filtered to the child test, with the path in its
        // environment.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=HistoryFileChild.SavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        QDeadlineTimer deadline(20000);
        // Waits up to 20 seconds for the first save to appear, so that the kill lands while saves
        // are going on and not before the first one.
        while (!QFileInfo::exists(path()) && !deadline.hasExpired())
            QThread::msleep(1);
        // A further random 20 to 99 milliseconds lets the kill fall at different points within a
        // save from round to round.
        QThread::msleep(20 + random() % 80);
        // On Unix QProcess::kill sends SIGKILL, so the child gets no chance to finish its save or
        // clean up.
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended on its own:\n"
                                                           << child.readAll().toStdString();

        const HistoryFileContents contents = load();
        EXPECT_TRUE(contents.complete) << contents.failure;
        ASSERT_FALSE(contents.rows.isEmpty());
        // The first label tells which save wrote the file. That save wrote rows from newest down
        // to 0, so there must be newest + 1 rows in that order, with ans equal to newest.
        const int newest = contents.rows.first().label.toInt();
        EXPECT_EQ(contents.rows.size(), newest + 1) << "every row of that save";
        EXPECT_EQ(contents.ans, QString::number(newest));
        for (int i = 0; i < contents.rows.size(); ++i)
            ASSERT_EQ(contents.rows.at(i).label, QString::number(newest - i));
    }
    // One more save must clear away any temporary file a killed save left behind, which the
    // listing then checks.
    HistoryRecordFile::write(path(), {{"after", "1+1", HistoryCategory::Expression}}, "D", "2", utf8);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VorlinHistory.db")})
        << "nothing a killed save left";
}

TEST_F(HistoryFile, KeepAsideMovesTheDamagedFileOutOfReach)
{
    store("first damaged");
    const QString aside = HistoryRecordFile::keepAside(path());
    // A kept-aside file goes beside the original under a .damaged- name, and the original path is
    // left free for a new file.
    EXPECT_TRUE(aside.startsWith(path() + QStringLiteral(".damaged-"))) << aside;
    EXPECT_FALSE(QFileInfo::exists(path()));

    store("second damaged");
    const QString secondAside = HistoryRecordFile::keepAside(path());
    EXPECT_NE(secondAside, aside) << "a file kept aside earlier is never replaced";
    const struct
    {
        QString name;
        QByteArray bytes;
    } kept[] = {{aside, "first damaged"}, {secondAside, "second damaged"}};
    for (const auto &file : kept) {
        QFile keptFile(file.name);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly)) << file.name;
        EXPECT_EQ(keptFile.readAll(), file.bytes);
    }
    // With no file at the path, keepAside returns an empty string rather than a name.
    EXPECT_EQ(HistoryRecordFile::keepAside(path()), QString()) << "nothing to keep aside";
}

// ---- Code page ----

TEST(HistoryCodePage, TextSurvivesTheCodePageBothWays)
{
    const struct
    {
        const char *codePage;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", QStringLiteral("系統 1.5"), QByteArray::fromHex("e7b3bbe7b5b1") + " 1.5"},
        {"CP950", QStringLiteral("系統 1.5"), QByteArray::fromHex("a874b2ce") + " 1.5"},
        {"GB2312", QStringLiteral("系统"), QByteArray::fromHex("cfb5cdb3")},
        {"UTF-8", QStringLiteral("a😀"), QByteArray("a") + QByteArray::fromHex("f09f9880")},
        {"CP950", QString(), QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        const CodePage codePage(c.codePage);
        EXPECT_EQ(hex(codePage.encode(c.text)), hex(c.bytes));
        EXPECT_EQ(codePage.decode(c.bytes), c.text);
    }
}

TEST(HistoryCodePage, CharacterOutsideTheCodePageBecomesOneQuestionMark)
{
    // Each character the code page cannot hold, a lone surrogate included, becomes a single ?
    // byte, never one per UTF-16 unit.
    const struct
    {
        const char *codePage;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"CP950", QStringLiteral("a😀b"), "a?b"}, // a surrogate pair is one character
        {"CP950", QStringLiteral("x\u05d0y"), "x?y"},
        {"GB2312", QStringLiteral("系統"), QByteArray::fromHex("cfb5") + "?"},
        {"UTF-8", QStringView(u"a\xd800" u"b").toString(), "a?b"},
        {"UTF-8", QStringView(u"a\xdc00").toString(), "a?"},
        {"UTF-8", QStringView(u"a\xd800").toString(), "a?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(hex(CodePage(c.codePage).encode(c.text)), hex(c.bytes));
    }
}

TEST(HistoryCodePage, InvalidBytesBecomeReplacementCharacters)
{
    // Plain decoding never fails. Each invalid byte or cut-off sequence gives U+FFFD, so the two
    // bytes of the overlong case give two; a CP950 lead byte with no valid trail gives one.
    const QChar bad = QChar::ReplacementCharacter;
    const struct
    {
        const char *codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8", "a\xff" "b", QStringLiteral("a%1b").arg(bad)},
        {"UTF-8", "a\xc0\xaf" "b", QStringLiteral("a%1%1b").arg(bad)}, // overlong "/"
        {"UTF-8", "ok\xe7", QStringLiteral("ok%1").arg(bad)},          // cut off at the end
        {"CP950", "ab\xa8 z", QStringLiteral("ab%1 z").arg(bad)},       // lead byte without its trail byte
        {"CP950", QByteArray("\xa8") + QByteArray::fromHex("74") + "\xa8", QStringLiteral("系%1").arg(bad)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(CodePage(c.codePage).decode(c.bytes), c.text);
    }
}

TEST(HistoryCodePage, ExactDecodingRefusesBytesThatAreNoText)
{
    // decodeExactly returns nullopt instead of substituting. A U+FFFD that really is in the bytes
    // is still accepted, so it is not mistaken for damage.
    const struct
    {
        const char *codePage;
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {"UTF-8", QByteArray::fromHex("e7b3bbe7b5b1"), QStringLiteral("系統")},
        {"UTF-8", "plain 1+1", QStringLiteral("plain 1+1")},
        {"UTF-8", QByteArray::fromHex("efbfbd"), QString(QChar::ReplacementCharacter)}, // a real U+FFFD is text
        {"UTF-8", "a\xff" "b", std::nullopt},
        {"UTF-8", "ok\xe7", std::nullopt}, // cut off at the end
        {"UTF-8", QByteArray::fromHex("a874b2ce"), std::nullopt},
        {"CP950", QByteArray::fromHex("a874b2ce"), QStringLiteral("系統")},
        {"CP950", "ab\xa8 z", std::nullopt},
        {"CP950", QByteArray::fromHex("e4b8ade69687"), std::nullopt}, // 中文 in UTF-8
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.codePage << ' ' << hex(c.bytes));
        EXPECT_EQ(CodePage(c.codePage).decodeExactly(c.bytes), c.text);
    }
}

TEST(HistoryCodePage, FitToBytesKeepsWholeCharacters)
{
    // Returns the longest prefix of whole characters whose encoding fits in maxBytes; zero or a
    // negative budget gives an empty string. In UTF-8 the prefixes of 'a系統' need 1, 4 and 7 bytes,
    // so a budget of 6 keeps 'a系'.
    const struct
    {
        const char *codePage;
        QString text;
        int maxBytes;
        QString fitted;
    } cases[] = {
        {"UTF-8", QStringLiteral("a系統"), 0, QString()},
        {"UTF-8", QStringLiteral("a系統"), -1, QString()},
        {"UTF-8", QStringLiteral("a系統"), 1, QStringLiteral("a")},
        {"UTF-8", QStringLiteral("a系統"), 3, QStringLiteral("a")},
        {"UTF-8", QStringLiteral("a系統"), 4, QStringLiteral("a系")},
        {"UTF-8", QStringLiteral("a系統"), 6, QStringLiteral("a系")},
        {"UTF-8", QStringLiteral("a系統"), 7, QStringLiteral("a系統")},
        {"UTF-8", QStringLiteral("a系統"), 100, QStringLiteral("a系統")},
        {"CP950", QStringLiteral("a系統"), 2, QStringLiteral("a")},
        {"CP950", QStringLiteral("a系統"), 3, QStringLiteral("a系")},
        {"CP950", QStringLiteral("a系統"), 4, QStringLiteral("a系")},
        {"CP950", QStringLiteral("a系統"), 5, QStringLiteral("a系統")},
        {"UTF-8", QStringLiteral("a😀b"), 4, QStringLiteral("a")}, // never half a surrogate pair
        {"UTF-8", QStringLiteral("a😀b"), 5, QStringLiteral("a😀")},
        {"CP950", QStringLiteral("a😀b"), 2, QStringLiteral("a😀")}, // stored as "?"
        {"UTF-8", QStringLiteral("plain"), 3, QStringLiteral("pla")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.codePage << ' ' << c.text << ' ' << c.maxBytes);
        EXPECT_EQ(CodePage(c.codePage).fitToBytes(c.text, c.maxBytes), c.fitted);
    }
}

TEST(HistoryCodePage, UnknownNamesAreRefused)
{
    EXPECT_FALSE(CodePage::named("NO-SUCH-CHARSET").has_value());
    EXPECT_FALSE(CodePage::named("").has_value()) << "iconv would take the empty name for the locale's set";
    EXPECT_THROW(CodePage("NO-SUCH-CHARSET"), std::invalid_argument);
    ASSERT_TRUE(CodePage::named("cp950").has_value());
    // Lower-case cp950 is accepted and converts like CP950.
    EXPECT_EQ(CodePage::named("cp950")->encode(u"系"), QByteArray::fromHex("a874"));
}

TEST(HistoryCodePage, CopiesConvertOnTheirOwn)
{
    // Each copy must keep converting after the source is destroyed, and assignment must take over
    // the source's code page, here turning UTF-8 into CP950.
    std::optional<CodePage> original = CodePage::named("CP950");
    ASSERT_TRUE(original.has_value());
    const CodePage copy = *original;
    CodePage assigned("UTF-8");
    assigned = copy;
    original.reset();
    EXPECT_EQ(copy.encode(u"系統"), QByteArray::fromHex("a874b2ce"));
    EXPECT_EQ(assigned.decode(QByteArray::fromHex("a874b2ce")), QStringLiteral("系統"));
    EXPECT_EQ(assigned.name(), "CP950");
}

// Sets VLX_CODEPAGE and the character-type locale for one scope.
class CodePageEnvironment
{
public:
    // Records whether VLX_CODEPAGE was set at all, so that an unset variable is restored as unset
    // rather than as empty.
    CodePageEnvironment(const char *override, const char *locale)
        : hadOverride_(qEnvironmentVariableIsSet("VLX_CODEPAGE"))
        , savedOverride_(qgetenv("VLX_CODEPAGE"))
        , savedLocale_(std::setlocale(LC_CTYPE, nullptr))
    {
        if (override)
            qputenv("VLX_CODEPAGE", override);
        else
            qunsetenv("VLX_CODEPAGE");
        // Records whether the locale exists on this system; the test asserts it rather than
        // silently running under another locale.
        localeSet_ = std::setlocale(LC_CTYPE, locale) != nullptr;
    }
    ~CodePageEnvironment()
    {
        if (hadOverride_)
            qputenv("VLX_CODEPAGE", savedOverride_);
        else
            qunsetenv("VLX_CODEPAGE");
        std::setlocale(LC_CTYPE, savedLocale_.c_str());
    }
    CodePageEnvironment(const CodePageEnvironment &) = delete;
    CodePageEnvironment &operator=(const CodePageEnvironment &) = delete;

    bool localeSet() const { return localeSet_; }

private:
    const bool hadOverride_;
    const QByteArray savedOverride_;
    const std::string savedLocale_;
    bool localeSet_ = false;
};

TEST(HistoryCodePage, EnvironmentChoosesTheCodePage)
{
    // A known override is used after trimming. An unknown or empty one falls back to the locale's
    // set, and the C locale gives UTF-8 rather than ASCII.
    const struct
    {
        const char *override;
        const char *locale;
        const char *chosen;
    } cases[] = {
        {"CP950", "C.UTF-8", "CP950"},
        {"CP950", "C", "CP950"},
        {" GB2312 ", "C.UTF-8", "GB2312"},
        {"NO-SUCH-CHARSET", "C.UTF-8", "UTF-8"}, // unknown: the locale's
        {"", "C.UTF-8", "UTF-8"},
        {nullptr, "C.UTF-8", "UTF-8"},
        {nullptr, "C", "UTF-8"}, // plain ASCII would turn Chinese into "?"
        {"NO-SUCH-CHARSET", "C", "UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.override ? c.override : "(unset)") << " in " << c.locale);
        const CodePageEnvironment environment(c.override, c.locale);
        ASSERT_TRUE(environment.localeSet());
        const CodePage chosen = CodePage::fromEnvironment();
        EXPECT_EQ(chosen.name(), c.chosen);
        // Round-tripping a Chinese character shows that the chosen code page can actually hold it.
        EXPECT_EQ(chosen.decode(chosen.encode(u"系")), QStringLiteral("系"));
    }
}

} // namespace
