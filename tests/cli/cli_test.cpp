/*
 * Tests vlx-calc by running it as a child process with chosen arguments, standard input and
 * environment. Each test then checks the exit status, standard output and standard error. Some
 * tests call parseCalcOptions or CalcSession directly instead. runCalc is the shared path through
 * every program run.
 */
#include "cli/CalcOptions.h"
#include "cli/CalcSession.h"
#include "history/HistoryRecordFile.h"
#include "history/SequenceFile.h"

#include "QtPrinting.h"

#include <QDir>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

struct CalcRun
{
    // Stays -1 unless the process reports a status of its own.
    int exitCode = -1;
    QString out;
    QString err;
};

// `inChild` runs in the child process before vlx-calc starts (to set a resource limit).
CalcRun runCalc(const QStringList &arguments, const QByteArray &input = {},
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                const std::function<void()> &inChild = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The modifier runs in the child between fork and exec, so the limit it sets applies only to
    // vlx-calc.
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(VLX_CALC_PATH), arguments);
    process.write(input);
    // Closing standard input lets a program that reads lines see end of input. Without it, the run
    // would sit until the 30 s wait ran out.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be read gives a marker text, so it never compares equal to real contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(VlxCalc, EvaluatesEachExpressionOnALine)
{
    // sin(30) is 0.5, so the first line gives 6.5. The assignment prints 4 but leaves ans at 6.5,
    // so 2x+ans is 8+6.5 = 14.5.
    const CalcRun run = runCalc({QStringLiteral("-e"), QStringLiteral("2*3+sin(30)"), QStringLiteral("-e"),
                             QStringLiteral("x=4"), QStringLiteral("-e"), QStringLiteral("2x+ans")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("6.5\n4\n14.5\n"));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(VlxCalc, AFailingLineGoesToStandardErrorAndSetsTheExitStatus)
{
    const CalcRun run = runCalc({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-e"),
                                 QStringLiteral("y+1"), QStringLiteral("-e"), QStringLiteral("1+1")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("\n2\n")) << "the failed line keeps its place with an empty line";
    EXPECT_EQ(run.err, QStringLiteral("Warning: ReferenceError: y is not defined\n"));

    // An endless loop is stopped by the 0.3 s limit; the warning names that limit and the status
    // is 1.
    const CalcRun stopped = runCalc({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--time-limit"), QStringLiteral("0.3"), QStringLiteral("-e"),
                                 QStringLiteral("function s(){for(;;){}}"), QStringLiteral("-e"), QStringLiteral("s()")});
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_EQ(stopped.err, QStringLiteral("Warning: script stopped after 0.3 s\n"));
}

TEST(VlxCalc, ALineThatEndsTheEvaluatorIsAWarningAndTheNextLineWorks)
{
    // With a 256 MiB limit, the deeply nested pattern ends the evaluator. The string doubled 31
    // times, to 2^32 characters, goes over the memory limit. Both lines print empty, and the lines
    // around them still work.
    const CalcRun run = runCalc(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--memory-limit"), QStringLiteral("256"),
         QStringLiteral("-e"), QStringLiteral("x=2"), QStringLiteral("-e"),
         QStringLiteral("new RegExp(\"(\".repeat(1E5)+\")\".repeat(1E5)).test(1)"), QStringLiteral("-e"),
         QStringLiteral("[0].map(function(){var s='ab';for(var i=0;i<31;i++){s=s+s};return s.length})[0]"),
         QStringLiteral("-e"), QStringLiteral("2+3")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("2\n\n\n5\n"));
    const QStringList warnings = run.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(warnings.size(), 2) << run.err;
    EXPECT_TRUE(warnings.at(0).startsWith(QStringLiteral("Warning: The script stopped: the evaluator "))) << run.err;
    EXPECT_EQ(warnings.at(1), QStringLiteral("Warning: The script stopped: out of memory (limit 256 MiB)."));
}

TEST(VlxCalc, LabelsFollowTheLanguageFromTheOptionOrTheLocale)
{
    const QStringList failing{QStringLiteral("-e"), QStringLiteral("y")};
    // Each row sets --lang, VLX_LANGID and LANG. In the output, --lang wins over both variables,
    // and VLX_LANGID wins over LANG, as in the 2052 row. A VLX_LANGID without a Chinese label,
    // such as 1041, gives English.
    const struct
    {
        const char *option; // --lang value, or nullptr for none
        const char *langId; // VLX_LANGID, or nullptr
        const char *locale; // LANG
        const char *label;
    } cases[] = {
        {"zh-TW", nullptr, "C.UTF-8", "警示"},
        {"zh-CN", nullptr, "C.UTF-8", "警示"},
        {"en", "1028", "zh_TW.UTF-8", "Warning"},
        {nullptr, nullptr, "zh_TW.UTF-8", "警示"},
        {nullptr, nullptr, "de_DE.UTF-8", "Warning"},
        {nullptr, "2052", "de_DE.UTF-8", "警示"},
        {nullptr, "1041", "C.UTF-8", "Warning"},
    };
    for (const auto &c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed and LANG alone
        // decides the locale.
        for (const char *variable : {"LC_ALL", "LC_MESSAGES", "VLX_LANGID"})
            environment.remove(QLatin1String(variable));
        environment.insert(QStringLiteral("LANG"), QLatin1String(c.locale));
        if (c.langId)
            environment.insert(QStringLiteral("VLX_LANGID"), QLatin1String(c.langId));
        QStringList arguments = failing;
        if (c.option)
            arguments << QStringLiteral("--lang") << QLatin1String(c.option);
        const CalcRun run = runCalc(arguments, {}, environment);
        EXPECT_EQ(run.err, QString::fromUtf8(c.label) + QStringLiteral(": ReferenceError: y is not defined\n"))
            << (c.option ? c.option : "-") << " " << (c.langId ? c.langId : "-") << " " << c.locale;
    }
}

TEST(VlxCalc, ReadsLinesFromStandardInput)
{
    // In engineering mode with one digit, 0.02 prints as 20.0m. 1/0 gives Infinity and the blank
    // line stays empty, and neither counts as a failure, so the status is 0.
    const CalcRun run = runCalc({QStringLiteral("--mode"), QStringLiteral("engineering"), QStringLiteral("--digits"),
                             QStringLiteral("1")},
                            "4.7k\n1/0\n\n0.02\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("4.7k\nInfinity\n\n20.0m\n"));
}

TEST(VlxCalc, TranslatesWithoutEvaluating)
{
    // Translation only rewrites the text: implied products become *, 4! becomes fact(4), and with
    // symbols off, k is left as a name.
    const CalcRun run = runCalc({QStringLiteral("--translate"), QStringLiteral("--eng-symbols"), QStringLiteral("off"),
                             QStringLiteral("-e"), QStringLiteral("2x+3(x+1)-4!"), QStringLiteral("-e"),
                             QStringLiteral("4.7k")});
    EXPECT_EQ(run.out, QStringLiteral("2*x+3*(x+1)-fact(4)\n4.7*k\n"));
}

TEST(VlxCalc, AngleModeAndHelp)
{
    // In grads, 100 is a right angle, so the sine is 1.
    EXPECT_EQ(runCalc({QStringLiteral("--angle"), QStringLiteral("G"), QStringLiteral("-e"), QStringLiteral("sin(100)")}).out,
              QStringLiteral("1\n"));
    const CalcRun help = runCalc({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *option : {"-e", "--translate", "--mode", "--digits", "--angle", "--eng-symbols", "--time-limit"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
}

TEST(VlxCalc, DrivesTheCalculatorLikeTheInputLine)
{
    // k=5 fails because engineering symbols are on by default, which makes the status 1. clear
    // error counts that one failure, quit stops before 1+1, and the rows printed leave out the
    // failed line and quit.
    const CalcRun run = runCalc({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-p"),
                                 QStringLiteral("function sq(a){return a*a}"), QStringLiteral("-e"), QStringLiteral("sq(4)"),
                                 QStringLiteral("-e"), QStringLiteral("k=5"), QStringLiteral("-e"),
                                 QStringLiteral("clear error"), QStringLiteral("-e"), QStringLiteral("quit"),
                                 QStringLiteral("-e"), QStringLiteral("1+1"), QStringLiteral("--rows")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("function sq(a){return a*a}\n16\n\n#Cleared 1 errors from the list#\n#Quitting#\n"
                                      "system\tSystem\tclear error\n"
                                      "expression\t\tsq(4)\n"
                                      "program\tProgram\tfunction sq(a){return a*a}\n"))
        << "quit ends the run; the rows follow, newest first";
    EXPECT_EQ(run.err,
              QStringLiteral("Warning: With engineering symbols on, 'k' is reserved and cannot be defined. (k=10^3)\n"));
}

TEST(VlxCalc, KeepsItsHistoryInAFile)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.db"));
    const QStringList first{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--history"), file,
                            QStringLiteral("--angle"), QStringLiteral("R"), QStringLiteral("-e"),
                            QStringLiteral("x=3"), QStringLiteral("-e"), QStringLiteral("x*4")};
    // The first run stores x, ans and the angle mode R in the file for the second run.
    EXPECT_EQ(runCalc(first).out, QStringLiteral("3\n12\n"));

    const CalcRun second = runCalc({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--history"), file,
                                    QStringLiteral("--rows"), QStringLiteral("-e"), QStringLiteral("ans+pi-pi"),
                                    QStringLiteral("-e"), QStringLiteral("sin(pi/2)"), QStringLiteral("-e"),
                                    QStringLiteral("load define")});
    EXPECT_EQ(second.exitCode, 0);
    const QStringList lines = second.out.split(u'\n');
    ASSERT_GE(lines.size(), 9) << second.out;
    // ans+pi-pi is 12 only if ans came back, and sin(pi/2) is 1 only in radians.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("3")}))
        << "ans and the angle mode R came back; load define shows what it loaded";
    EXPECT_TRUE(lines.at(7).startsWith(QStringLiteral("system\tSystem\tstart : "))) << second.out;
    EXPECT_TRUE(lines.at(8).startsWith(QStringLiteral("system\tSystem\tquit : "))) << second.out;

    const CalcRun limited = runCalc({QStringLiteral("--history"), file, QStringLiteral("--limit"), QStringLiteral("3"),
                                     QStringLiteral("--rows"), QStringLiteral("-e"), QStringLiteral("1")});
    // One line is printed for the result and three for the rows kept by --limit 3.
    EXPECT_EQ(limited.out.count(u'\n'), 1 + 3) << "the result, then the three rows kept";
}

TEST(VlxCalc, EveryLinePrintsExactlyOneLine)
{
    // Output line i belongs to line i, whatever the line is or does.
    const struct
    {
        const char *line;
        const char *output;
        bool fails; // its reason goes to standard error
    } cases[] = {
        {"1+1", "2", false},
        {"qq+", "", true}, // a syntax error
        {"", "", false},
        {"   ", "0", false},    // blanks evaluate to nothing, which shows as 0 (as in the window)
        {"\t\x01", "", false}, // control characters are dropped: an empty line
        {"y+1", "", true},
        {"k=5", "", true}, // an engineering symbol cannot be defined
        {"commands", "#System commands listed#", false},
        {"\xc3\xa9", "", false}, // é: not ASCII, so taken for a message and emptied
        {"function f(x){return x*2}", "function f(x){return x*2}", false},
        {"f(4)", "8", false},
        {"clear error", "#Cleared 3 errors from the list#", false},
        {"3*3\r", "9", false}, // a line ended by CR LF
    };
    QByteArray input;
    QStringList arguments{QStringLiteral("--lang"), QStringLiteral("en")};
    QStringList expected;
    qsizetype failures = 0;
    // Every case goes once through standard input and once as -e, and the same output is expected
    // both ways.
    for (const auto &c : cases) {
        input += QByteArray(c.line) + '\n';
        arguments << QStringLiteral("-e") << QString::fromUtf8(c.line);
        expected << QString::fromUtf8(c.output);
        failures += c.fails;
    }
    expected << QString(); // after the last line's line break

    const CalcRun fromInput = runCalc({QStringLiteral("--lang"), QStringLiteral("en")}, input);
    const CalcRun fromOptions = runCalc(arguments);
    for (const CalcRun *run : {&fromInput, &fromOptions}) {
        const char *source = run == &fromInput ? "standard input" : "-e";
        // The three failing cases make the status 1. They are also the three errors that clear
        // error reports as cleared.
        EXPECT_EQ(run->exitCode, 1) << source;
        const QStringList lines = run->out.split(u'\n');
        EXPECT_EQ(lines.size(), expected.size()) << source << "\n" << run->out;
        // Comparing up to the shorter list still reports line-by-line differences when the counts
        // differ.
        for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
            EXPECT_EQ(lines.at(i), expected.at(i)) << source << ", line " << i + 1 << ": " << cases[i].line;
        EXPECT_EQ(run->err.count(QStringLiteral("Warning: ")), failures) << source << "\n" << run->err;
        EXPECT_EQ(run->err.count(u'\n'), failures) << source << "\n" << run->err;
    }
}

TEST(VlxCalc, AHistoryThatCannotBeSavedGivesOneMessageAndStatus1)
{
    const QTemporaryDir dir;
    // A folder's permission bits do not stop root, as whom the tests run in CI; but no
    // one can make a file below a regular file (ENOTDIR), so a history path whose
    // parent is a file cannot be saved whoever runs the test.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString file = dir.filePath(QStringLiteral("plain/history.db"));
    const CalcRun run = runCalc({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--history"), file,
                                 QStringLiteral("-e"), QStringLiteral("1+1")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("2\n")) << "the lines still count";
    const QString said = QStringLiteral("vlx-calc: The history could not be saved to \"%1\": ").arg(file);
    EXPECT_TRUE(run.err.startsWith(said)) << run.err;
    EXPECT_TRUE(run.err.contains(QStringLiteral("Check that its folder exists, is writable and has free space.")))
        << "and what to do: " << run.err;
    // A single line on standard error.
    EXPECT_EQ(run.err.count(u'\n'), 1) << "one message, not also the error report's: " << run.err;
}

TEST(VlxCalc, AHistorySaveCutShortKeepsThePreviousFile)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.db"));
    ASSERT_EQ(runCalc({QStringLiteral("--history"), file, QStringLiteral("-e"), QStringLiteral("x=1")}).exitCode, 0);
    const QByteArray before = contentsOf(file);
    // The first save is over 100 bytes, so the 100-byte limit is sure to cut the second save
    // short.
    ASSERT_GT(before.size(), 100);

    // A disk that fills up during the save: files may not grow past 100 bytes, and a
    // write beyond that fails (EFBIG) rather than raising SIGXFSZ. This works for
    // root too. (/dev/full cannot stand in: the save writes a new file beside the
    // target and renames it over the target, so as root it would replace the device
    // node itself instead of failing.)
    const CalcRun run = runCalc({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--history"), file,
                                 QStringLiteral("-e"), QStringLiteral("x=2")},
                                {}, QProcessEnvironment::systemEnvironment(), [] {
                                    std::signal(SIGXFSZ, SIG_IGN);
                                    const rlimit limit{100, 100};
                                    setrlimit(RLIMIT_FSIZE, &limit);
                                });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("2\n"));
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("vlx-calc: The history could not be saved to \"%1\": ").arg(file)))
        << run.err;
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err;
    // The failed save must leave the earlier bytes in place and leave no temporary file in the
    // folder.
    EXPECT_EQ(contentsOf(file), before) << "the file saved before is unchanged";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("history.db")})
        << "no half-written file is left beside it";
}

TEST(VlxCalc, AnAbsurdTimeLimitIsRefused)
{
    // The refused values are non-numbers, infinities, values out of range at either end, zero and
    // negatives, and texts with units, hex or nothing. Each gives status 2 and nothing on standard
    // output.
    const char *bad[] = {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e300", "3600.5", "-1",
                         "0",   "-0",  "0.0001", "0.0005", "abc", "5s", "", "0x10"};
    for (const char *value : bad) {
        const CalcRun run = runCalc({QStringLiteral("--time-limit"), QLatin1String(value), QStringLiteral("-e"),
                                     QStringLiteral("1+1")});
        EXPECT_EQ(run.exitCode, 2) << value;
        EXPECT_EQ(run.out, QString()) << value << ": nothing is entered";
        EXPECT_EQ(run.err, QStringLiteral("vlx-calc: --time-limit takes a number of seconds from 0.001 to 3600, not "
                                          "\"%1\".\n")
                               .arg(QLatin1String(value)))
            << value;
    }
    // The --name=value form is refused in the same way.
    EXPECT_EQ(runCalc({QStringLiteral("--time-limit=nan"), QStringLiteral("-e"), QStringLiteral("1")}).exitCode, 2);

    const struct
    {
        const char *value;
        long long milliseconds;
    } good[] = {{"0.001", 1}, {"0.25", 250}, {"3600", 3600000}, {" 2 ", 2000}};
    for (const auto &c : good) {
        QString error;
        const auto options = parseCalcOptions({QStringLiteral("--time-limit"), QLatin1String(c.value)}, &error);
        ASSERT_TRUE(options.has_value()) << c.value << ": " << error;
        EXPECT_EQ(options->timeLimit.count(), c.milliseconds) << c.value;
    }
}

TEST(CalcOptions, BadArgumentsAreRefusedWithAReason)
{
    const char *bad[][2] = {{"--mode", "hex"}, {"--digits", "10"}, {"--digits", "x"}, {"--angle", "Q"},
                            {"--eng-symbols", "yes"}, {"--time-limit", "0"}, {"--lang", "fr"}, {"--limit", "0"},
                            {"--history", ""}, {"--sequence", ""}, {"--memory-limit", "255"}, {"--memory-limit", "2G"},
                            {"--frobnicate", nullptr}};
    for (const auto &arguments : bad) {
        QStringList list{QLatin1String(arguments[0])};
        if (arguments[1])
            list << QLatin1String(arguments[1]);
        QString error;
        // Each refused option must also come with a reason in the error text.
        EXPECT_FALSE(parseCalcOptions(list, &error).has_value()) << arguments[0];
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    EXPECT_FALSE(parseCalcOptions({QStringLiteral("-e")}, &error).has_value()) << "-e needs its line";
    // The program turns a refused option into status 2.
    EXPECT_EQ(runCalc({QStringLiteral("--mode"), QStringLiteral("hex")}).exitCode, 2);

    const auto options = parseCalcOptions({QStringLiteral("--angle=r"), QStringLiteral("--digits=4"),
                                           QStringLiteral("--time-limit"), QStringLiteral("1.5"),
                                           QStringLiteral("--memory-limit=512")},
                                          &error);
    ASSERT_TRUE(options.has_value());
    // A lower-case angle is accepted and stored in upper case. The memory limit is given in MiB,
    // so 512 becomes 512 << 20 bytes.
    EXPECT_EQ(options->angleMode, QStringLiteral("R"));
    EXPECT_EQ(options->digits, 4);
    EXPECT_EQ(options->timeLimit.count(), 1500);
    EXPECT_EQ(options->memoryLimit, std::int64_t(512) << 20);
}

TEST(CalcSession, AtThePromptEachLineIsInTheHistoryFileAtOnce)
{
    QTemporaryDir folder;
    CalcOptions options;
    options.historyFile = folder.filePath(QStringLiteral("history.db"));
    CalcSession session(options, InterfaceTexts());
    session.handle(QStringLiteral("x=2"));
    // keepHistory alone must write the file, since finish may never run at the prompt.
    session.keepHistory();
    // No finish: the prompt may end with Ctrl+C.
    const HistoryFileContents saved = HistoryRecordFile::read(options.historyFile, CodePage::fromEnvironment());
    ASSERT_TRUE(saved.complete) << saved.failure.toStdString();
    QStringList contents;
    for (const HistoryRow &row : saved.rows)
        contents << row.content;
    EXPECT_TRUE(contents.contains(QStringLiteral("x=2"))) << contents.join(u'|').toStdString();
}

TEST(VlxCalc, PlotsIntoAPictureFile)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("sinc.png"));
    // sin(x)/x over -4pi to 4pi, at the default size. More pure-red pixels than there are columns
    // means the curve spans the width.
    CalcRun run = runCalc({QStringLiteral("--plot"), QStringLiteral("sin(x)/x"), QStringLiteral("--from"),
                           QStringLiteral("-4pi"), QStringLiteral("--to"), QStringLiteral("4pi"),
                           QStringLiteral("--output"), png});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.isEmpty()) << run.err;
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(320, 231)) << "the plotter's picture at 96 dpi";
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(red, 320) << "the curve runs across the picture";

    const QString bmp = dir.filePath(QStringLiteral("small.bmp"));
    // Size, scale and a BMP output are given as --name=value; the file must come out at the size
    // asked.
    run = runCalc({QStringLiteral("--plot=x"), QStringLiteral("--size=100x80"), QStringLiteral("--scale=D-R"),
                   QStringLiteral("--output"), bmp});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(QImage(bmp).size(), QSize(100, 80));
}

TEST(VlxCalc, APlotThatCannotBeMadeLeavesNoFile)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.png"));
    // Each row fails in a different way: the function does not compile, the limits are equal, or
    // the folder is missing. Each gives status 1 with a message and leaves the folder empty.
    const struct
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--plot"), QStringLiteral("1/"), QStringLiteral("--output"), out}, "cannot be plotted"},
        {{QStringLiteral("--plot"), QStringLiteral("x"), QStringLiteral("--from"), QStringLiteral("2"),
          QStringLiteral("--to"), QStringLiteral("2"), QStringLiteral("--output"), out},
         "equal"},
        {{QStringLiteral("--plot"), QStringLiteral("x"), QStringLiteral("--output"),
          dir.filePath(QStringLiteral("no/such/folder.png"))},
         "cannot write"},
    };
    for (const auto &c : cases) {
        const CalcRun run = runCalc(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList()) << c.message;
    }
    QString error;
    // These combinations are refused: plot or output given alone, a JPEG name, a 10x10 size and
    // the R-D scale.
    for (const QStringList &bad : {QStringList{QStringLiteral("--plot"), QStringLiteral("x")},
                                   QStringList{QStringLiteral("--output"), out},
                                   QStringList{QStringLiteral("--plot=x"), QStringLiteral("--output=a.jpg")},
                                   QStringList{QStringLiteral("--plot=x"), QStringLiteral("--size=10x10"),
                                               QStringLiteral("--output=a.png")},
                                   QStringList{QStringLiteral("--plot=x"), QStringLiteral("--scale=R-D"),
                                               QStringLiteral("--output=a.png")}}) {
        EXPECT_FALSE(parseCalcOptions(bad, &error).has_value()) << bad.join(u' ').toStdString();
    }
}

TEST(VlxCalc, PrintsTheAreaAsThePlotterShowsIt)
{
    const struct
    {
        QStringList arguments;
        const char *area;
    } cases[] = {
        {{QStringLiteral("--integral=x^2"), QStringLiteral("--from=0"), QStringLiteral("--to=3")}, "Area: 9.00000\n"},
        {{QStringLiteral("--integral=sin(x)"), QStringLiteral("--from=0"), QStringLiteral("--to=180"),
          QStringLiteral("--scale=D-R")},
         "Area: 2.00000\n"},
        {{QStringLiteral("--integral=x"), QStringLiteral("--from=2"), QStringLiteral("--to=2")}, "Area: 0.00000\n"},
        {{QStringLiteral("--integral=x^2"), QStringLiteral("--from=3"), QStringLiteral("--to=0")},
         "Area: -9.00000\n"},
    };
    for (const auto &c : cases) {
        const CalcRun run = runCalc(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, QString::fromUtf8(c.area)) << c.arguments.join(u' ').toStdString();
    }
    const CalcRun bad = runCalc({QStringLiteral("--integral=1/")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("cannot be integrated"))) << bad.err;
    // The endless loop runs inside the sum and is stopped by the 0.2 s limit, which is reported as
    // interrupted.
    const CalcRun runaway = runCalc({QStringLiteral("--integral=[0].map(function(){for(;;);})[0]"), QStringLiteral("--time-limit=0.2")});
    EXPECT_EQ(runaway.exitCode, 1);
    EXPECT_TRUE(runaway.err.contains(QStringLiteral("interrupted"))) << runaway.err;
}

TEST(VlxCalc, RunsAStartupTableFirst)
{
    const QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("VorlinISTable.db"));
    // The first row is enabled and defines g and ke. The second is disabled and appears nowhere in
    // the output. The third is enabled but does not compile, so it is listed as not loaded.
    SequenceFile::write(table,
                        {{true, QStringLiteral("1"), QStringLiteral("var g=9.81; function ke(m,v){return m*v*v/2}")},
                         {false, QStringLiteral("2"), QStringLiteral("var off=1")},
                         {true, QStringLiteral("3"), QStringLiteral("function (")}},
                        0, 0, CodePage::fromEnvironment());
    const CalcRun run = runCalc({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--sequence"), table,
                                 QStringLiteral("--rows"), QStringLiteral("-e"), QStringLiteral("ke(2,g)")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    // ke(2, 9.81) is 2·9.81²/2 = 96.2361.
    EXPECT_EQ(lines[0], QStringLiteral("96.2361"));
    EXPECT_EQ(lines[1], QStringLiteral("expression\t\tke(2,g)"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("system\tSystem\t(reason) "))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("warning\tWarning\t(not loaded) function ("));
    EXPECT_EQ(lines[4], QStringLiteral("system\tSystem\t(loaded) var g=9.81; function ke(m,v){return m*v*v/2}"));

    // A missing table runs as empty, adds no message and is not created.
    const CalcRun missing = runCalc({QStringLiteral("--sequence"), dir.filePath(QStringLiteral("none.db")),
                                     QStringLiteral("-e"), QStringLiteral("1+1")});
    EXPECT_EQ(missing.out, QStringLiteral("2\n")) << "a missing file is an empty table";
    EXPECT_TRUE(missing.err.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.db"))));
}
