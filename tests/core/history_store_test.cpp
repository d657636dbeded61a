/*
 * Tests how the history file is loaded and saved. On load it checks the start stamp, the restored
 * angle mode and ans, and the checks on a stored ans or mode. It also checks that damaged files
 * and files in another code page are kept aside, and that the overflow question is asked. On
 * saving as you go it checks that timed saves follow every change without the quit stamp and that
 * bursts are coalesced. No save may happen before data_load, after the final data_save or to
 * another path, and failures are reported once. HistoryRecordFile writes and reads files directly,
 * RecordedReports captures error reports, and CodePageOverride fixes the code page before a core
 * is made.
 */
#include "CalculatorFixture.h"
#include "common/ErrorReport.h"
#include "history/HistoryRecordFile.h"

#include "ExactDoubles.h"
#include "QtPrinting.h"
#include "RecordedReports.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace HistoryCategory;

namespace {

// A Calculator whose data file lives in the given temporary directory. It does not load that file;
// each test calls data_load when it needs to.
struct StoredCalculator : Calculator
{
    explicit StoredCalculator(const QTemporaryDir &dir)
    {
        core.settings().data_path = dir.filePath(QStringLiteral("VorlinHistory.db"));
    }
};

} // namespace

TEST(HistoryStore, AMissingFileGivesTheStartStampOnly)
{
    const QTemporaryDir dir;
    StoredCalculator calc(dir);
    // Emptied so that the test can show the load filling in D.
    calc.core.settings().degree_mode.clear();
    calc.enter(QStringLiteral("6*7"));
    // Cleared so that the only row after the load is the stamp the load adds.
    calc.core.history().clear();
    calc.core.data_load();
    ASSERT_EQ(calc.rows().size(), 1);
    EXPECT_TRUE(calc.rows().first().startsWith(QStringLiteral("system|系統|start : ")));
    EXPECT_EQ(calc.core.settings().degree_mode, QStringLiteral("D"));
    EXPECT_EQ(calc.number("ans"), 42) << "ans is unchanged";
}

TEST(HistoryStore, SavedRowsModeAndAnsComeBack)
{
    const QTemporaryDir dir;
    {
        StoredCalculator calc(dir);
        calc.core.setLastmode(QStringLiteral("G"));
        calc.enter(QStringLiteral("x=2"));
        calc.enter(QStringLiteral("12.5"));
        calc.enter(QStringLiteral("lock"));
        calc.core.data_save();
    }
    StoredCalculator calc(dir);
    // The mode is cleared so that G can only come back from the file.
    calc.core.setLastmode({});
    calc.core.data_load();
    const QStringList rows = calc.rows();
    // Five rows: the three entered lines, the quit stamp data_save wrote and the new start stamp.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("system|系統|start : ")));
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("system|系統|quit : ")));
    EXPECT_EQ(rows.mid(2), (QStringList{QStringLiteral("system|系統|lock"), QStringLiteral("expression||12.5"),
                                        QStringLiteral("define|定義|x=2")}));
    EXPECT_EQ(calc.core.settings().degree_mode, QStringLiteral("G"));
    EXPECT_EQ(calc.number("ans"), 12.5);
}

TEST(HistoryStore, AnEmptyStoredAnsLeavesAnsAlone)
{
    const QTemporaryDir dir;
    StoredCalculator calc(dir);
    // The arguments are path, rows, angle mode, ans and code page; the ans here is empty.
    HistoryRecordFile::write(calc.core.settings().data_path, {{QString(), QStringLiteral("1+1"), Expression}}, QStringLiteral("R"),
                             QString(), CodePage(QByteArrayView("UTF-8")));
    calc.enter(QStringLiteral("7"));
    calc.core.history().clear();
    calc.core.data_load();
    EXPECT_EQ(calc.number("ans"), 7);
    EXPECT_EQ(calc.core.settings().degree_mode, QStringLiteral("R"));
}

TEST(HistoryStore, ADamagedFileKeepsItsRowsAndIsKeptAside)
{
    const QTemporaryDir dir;
    StoredCalculator calc(dir);
    const QString path = calc.core.settings().data_path;
    HistoryRecordFile::write(path,
                             {{QString(), QStringLiteral("1+1"), Expression}, {QString(), QStringLiteral("2+2"), Expression}},
                             QStringLiteral("D"), QStringLiteral("4"), CodePage(QByteArrayView("UTF-8")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Overwrites two bytes at this offset so that this record no longer reads; only 1+1 is
    // expected back.
    file.seek(HistoryRecordFile::RecordSize + 2); // record 2, cell 0's tag
    file.write("\x63\x00", 2);
    file.close();

    const RecordedReports reports;
    calc.core.data_load();
    // A failed load adds no start stamp, and the rows read before the damage still come back.
    EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("expression||1+1")}) << "no start stamp after a failure";
    ASSERT_EQ(reports.texts.size(), 1);
    EXPECT_TRUE(reports.texts.first().startsWith(QStringLiteral("data_load控制下的錯誤"))) << reports.texts.first();
    // The damaged file is moved to a name with an extra suffix instead of being deleted.
    EXPECT_FALSE(QFile::exists(path));
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("VorlinHistory.db.*")});
    EXPECT_EQ(kept.size(), 1);

    calc.core.data_save();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("VorlinHistory.db.*")}), kept) << "the save leaves it alone";
}

TEST(HistoryStore, ManyStoredRowsRaiseTheOverflowQuestionOnce)
{
    const QTemporaryDir dir;
    QList<HistoryRow> stored;
    // Even i gives an Expression and odd i a System row: 1750 of each.
    for (int i = 0; i < 3500; ++i)
        stored.append({QStringLiteral("系統"), QString::number(i), i % 2 ? System : Expression});
    for (const bool yes : {false, true}) {
        StoredCalculator calc(dir);
        HistoryRecordFile::write(calc.core.settings().data_path, stored, QStringLiteral("D"), QString(),
                                 CodePage(QByteArrayView("UTF-8")));
        calc.core.settings().data_count_max = 5000;
        calc.window.answerYes = yes;
        calc.core.data_load();
        EXPECT_EQ(calc.window.question, QStringLiteral("VLX工程計算器歷程清單，閒置資料過多，是否清除其中的系統訊息?"));
        if (yes) {
            // 1751 is the 1750 odd-numbered System rows plus the load's own start stamp, which is
            // also a System row, leaving 1750 Expressions.
            EXPECT_EQ(calc.core.history().count(), 1750);
            EXPECT_EQ(calc.core.inputText(), QStringLiteral("#已清除列表中1751項系統訊息#"));
        } else {
            // 3500 stored rows plus the start stamp, all kept when the answer is no.
            EXPECT_EQ(calc.core.history().count(), 3501);
        }
    }
    StoredCalculator limited(dir);
    limited.core.settings().data_count_max = 3000;
    limited.core.data_load();
    EXPECT_TRUE(limited.window.question.isEmpty()) << "a limit of 3000 never asks";
    EXPECT_EQ(limited.core.history().count(), 2999);
}

// A history file as another program (or an attacker) could have left it.
void storeFile(const QString &path, const QString &mode, const QString &ans)
{
    // One Expression row, 1+1, with the given angle mode and ans text.
    HistoryRecordFile::write(path, {{QString(), QStringLiteral("1+1"), Expression}}, mode, ans,
                             CodePage(QByteArrayView("UTF-8")));
}

TEST(HistoryStore, StoredAnsIsReadAsANumberOnly)
{
    // Each text is a decimal number, an exponent form or an Infinity; all must load as that double
    // with no report.
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char *ans;
        double expected;
    } numbers[] = {
        {"12.5", 12.5},        {"1E+308", 1e308},       {"-0.5", -0.5},          {".5", 0.5},
        {"2.7E-09", 2.7e-9},   {"Infinity", infinity},  {"-Infinity", -infinity}, {"1.7976931348623157E+308", 1.7976931348623157e308},
    };
    for (const auto &c : numbers) {
        SCOPED_TRACE(c.ans);
        const QTemporaryDir dir;
        StoredCalculator calc(dir);
        storeFile(calc.core.settings().data_path, QStringLiteral("R"), QString::fromLatin1(c.ans));
        const RecordedReports reports;
        calc.core.data_load();
        EXPECT_EQ(calc.number("ans"), c.expected);
        EXPECT_TRUE(reports.texts.isEmpty()) << reports.texts.join(u'\n');
    }
    const QTemporaryDir dir;
    StoredCalculator calc(dir);
    storeFile(calc.core.settings().data_path, QStringLiteral("R"), QStringLiteral("NaN"));
    calc.core.data_load();
    // NaN never compares equal to itself, so it is checked with isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(calc.number("ans")));
}

// Code in the ans field must never run: it could redefine the library for the
// session or hang or crash the calculator at every start.
TEST(HistoryStore, StoredAnsThatIsNoNumberIsIgnoredAndReported)
{
    // None of these texts is a plain decimal number: assignments, a trailing statement, hex, a
    // cut-off exponent, a word and a comma.
    const char *crafted[] = {
        "Math.pow=function(){return 0}",
        "0;Math.pow=function(){return 0}",
        "(Math.pow=function(){return 0})&&1",
        "12.5;x=1",
        "0x10",
        "1e",
        "twelve",
        "1,5",
    };
    for (const char *ans : crafted) {
        SCOPED_TRACE(ans);
        const QTemporaryDir dir;
        StoredCalculator calc(dir);
        storeFile(calc.core.settings().data_path, QStringLiteral("G"), QString::fromLatin1(ans));
        calc.enter(QStringLiteral("7"));
        calc.core.history().clear();
        const RecordedReports reports;
        calc.core.data_load();

        // Math.pow(2,3) giving 8 shows the library function was not replaced; x staying undefined
        // shows no statement ran.
        EXPECT_EQ(calc.number("Math.pow(2,3)"), 8) << "the stored text ran as code";
        EXPECT_EQ(calc.number("typeof x=='undefined' ? 1 : 0"), 1) << "the stored text ran as code";
        EXPECT_EQ(calc.number("ans"), 7) << "ans is left as it was";
        EXPECT_EQ(calc.core.settings().degree_mode, QStringLiteral("G"));
        // The stamp and 1+1: a bad ans alone does not stop the rows from loading.
        ASSERT_EQ(calc.rows().size(), 2) << "the rows still load, with the start stamp";
        EXPECT_EQ(calc.rows().at(1), QStringLiteral("expression||1+1"));
        ASSERT_EQ(reports.texts.size(), 1);
        EXPECT_TRUE(reports.texts.first().startsWith(QStringLiteral("data_load"))) << reports.texts.first();
        EXPECT_TRUE(reports.texts.first().contains(QStringLiteral("ignored"))) << reports.texts.first();
        // Unlike a damaged record, a bad ans leaves the file in place and keeps no copy aside.
        EXPECT_TRUE(QFile::exists(calc.core.settings().data_path)) << "not kept aside for a bad ans alone";
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("VorlinHistory.db.*")}), QStringList());
    }
}

TEST(HistoryStore, StoredAngleModeOtherThanDRGReadsAsDegrees)
{
    const struct
    {
        const char *mode;
        const char *ans;
        const char *expected;
        int reports;
    } cases[] = {
        {"R", "1", "R", 0},
        {"G", "1", "G", 0},
        {"", "1", "D", 0},
        {"X", "1", "D", 1},
        {"r", "1", "D", 1},
        {"DEG", "1", "D", 1},
        {"X", "x=1", "D", 1}, // both wrong: still one report
    };
    // R and G are kept and an empty mode reads as D with no report. Anything else, even r or DEG,
    // reads as D with one report, and a bad mode plus a bad ans still make one report.
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << ' ' << c.ans);
        const QTemporaryDir dir;
        StoredCalculator calc(dir);
        storeFile(calc.core.settings().data_path, QString::fromLatin1(c.mode), QString::fromLatin1(c.ans));
        const RecordedReports reports;
        calc.core.data_load();
        EXPECT_EQ(calc.core.settings().degree_mode, QString::fromLatin1(c.expected));
        EXPECT_EQ(reports.texts.size(), c.reports) << reports.texts.join(u'\n');
        // The start stamp and 1+1 load whatever the mode.
        EXPECT_EQ(calc.rows().size(), 2);
    }
}

TEST(HistoryStore, AnsComesBackAsTheSameDouble)
{
    for (const double value : ExactDoubles) {
        SCOPED_TRACE(value);
        const QTemporaryDir dir;
        {
            StoredCalculator calc(dir);
            // restoreAnswer sets ans straight to the value, so each double goes into the save
            // untouched.
            calc.core.engine().restoreAnswer(value);
            ASSERT_TRUE(calc.core.data_save());
        }
        StoredCalculator calc(dir);
        calc.core.data_load();
        const double ans = calc.number("ans");
        // sameDouble is used rather than EXPECT_EQ, so the comparison is the one ExactDoubles is
        // meant to be checked with.
        EXPECT_TRUE(sameDouble(ans, value)) << "came back as " << ans;
    }
}

TEST(HistoryStore, TheLargestNumberStaysFiniteAsAns)
{
    const QTemporaryDir dir;
    StoredCalculator calc(dir);
    // The largest finite double must stay a number and must not become Infinity, either when
    // entered or when ans is entered again.
    calc.enter(QStringLiteral("1.7976931348623157E308"));
    EXPECT_EQ(calc.number("ans"), std::numeric_limits<double>::max());
    EXPECT_EQ(calc.number("typeof ans=='number' ? 1 : 0"), 1);
    calc.enter(QStringLiteral("ans"));
    EXPECT_EQ(calc.number("ans"), std::numeric_limits<double>::max());
}

TEST(HistoryStore, AnsThatIsNoNumberIsNotSaved)
{
    const QTemporaryDir dir;
    {
        StoredCalculator calc(dir);
        // Makes ans a string that looks like code; data_save must not write it as the stored ans.
        calc.enter(QStringLiteral("ans=\"Math.pow=0\""));
        ASSERT_TRUE(calc.core.data_save());
    }
    StoredCalculator calc(dir);
    const RecordedReports reports;
    calc.core.data_load();
    // No report on the load shows that the save wrote nothing the load would reject.
    EXPECT_TRUE(reports.texts.isEmpty()) << "the calculator never writes what it then calls damage: "
                                         << reports.texts.join(u'\n');
    EXPECT_EQ(calc.number("Math.pow(2,3)"), 8);
}

// Sets VLX_CODEPAGE for one scope; a core takes its code page when it is made.
class CodePageOverride
{
public:
    // Records whether the variable was set as well as its value, because an unset variable and an
    // empty one must be restored differently.
    explicit CodePageOverride(const char *name)
        : had_(qEnvironmentVariableIsSet("VLX_CODEPAGE"))
        , saved_(qgetenv("VLX_CODEPAGE"))
    {
        qputenv("VLX_CODEPAGE", name);
    }
    // Puts back the old value, or unsets the variable if it was unset before.
    ~CodePageOverride()
    {
        if (had_)
            qputenv("VLX_CODEPAGE", saved_);
        else
            qunsetenv("VLX_CODEPAGE");
    }
    // Copying is deleted so that the variable is restored exactly once.
    CodePageOverride(const CodePageOverride &) = delete;
    CodePageOverride &operator=(const CodePageOverride &) = delete;

private:
    const bool had_;
    const QByteArray saved_;
};

// Returns the file's bytes; a file that cannot be opened reads as empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file written in one code page and read once in the other loses nothing: it is
// kept aside whole before any save, and no U+FFFD is ever written.
TEST(HistoryStore, AFileInAnotherCodePageIsKeptAsideNotDestroyed)
{
    const struct
    {
        const char *writtenIn;
        const char *readIn;
    } cases[] = {{"CP950", "UTF-8"}, {"UTF-8", "CP950"}};
    // The labels in the Error and Define rows decode only in the code page they were written in;
    // 1+1 has no label and decodes in both.
    const QList<HistoryRow> stored{
        {QStringLiteral("錯誤"), QStringLiteral("1/0)"), Error},
        {QString(), QStringLiteral("1+1"), Expression},
        {QStringLiteral("定義"), QStringLiteral("x=2"), Define},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.writtenIn << " read as " << c.readIn);
        const QTemporaryDir dir;
        // Made before the calculator, so that the core reads the file in readIn.
        const CodePageOverride codePage(c.readIn);
        StoredCalculator calc(dir);
        HistoryRecordFile::write(calc.core.settings().data_path, stored, QStringLiteral("R"), QStringLiteral("4"),
                                 CodePage(c.writtenIn));
        const QByteArray original = fileBytes(calc.core.settings().data_path);

        const RecordedReports reports;
        calc.core.data_load();
        EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("expression||1+1")}) << "the rows that decode";
        ASSERT_EQ(reports.texts.size(), 1);
        // The report names the code page the file was read in.
        EXPECT_TRUE(reports.texts.first().contains(QLatin1String(c.readIn))) << reports.texts.first();
        EXPECT_EQ(calc.core.settings().degree_mode, QStringLiteral("R"));
        EXPECT_EQ(calc.number("ans"), 4);

        const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("VorlinHistory.db.*")});
        ASSERT_EQ(kept.size(), 1);
        // The kept copy is compared byte for byte with what was written.
        EXPECT_EQ(fileBytes(dir.filePath(kept.first())), original) << "the original is kept whole";

        calc.core.data_save();
        const HistoryFileContents saved = HistoryRecordFile::read(calc.core.settings().data_path, CodePage(c.readIn));
        EXPECT_TRUE(saved.complete) << saved.failure;
        for (const HistoryRow &row : saved.rows)
            EXPECT_FALSE((row.label + row.content + row.category).contains(QChar::ReplacementCharacter));
        EXPECT_EQ(fileBytes(dir.filePath(kept.first())), original);
    }
}

// ---- Saving as you go ----

// Runs the event loop until `done` holds or `milliseconds` have passed.
template<typename Done>
bool processEventsUntil(Done done, int milliseconds = 5000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Long enough for any save that was due to have been written.
void processEventsForAWhile()
{
    // done is never true, so this always runs the full 500 ms.
    processEventsUntil([] { return false; }, 500);
}

QStringList storedRows(const QString &path)
{
    QStringList rows;
    for (const HistoryRow &row : HistoryRecordFile::read(path, CodePage(QByteArrayView("UTF-8"))).rows)
        rows << row.category + u'|' + row.label + u'|' + row.content;
    return rows;
}

// Counts historySaved signals. The core is the connection's context, so the count covers both
// timed saves and explicit ones.
struct SaveCounter
{
    explicit SaveCounter(CalculatorCore &core)
    {
        QObject::connect(&core, &CalculatorCore::historySaved, &core, [this] { ++saves; });
    }
    int saves = 0;
};

// A logout, a SIGTERM or a crash must not lose the session.
TEST(HistoryStore, EveryChangeIsSavedWithoutTheQuitStamp)
{
    const QTemporaryDir dir;
    const CodePageOverride codePage("UTF-8");
    StoredCalculator calc(dir);
    calc.core.data_load();
    calc.core.setLastmode(QStringLiteral("R"));
    calc.enter(QStringLiteral("6*7"));
    const QString path = calc.core.settings().data_path;
    // Waits until the file matches the list.
    ASSERT_TRUE(processEventsUntil([&] { return storedRows(path) == calc.rows(); })) << storedRows(path).join(u'\n');
    // Two rows, the start stamp and 6*7, and no quit stamp, because only data_save adds one.
    EXPECT_EQ(storedRows(path).size(), 2) << "the line and the start stamp; no quit stamp";
    const HistoryFileContents contents = HistoryRecordFile::read(path, CodePage(QByteArrayView("UTF-8")));
    // The timed save also writes the angle mode and ans, not only the rows.
    EXPECT_EQ(contents.mode, QStringLiteral("R"));
    EXPECT_EQ(contents.ans, QStringLiteral("42"));

    calc.core.history().clear();
    EXPECT_TRUE(processEventsUntil([&] { return storedRows(path).isEmpty(); })) << "a clear is saved too";
    calc.enter(QStringLiteral("1+1"));
    calc.enter(QStringLiteral("2+2"));
    ASSERT_TRUE(processEventsUntil([&] { return storedRows(path).size() == 2; }));
    // Lowering the limit makes the next entry trim the list to the single row checked below; the
    // trim must reach the file as well.
    calc.core.settings().data_count_max = 2;
    calc.enter(QStringLiteral("3+3"));
    ASSERT_EQ(calc.rows(), QStringList{QStringLiteral("expression||3+3")});
    EXPECT_TRUE(processEventsUntil([&] { return storedRows(path) == calc.rows(); })) << "and a trim";
}

TEST(HistoryStore, ABurstOfRowsIsSavedOnceNotRowByRow)
{
    const QTemporaryDir dir;
    const CodePageOverride codePage("UTF-8");
    StoredCalculator calc(dir);
    calc.core.settings().data_count_max = 5000;
    calc.core.data_load();
    const SaveCounter counter(calc.core);
    for (int i = 0; i < 1000; ++i)
        calc.core.history().addRow(QString(), QString::number(i), Expression);
    ASSERT_TRUE(processEventsUntil([&] { return counter.saves > 0; }));
    // 1001 is the 1000 rows plus the start stamp, all written in the first save.
    EXPECT_EQ(storedRows(calc.core.settings().data_path).size(), 1001);
    processEventsForAWhile();
    EXPECT_EQ(counter.saves, 1);

    // Rows that keep coming are saved every little while, not once at the end.
    for (int i = 0; i < 50; ++i) {
        calc.core.history().addRow(QString(), QString::number(i), Expression);
        processEventsUntil([] { return false; }, 20);
    }
    processEventsForAWhile();
    EXPECT_GE(counter.saves, 1 + 2);
    EXPECT_LE(counter.saves, 1 + 8);
    // 1001 earlier rows plus these 50.
    EXPECT_EQ(storedRows(calc.core.settings().data_path).size(), 1051);
}

// Before data_load the list is not the file's: saving it would overwrite the
// user's history. After the final data_save the window unloads and clears it.
TEST(HistoryStore, NothingIsSavedBeforeTheLoadNorAfterTheFinalSave)
{
    const QTemporaryDir dir;
    const CodePageOverride codePage("UTF-8");
    StoredCalculator calc(dir);
    const QString path = calc.core.settings().data_path;
    storeFile(path, QStringLiteral("D"), QStringLiteral("1"));
    const QByteArray original = fileBytes(path);
    const SaveCounter counter(calc.core);

    calc.enter(QStringLiteral("6*7"));
    processEventsForAWhile();
    // Before data_load there is nothing to save to, so saveHistoryNow returns false and the file
    // keeps its bytes.
    EXPECT_FALSE(calc.core.saveHistoryNow());
    EXPECT_EQ(fileBytes(path), original);

    // Drops the row entered before the load.
    calc.core.history().clear();
    calc.core.data_load();
    calc.enter(QStringLiteral("2+2"));
    ASSERT_TRUE(calc.core.data_save());
    const QByteArray saved = fileBytes(path);
    // The final data_save puts the quit stamp on top.
    EXPECT_TRUE(storedRows(path).first().startsWith(QStringLiteral("system|系統|quit : ")));
    calc.core.history().clear();
    calc.enter(QStringLiteral("3+3"));
    processEventsForAWhile();
    // After the final save, later changes leave the file as data_save wrote it.
    EXPECT_EQ(fileBytes(path), saved);
    EXPECT_FALSE(calc.core.saveHistoryNow());
    EXPECT_EQ(counter.saves, 1) << "data_save's own";
}

TEST(HistoryStore, SavingAsYouGoFollowsOnlyTheLoadedPath)
{
    const QTemporaryDir dir;
    const CodePageOverride codePage("UTF-8");
    StoredCalculator calc(dir);
    const QString loaded = calc.core.settings().data_path;
    storeFile(loaded, QStringLiteral("D"), QStringLiteral("1"));
    calc.core.data_load();
    const QByteArray original = fileBytes(loaded);

    for (const QString &other : {QString(), dir.filePath(QStringLiteral("Other.db"))}) {
        SCOPED_TRACE(other.toStdString());
        // An empty path and a different file are both not the path that was loaded.
        calc.core.settings().data_path = other;
        calc.enter(QStringLiteral("6*7"));
        processEventsForAWhile();
        EXPECT_EQ(fileBytes(loaded), original);
        EXPECT_FALSE(calc.core.saveHistoryNow());
        // No other file is created; the directory holds only the loaded file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("VorlinHistory.db")});
    }
    // Restoring the loaded path makes saving as you go resume.
    calc.core.settings().data_path = loaded;
    calc.enter(QStringLiteral("7*7"));
    EXPECT_TRUE(processEventsUntil([&] { return storedRows(loaded) == calc.rows(); }));
}

TEST(HistoryStore, DataSaveWritesAPendingSaveAtOnce)
{
    const QTemporaryDir dir;
    const CodePageOverride codePage("UTF-8");
    StoredCalculator calc(dir);
    calc.core.data_load();
    const SaveCounter counter(calc.core);
    // As vlx-calc in batch mode: no event loop runs until the end.
    for (const char *line : {"1+1", "x=2", "x*3"})
        calc.enter(QString::fromLatin1(line));
    ASSERT_TRUE(calc.core.data_save());
    EXPECT_EQ(storedRows(calc.core.settings().data_path), calc.rows());
    // Five rows: the start stamp, the three lines and the quit stamp.
    EXPECT_EQ(calc.rows().size(), 5);
    processEventsForAWhile();
    // One save means the pending timed save did not also run after data_save.
    EXPECT_EQ(counter.saves, 1) << "the pending save was dropped, not written after the quit stamp";
}

TEST(HistoryStore, SaveHistoryNowWritesAtOnceWithoutTheQuitStamp)
{
    const QTemporaryDir dir;
    const CodePageOverride codePage("UTF-8");
    StoredCalculator calc(dir);
    calc.core.data_load();
    calc.enter(QStringLiteral("6*7"));
    ASSERT_TRUE(calc.core.saveHistoryNow());
    EXPECT_EQ(storedRows(calc.core.settings().data_path), calc.rows());
    // The start stamp and 6*7, with no quit stamp.
    EXPECT_EQ(calc.rows().size(), 2);
}

TEST(HistoryStore, AFailedSaveIsReportedOnceAndTriedAgainAtTheNextChange)
{
    const QTemporaryDir dir;
    const CodePageOverride codePage("UTF-8");
    StoredCalculator calc(dir);
    const QString path = calc.core.settings().data_path;
    calc.core.data_load();
    const RecordedReports reports;
    // A directory with the file's name makes every save to that path fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("VorlinHistory.db"))); // in the file's way

    calc.enter(QStringLiteral("1+1"));
    ASSERT_TRUE(processEventsUntil([&] { return !reports.texts.isEmpty(); }));
    for (const char *line : {"2+2", "3+3"}) {
        calc.enter(QString::fromLatin1(line));
        processEventsForAWhile();
    }
    // The later failed saves at 2+2 and 3+3 add no further report.
    ASSERT_EQ(reports.texts.size(), 1) << reports.texts.join(u'\n');
    EXPECT_TRUE(reports.texts.first().startsWith(QStringLiteral("data_save"))) << reports.texts.first();

    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("VorlinHistory.db")));
    calc.enter(QStringLiteral("4+4"));
    // With the directory gone, the next change saves and no new report appears.
    EXPECT_TRUE(processEventsUntil([&] { return storedRows(path) == calc.rows(); }));
    EXPECT_EQ(reports.texts.size(), 1);

    // Once a save has succeeded, the next failure is news again.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("VorlinHistory.db")));
    calc.enter(QStringLiteral("5+5"));
    // The failure after a successful save is reported again, making two reports in all.
    EXPECT_TRUE(processEventsUntil([&] { return reports.texts.size() == 2; }));
}
