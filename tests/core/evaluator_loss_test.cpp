/*
 * Checks that a script line which ends the evaluator's process costs only that line. Each case
 * starts a fresh calculator on its own temporary history file, enters 6*7, may run a setup
 * program, and then enters the fatal line. The test expects a restart notice, the warned text and
 * an error row at the top of the list, with the earlier expression still listed. It then checks
 * that ans and the library work again. Finally an immediate save must write both 6*7 and the fatal
 * line to the file.
 */
#include "CalculatorFixture.h"
#include "common/CodePage.h"
#include "history/HistoryRecordFile.h"

#include "QtPrinting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace HistoryCategory;

// Lines that end the script engine's process: its native recursion, its string
// growth and its built-ins cannot be bounded from inside it.
TEST(EvaluatorLoss, ALineThatEndsTheEvaluatorIsOneWarningAndTheCalculatorGoesOn)
{
    // Builds an array nested 1E5 levels deep, each level wrapping the previous one. The join, flat
    // and toLocaleString cases run it first so that their line has to walk that whole depth.
    const QString nested = QStringLiteral("var b=[];for(var i=0;i<1E5;i++){b=[b]}");
    const struct
    {
        const char *name;
        QString program; // run first as a program line
        QString line;
        // The cases that run a setup program also enter their line with the Control modifier, as
        // the program was entered.
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"regular expression", {}, QStringLiteral("new RegExp(\"(\".repeat(1E5)+\")\".repeat(1E5)).test(1)"), {}},
        {"nested array as text", {},
         QStringLiteral("[0].map(function(){var b=[];for(var i=0;i<3E4;i++){b=[b]};return String(b).length})[0]"), {}},
        {"string doubled 31 times", {},
         QStringLiteral("[0].map(function(){var s='ab';for(var i=0;i<31;i++){s=s+s};return s.length})[0]"), {}},
        {"join", nested, QStringLiteral("b.join()"), Qt::ControlModifier},
        {"flat", nested, QStringLiteral("b.flat(Infinity)"), Qt::ControlModifier},
        {"toLocaleString", nested, QStringLiteral("b.toLocaleString()"), Qt::ControlModifier},
        {"proxy chain", QStringLiteral("var p={};for(var i=0;i<1E5;i++){p=new Proxy(p,{})}"), QStringLiteral("p.x"),
         Qt::ControlModifier},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir dir;
        Calculator calc;
        // Gives each case its own file; data_load is needed before any save reaches it, since
        // nothing is saved before the load.
        calc.core.settings().data_path = dir.filePath(QStringLiteral("VorlinHistory.db"));
        calc.core.data_load();
        // The 6*7 row and ans of 42 are what the checks after the restart expect to have survived.
        ASSERT_EQ(calc.enter(QStringLiteral("6*7")), QStringLiteral("42"));
        if (!c.program.isEmpty())
            calc.enter(c.program, Qt::ControlModifier);

        QString warning;
        // Connected only after the setup program, so the captured text comes from the fatal line;
        // the lambda keeps the last warning.
        QObject::connect(&calc.core, &CalculatorCore::warned, [&](const QString &text) { warning = text; });
        calc.enter(c.line, c.modifiers);
        EXPECT_TRUE(warning.startsWith(QStringLiteral("The script "))) << warning;
        const QStringList rows = calc.rows();
        ASSERT_GE(rows.size(), 3);
        // Rows are newest first: the restart notice sits above the warning, which sits above the
        // line's own error.
        EXPECT_EQ(rows.at(0), QStringLiteral("system|系統|計算引擎已重新啟動：啟動以來輸入的定義與程式已遺失"));
        EXPECT_EQ(rows.at(1), QStringLiteral("warning|警示|") + warning);
        EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("error|錯誤|"))) << rows.at(2);
        EXPECT_TRUE(rows.contains(QStringLiteral("expression||6*7")));

        // 43 is 42+1, so ans kept its value from before the restart.
        EXPECT_EQ(calc.enter(QStringLiteral("ans+1")), QStringLiteral("43")) << "ans survives, the next line works";
        EXPECT_EQ(calc.enter(QStringLiteral("sin(30)")), QStringLiteral("0.5")) << "the library is back";
        // saveHistoryNow writes at once rather than waiting for the timed save, so the file can be
        // read straight away.
        ASSERT_TRUE(calc.core.saveHistoryNow());
        const HistoryFileContents file =
            HistoryRecordFile::read(calc.core.settings().data_path, CodePage::fromEnvironment());
        ASSERT_TRUE(file.complete);
        QStringList contents;
        for (const HistoryRow &row : file.rows)
            contents << row.content;
        EXPECT_TRUE(contents.contains(QStringLiteral("6*7")));
        EXPECT_TRUE(contents.contains(c.line));
    }
}
