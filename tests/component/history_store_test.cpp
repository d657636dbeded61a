/*
 * Checks how the calculator core stores its history: data_load and data_save run against a file in
 * a temporary directory, and some tests write that file directly with HistoryRecordFile::write.
 * StoredCalculator points core.data_path into that directory, so each test has a file of its own.
 * CapturedReports swaps in its own ErrorReport presenter while it exists, so a failed load becomes
 * a collected text instead of a shown message. The tests cover a missing file, a save-then-load
 * round trip of rows, angle mode and ans, an empty stored ans, a damaged record, and the question
 * asked when too many stored rows are loaded.
 */
#include "CalculatorFixture.h"
#include "ErrorReport.h"
#include "HistoryRecordFile.h"

#include "QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace HistoryCategory;

namespace {

// Only redirects core.data_path. QTemporaryDir deletes its directory when destroyed, so each test
// declares the directory before any calculator that uses it.
struct StoredCalculator : Calculator
{
    explicit StoredCalculator(const QTemporaryDir &dir)
    {
        core.data_path = dir.filePath(QStringLiteral("VorlinHistory.db"));
    }
};

// Collects error reports for the length of a test.
struct CapturedReports
{
    QStringList texts;
    // The member initialiser installs the collecting presenter when the object is built and keeps
    // the previous one for the destructor to restore. Declaring the object late in a test leaves
    // out anything reported before that point.
    ErrorReport::Presenter previous =
        ErrorReport::setPresenter([this](const QString &, const QString &text) { texts << text; });
    ~CapturedReports() { ErrorReport::setPresenter(previous); }
};

} // namespace

TEST(HistoryStore, AMissingFileGivesTheStartStampOnly)
{
    const QTemporaryDir dir;
    StoredCalculator calc(dir);
    // degree_mode is cleared so that the expected D below can only come from data_load, since
    // there is no file to read.
    calc.core.degree_mode.clear();
    calc.enter(QStringLiteral("6*7"));
    // Clearing the rows leaves ans at 42 from 6*7, so the load's effect on the rows and on ans can
    // be told apart.
    calc.core.history().clear();
    calc.core.data_load();
    ASSERT_EQ(calc.rows().size(), 1);
    EXPECT_TRUE(calc.rows().first().startsWith(QStringLiteral("system|系統|start : ")));
    EXPECT_EQ(calc.core.degree_mode, QStringLiteral("D"));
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
        // Three entries are saved. On reload they come back newest first, after a start stamp and
        // a quit stamp, which gives the five rows checked below.
        calc.core.data_save();
    }
    StoredCalculator calc(dir);
    // The mode is cleared before loading, so G can only come from the saved file.
    calc.core.setLastmode({});
    calc.core.data_load();
    const QStringList rows = calc.rows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("system|系統|start : ")));
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("system|系統|quit : ")));
    EXPECT_EQ(rows.mid(2), (QStringList{QStringLiteral("system|系統|lock"), QStringLiteral("expression||12.5"),
                                        QStringLiteral("define|定義|x=2")}));
    EXPECT_EQ(calc.core.degree_mode, QStringLiteral("G"));
    EXPECT_EQ(calc.number("ans"), 12.5);
}

TEST(HistoryStore, AnEmptyStoredAnsLeavesAnsAlone)
{
    const QTemporaryDir dir;
    StoredCalculator calc(dir);
    // The stored ans is an empty QString. The mode R is still read from the file, but ans keeps
    // the 7 entered afterwards.
    HistoryRecordFile::write(calc.core.data_path, {{QString(), QStringLiteral("1+1"), Expression}}, QStringLiteral("R"),
                             QString(), CodePage(QByteArrayView("UTF-8")));
    calc.enter(QStringLiteral("7"));
    calc.core.history().clear();
    calc.core.data_load();
    EXPECT_EQ(calc.number("ans"), 7);
    EXPECT_EQ(calc.core.degree_mode, QStringLiteral("R"));
}

TEST(HistoryStore, ADamagedFileKeepsItsRowsAndIsKeptAside)
{
    const QTemporaryDir dir;
    StoredCalculator calc(dir);
    const QString path = calc.core.data_path;
    HistoryRecordFile::write(path,
                             {{QString(), QStringLiteral("1+1"), Expression}, {QString(), QStringLiteral("2+2"), Expression}},
                             QStringLiteral("D"), QStringLiteral("4"), CodePage(QByteArrayView("UTF-8")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // RecordSize + 2 lands two bytes into the second record. The first record is already read
    // before the bad bytes are met, so its row survives the failed load.
    file.seek(HistoryRecordFile::RecordSize + 2); // record 2, cell 0's tag
    file.write("\x63\x00", 2);
    file.close();

    // Built only now, so that the write above cannot put anything into it.
    const CapturedReports reports;
    calc.core.data_load();
    EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("expression||1+1")}) << "no start stamp after a failure";
    ASSERT_EQ(reports.texts.size(), 1);
    EXPECT_TRUE(reports.texts.first().startsWith(QStringLiteral("data_load控制下的錯誤"))) << reports.texts.first();
    // The damaged file is moved away from the data path to a name with an added suffix. Exactly
    // one VorlinHistory.db.* entry then exists.
    EXPECT_FALSE(QFile::exists(path));
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("VorlinHistory.db.*")});
    EXPECT_EQ(kept.size(), 1);

    // The save writes a new file at data_path. The kept copy must not be touched, so the listing
    // stays the same.
    calc.core.data_save();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("VorlinHistory.db.*")}), kept) << "the save leaves it alone";
}

TEST(HistoryStore, ManyStoredRowsRaiseTheOverflowQuestionOnce)
{
    const QTemporaryDir dir;
    QList<HistoryRow> stored;
    // Odd i gives System and even i gives Expression: 1750 rows of each. The load adds a start
    // stamp, so 3501 rows are loaded, and with the start stamp 1751 of them are system messages.
    for (int i = 0; i < 3500; ++i)
        stored.append({QStringLiteral("系統"), QString::number(i), i % 2 ? System : Expression});
    // The same stored file is loaded twice: once declining the question and once accepting it. The
    // window fixture replies with answerYes.
    for (const bool yes : {false, true}) {
        StoredCalculator calc(dir);
        HistoryRecordFile::write(calc.core.data_path, stored, QStringLiteral("D"), QString(),
                                 CodePage(QByteArrayView("UTF-8")));
        calc.core.settings.data_count_max = 5000;
        calc.window.answerYes = yes;
        calc.core.data_load();
        EXPECT_EQ(calc.window.question, QStringLiteral("VLX工程計算器歷程清單，閒置資料過多，是否清除其中的系統訊息?"));
        if (yes) {
            EXPECT_EQ(calc.core.history().count(), 1750);
            EXPECT_EQ(calc.core.inputText(), QStringLiteral("#已清除列表中1751項系統訊息#"));
        } else {
            EXPECT_EQ(calc.core.history().count(), 3501);
        }
    }
    // With data_count_max at 3000 the load shortens the list to 2999 rows without asking anything.
    StoredCalculator limited(dir);
    limited.core.settings.data_count_max = 3000;
    limited.core.data_load();
    EXPECT_TRUE(limited.window.question.isEmpty()) << "a limit of 3000 never asks";
    EXPECT_EQ(limited.core.history().count(), 2999);
}
