/*
 * Tests the startup table, a record file of entries that each hold an active flag, a label and
 * code, which ist_sequence_load reads and runs in the engine. TableCalculator points ist_path at a
 * file in a temporary folder and writes and reads that file with the UTF-8 code page. Active
 * entries run in order and each leaves a report row, and a failing entry does not stop the ones
 * after it. A missing file runs nothing and a damaged one runs its good part. A history row can
 * also be appended, and the file keeps its stored place values.
 */
#include "CalculatorFixture.h"
#include "common/ErrorReport.h"
#include "history/SequenceFile.h"

#include "QtPrinting.h"
#include "RecordedReports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TableCalculator : Calculator
{
    QTemporaryDir dir;
    // dir is declared before path, so it already exists when path is built from it, and the file
    // goes away with the folder.
    QString path = dir.filePath(QStringLiteral("VorlinISTable.db"));
    CodePage utf8{"UTF-8"};

    TableCalculator() { core.settings().ist_path = path; }
    // left and top are written with the entries as the file's saved place.
    void store(const QList<SequenceEntry> &entries, float left = 0, float top = 0)
    {
        SequenceFile::write(path, entries, left, top, utf8);
    }
    QList<SequenceEntry> stored() const { return SequenceFile::read(path, utf8).entries; }
};

} // namespace

TEST(StartupTable, TheRunDefinesActiveEntriesAndReportsEach)
{
    TableCalculator calc;
    calc.store({
        {true, QStringLiteral("1"), QStringLiteral("var g=9.81; function ke(m,v){return m*v*v/2}")},
        {false, QStringLiteral("2"), QStringLiteral("var hidden=1")},
        {true, QStringLiteral("3"), QStringLiteral("function broken(")},
        {true, QStringLiteral("4"), QStringLiteral("k2=2x")}, // calculator notation, translated first
    });
    // x=3 is defined before the history is cleared, so the engine keeps x and entry 4 translates
    // to k2=2*x, giving 6.
    calc.enter(QStringLiteral("x=3"));
    calc.core.history().clear();
    calc.core.data_load(); // no history file: the start stamp
    calc.core.ist_sequence_load();

    const QStringList rows = calc.rows();
    // Three active entries give five rows: one for each entry that loads, two for the failing one
    // (its warning and its reason), and the start stamp.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], QStringLiteral("system|系統|(已載入)k2=2x")) << "the last entry's report stands highest";
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("system|系統|(原因)"))) << rows[1].toStdString();
    EXPECT_GT(rows[1].size(), QStringLiteral("system|系統|(原因)").size()) << "with the engine's reason";
    EXPECT_EQ(rows[2], QStringLiteral("warning|警告|(未載入)function broken("));
    EXPECT_EQ(rows[3], QStringLiteral("system|系統|(已載入)var g=9.81; function ke(m,v){return m*v*v/2}"));
    EXPECT_TRUE(rows[4].startsWith(QStringLiteral("system|系統|start : "))) << "below the reports";

    // ke(2,g) is 2*g*g/2, which is g squared.
    EXPECT_DOUBLE_EQ(calc.number("ke(2,g)"), 9.81 * 9.81);
    EXPECT_EQ(calc.number("k2"), 6) << "the entry after a failing one ran too";
    EXPECT_EQ(calc.number("typeof hidden == 'undefined' ? 1 : 0"), 1) << "an inactive entry is not run";
}

TEST(StartupTable, AMissingFileRunsNothing)
{
    TableCalculator calc;
    RecordedReports reports;
    calc.core.ist_sequence_load();
    // The empty rows and the empty report list show that a missing file is not treated as an
    // error.
    EXPECT_TRUE(calc.rows().isEmpty());
    EXPECT_TRUE(reports.texts.isEmpty());
    EXPECT_FALSE(QFile::exists(calc.path)) << "reading creates nothing";
}

TEST(StartupTable, ADamagedFileRunsItsGoodPartAndIsReportedOnce)
{
    TableCalculator calc;
    calc.store({{true, QStringLiteral("1"), QStringLiteral("var a1=1")},
                {true, QStringLiteral("2"), QStringLiteral("var a2=2")}},
               1200, 900);
    QFile file(calc.path);
    ASSERT_TRUE(file.resize(SequenceFile::RecordSize + 20)); // cut inside the second record
    RecordedReports reports;
    // The first record is whole, so a1 is defined, and the cut record is dropped.
    calc.core.ist_sequence_load();
    ASSERT_EQ(reports.texts.size(), 1);
    EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("ist_sequence_load"))) << reports.texts[0].toStdString();
    EXPECT_EQ(calc.number("a1"), 1);
    // The damaged file is kept beside a rewritten file that holds the one good entry and keeps
    // left at 1200.
    const QStringList kept = QDir(calc.dir.path()).entryList({QStringLiteral("VorlinISTable.db.damaged-*")});
    EXPECT_EQ(kept.size(), 1) << "the damaged file is kept aside";
    const SequenceFileContents now = SequenceFile::read(calc.path, calc.utf8);
    ASSERT_EQ(now.entries.size(), 1) << "the good part takes its place";
    EXPECT_EQ(now.left, 1200);

    // The second load finds the rewritten file whole, so no new report appears.
    calc.core.ist_sequence_load();
    EXPECT_EQ(reports.texts.size(), 1) << "reported once";
}

TEST(StartupTable, AHistoryRowJoinsTheTableActiveAtTheSavedPlace)
{
    TableCalculator calc;
    calc.store({{false, QStringLiteral("1 #"), QStringLiteral("var a=1")}}, 1500, 2500);
    calc.enter(QStringLiteral("function f(x){return 2x}"), Qt::ControlModifier);
    // The menu command only sends a table request with the row's code to the window; the append
    // below adds that code to the file directly.
    calc.core.runMenuCommand(Commands::Id::AddToStartupTable, 1);
    EXPECT_EQ(calc.window.requests.last(), QStringLiteral("table function f(x){return 2x}"))
        << "the window saves its editor first, then adds";

    calc.core.startupTable().append(QStringLiteral("function f(x){return 2x}"));
    const SequenceFileContents table = SequenceFile::read(calc.path, calc.utf8);
    ASSERT_EQ(table.entries.size(), 2);
    // An appended entry is active with an empty label and comes after the stored one, and the
    // saved place of 1500, 2500 stays.
    EXPECT_EQ(table.entries[1], (SequenceEntry{true, QString(), QStringLiteral("function f(x){return 2x}")}));
    EXPECT_EQ(table.left, 1500);
    EXPECT_EQ(table.top, 2500);

    // Too long for a record: refused, the file as it was.
    const QByteArray before = [&] {
        QFile f(calc.path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_THROW(calc.core.startupTable().append(QString(195, u'x')), SequenceFileError);
    QFile after(calc.path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // 195 characters throw while 194 get no refusal, so 194 is the longest code a record takes.
    EXPECT_FALSE(calc.core.startupTable().refusal(QString(194, u'x')).has_value());
}
