#include "cli/CalcOptions.h"
#include "cli/CalcSession.h"
#include "cli/PlotCommand.h"
#include "common/InterfaceTexts.h"
#include "common/LanguageChoice.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <editline/readline.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// A reply's output on one line: the input line it comes from never holds a line
// break, but a result must not break the one line per line rule if it ever did.
std::string oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text.toStdString();
}

// Prints a reply; true when the line succeeded. With `aligned` (-e and -p lines,
// standard input that is not a terminal) every line entered prints exactly one line
// on standard output, an empty one when it failed, so that output line N belongs to
// line N; the reason of a failure goes to standard error after that empty line.
bool print(const CalcSession::Reply &reply, bool aligned)
{
    if (!reply.error.isEmpty()) {
        if (aligned)
            std::cout << '\n';
        std::cout.flush();
        std::cerr << reply.error.toStdString() << std::endl;
        return false;
    }
    std::cout << oneLine(reply.output) << '\n';
    return true;
}

// Each run* returns true when every line succeeded.
bool runLines(CalcSession &session, const QList<CalcOptions::Line> &lines)
{
    bool allGood = true;
    for (const CalcOptions::Line &line : lines) {
        if (session.quitting())
            break;
        allGood = print(session.handle(line.text, line.program), true) && allGood;
    }
    return allGood;
}

bool runBatch(CalcSession &session)
{
    bool allGood = true;
    std::string line;
    while (!session.quitting() && std::getline(std::cin, line)) {
        allGood = print(session.handle(QString::fromStdString(line)), true) && allGood;
        std::cout.flush();
    }
    return allGood;
}

bool runInteractive(CalcSession &session)
{
    while (!session.quitting()) {
        char *raw = readline("vlx> ");
        if (!raw)
            break;
        const QString line = QString::fromUtf8(raw);
        if (!line.trimmed().isEmpty())
            add_history(raw);
        std::free(raw);
        if (line.trimmed() == u"exit")
            break;
        print(session.handle(line), false);
        std::cout.flush();
        session.keepHistory();
    }
    std::cout << '\n';
    return true; // a failed line was seen at the prompt; it does not set the exit status
}

// The language in force and the component's text table, which lies beside vlx-calc.
InterfaceTexts interfaceTexts(const CalcOptions &options)
{
    int language = options.language.value_or(
        LanguageChoice::interfaceLanguageFor(LanguageChoice::systemDefaultLangId()).language);
    if (language == LanguageChoice::Declined)
        language = LanguageChoice::English;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/VorlinResource.db");
    try {
        return InterfaceTexts(language, TextTable::read(path));
    } catch (const TextTableError &failure) {
        // Traditional Chinese texts are built in; the others need the table.
        if (language != LanguageChoice::TraditionalChinese)
            std::cerr << "vlx-calc: " << failure.what() << " Labels and messages stay empty until then."
                      << std::endl;
        return InterfaceTexts(language, TextTable());
    }
}

// The offscreen platform's remarks about the session (no runtime folder, say)
// are nothing a plot's user can act on.
void quietPlatform(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::cerr << message.toStdString() << std::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    // Plotting paints text, which needs the GUI library; without a display, on
    // its offscreen platform.
    bool plotting = false;
    for (int i = 1; i < argc; ++i)
        plotting = plotting || qstrcmp(argv[i], "--plot") == 0 || qstrncmp(argv[i], "--plot=", 7) == 0;
    if (plotting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (plotting)
        qInstallMessageHandler(quietPlatform);
    const std::unique_ptr<QCoreApplication> app =
        plotting ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QString error;
    const std::optional<CalcOptions> options = parseCalcOptions(QCoreApplication::arguments().mid(1), &error);
    if (!options) {
        std::cerr << "vlx-calc: " << error.toStdString() << std::endl;
        return 2;
    }
    if (options->showHelp) {
        std::cout << calcHelpText().toStdString();
        return EXIT_SUCCESS;
    }
    if (options->showVersion) {
        std::cout << "vlx-calc " << Version::Major << '.' << Version::Minor << '\n';
        return EXIT_SUCCESS;
    }
    if (options->plot)
        return runPlot(*options);

    try {
        CalcSession session(*options, [&options] { return interfaceTexts(*options); });
        bool allGood = true;
        if (!options->lines.isEmpty())
            allGood = runLines(session, options->lines);
        else if (isatty(STDIN_FILENO))
            allGood = runInteractive(session);
        else
            allGood = runBatch(session);
        const CalcSession::Reply ending = session.finish();
        std::cout << ending.output.toStdString();
        if (!ending.error.isEmpty()) {
            std::cout.flush();
            std::cerr << "vlx-calc: " << ending.error.toStdString() << std::endl;
            allGood = false;
        }
        return allGood ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception &failure) {
        std::cerr << "vlx-calc: stopped by an internal error (" << failure.what()
                  << "); please report it with the line that caused it." << std::endl;
        return EXIT_FAILURE;
    }
}
