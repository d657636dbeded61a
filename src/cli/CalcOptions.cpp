/*
 * Turns vlx-calc's argument list into a CalcOptions value in one left-to-right pass, stopping at
 * the first bad argument with a message in error and no result. Each option is either a flag or
 * takes one value, written as --option=value or as the following argument. A repeated option
 * overwrites its earlier value, except -e and -p, which append lines in order. Options that only
 * make sense together are checked after the pass, once every argument is known. calcHelpText holds
 * the user-facing description of the same options.
 */
#include "cli/CalcOptions.h"

#include "common/LanguageChoice.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes the argument after the option at i as its value and moves i onto it, so the caller's loop
// skips it. The next argument is taken whatever it looks like, so --from -4pi gives the value
// -4pi; only a missing one is an error.
bool takeValue(const QStringList &arguments, qsizetype &i, QString *value, QString *error)
{
    const QString &option = arguments.at(i);
    if (i + 1 >= arguments.size()) {
        *error = QStringLiteral("%1 needs a value; see vlx-calc --help.").arg(option);
        return false;
    }
    *value = arguments.at(++i);
    return true;
}

} // namespace

std::optional<CalcOptions> parseCalcOptions(const QStringList &arguments, QString *error)
{
    // Starts from the defaults declared in CalcOptions; each option below overrides one field.
    CalcOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        QString value;
        // --option=value is the same as --option value
        const qsizetype equals = argument.startsWith(QStringLiteral("--")) ? argument.indexOf(u'=') : -1;
        if (equals > 0) {
            value = argument.mid(equals + 1);
            argument = argument.left(equals);
        }
        // With an '=' the value is already known and no argument is consumed; otherwise the next
        // one is taken, or error is set.
        auto needValue = [&]() {
            return equals > 0 || takeValue(arguments, i, &value, error);
        };

        // Help and version only set flags; parsing goes on, so a later bad argument still fails
        // the whole command line.
        if (argument == u"-h" || argument == u"--help") {
            options.showHelp = true;
        } else if (argument == u"--version") {
            options.showVersion = true;
        } else if (argument == u"-e" || argument == u"--expression") {
            if (!needValue())
                return std::nullopt;
            // -e and -p share one list so that lines are entered in the order given, mixed;
            // program marks the Ctrl+Enter kind.
            options.lines.append({value, false});
        } else if (argument == u"-p" || argument == u"--program") {
            if (!needValue())
                return std::nullopt;
            options.lines.append({value, true});
        } else if (argument == u"--plot" || argument == u"--integral" || argument == u"--from" || argument == u"--to"
                   || argument == u"--scale" || argument == u"--size" || argument == u"--output") {
            if (!needValue())
                return std::nullopt;
            // Any plot option creates the Plot with its defaults, even --from alone; the check
            // after the loop then asks for --plot or --integral.
            if (!options.plot)
                options.plot.emplace();
            CalcOptions::Plot &plot = *options.plot;
            // Both options fill the same function field, so the last one given wins here; giving
            // both is refused after the loop.
            if (argument == u"--plot" || argument == u"--integral") {
                plot.function = value;
                plot.integral = argument == u"--integral";
            } else if (argument == u"--from") {
                plot.from = value;
            } else if (argument == u"--to") {
                plot.to = value;
            } else if (argument == u"--scale") {
                // Compared as written, so r-r is refused.
                if (value != u"R-R" && value != u"D-R" && value != u"G-R") {
                    *error = QStringLiteral("--scale takes R-R, D-R or G-R, not \"%1\".").arg(value);
                    return std::nullopt;
                }
                plot.scale = value;
            } else if (argument == u"--size") {
                // For 640x480 the split gives two parts and sizes 640 and 480. Any other part
                // count leaves the ok flags false, as does a non-number, so 640X480 or 640 fails
                // before the range check.
                const QStringList parts = value.split(u'x');
                bool okWidth = false;
                bool okHeight = false;
                const int width = parts.size() == 2 ? parts[0].toInt(&okWidth) : 0;
                const int height = parts.size() == 2 ? parts[1].toInt(&okHeight) : 0;
                if (!okWidth || !okHeight || width < 16 || height < 16 || width > 8192 || height > 8192) {
                    *error = QStringLiteral("--size takes WIDTHxHEIGHT in pixels, each 16 to 8192, not \"%1\".")
                                 .arg(value);
                    return std::nullopt;
                }
                plot.width = width;
                plot.height = height;
            } else {
                plot.output = value;
            }
        } else if (argument == u"--history") {
            if (!needValue())
                return std::nullopt;
            // An empty name, as from --history=, is refused; --sequence keeps the same rule.
            if (value.isEmpty()) {
                *error = QStringLiteral("--history needs a file name.");
                return std::nullopt;
            }
            options.historyFile = value;
        } else if (argument == u"--sequence") {
            if (!needValue())
                return std::nullopt;
            if (value.isEmpty()) {
                *error = QStringLiteral("--sequence needs a file name.");
                return std::nullopt;
            }
            options.sequenceFile = value;
        } else if (argument == u"--rows") {
            options.printRows = true;
        } else if (argument == u"--limit") {
            if (!needValue())
                return std::nullopt;
            bool ok = false;
            const int limit = value.toInt(&ok);
            // Zero, negatives and text such as 10rows are refused; there is no upper bound here.
            if (!ok || limit < 1) {
                *error = QStringLiteral("--limit takes a number of rows from 1, not \"%1\".").arg(value);
                return std::nullopt;
            }
            options.rowLimit = limit;
        } else if (argument == u"--translate") {
            options.translateOnly = true;
        } else if (argument == u"--mode") {
            if (!needValue())
                return std::nullopt;
            // Mode names are matched exactly, in lower case.
            static const QStringList modes{QStringLiteral("normal"), QStringLiteral("fixed"),
                                           QStringLiteral("science"), QStringLiteral("engineering")};
            if (!modes.contains(value)) {
                *error = QStringLiteral("Unknown display mode \"%1\"; use normal, fixed, science or engineering.")
                             .arg(value);
                return std::nullopt;
            }
            options.displayMode = value;
        } else if (argument == u"--digits") {
            if (!needValue())
                return std::nullopt;
            bool ok = false;
            const int digits = value.toInt(&ok);
            // The same 0 to 9 range is accepted whatever the display mode; the help text says
            // normal mode does not use it.
            if (!ok || digits < 0 || digits > 9) {
                *error = QStringLiteral("--digits takes a number from 0 to 9, not \"%1\".").arg(value);
                return std::nullopt;
            }
            options.digits = digits;
        } else if (argument == u"--angle") {
            if (!needValue())
                return std::nullopt;
            // Angle letters are case-insensitive and stored in upper case: d becomes D.
            const QString mode = value.toUpper();
            if (mode != u"R" && mode != u"D" && mode != u"G") {
                *error = QStringLiteral("Unknown angle mode \"%1\"; use R (radians), D (degrees) or G (grads).")
                             .arg(value);
                return std::nullopt;
            }
            options.angleMode = mode;
        } else if (argument == u"--eng-symbols") {
            if (!needValue())
                return std::nullopt;
            if (value != u"on" && value != u"off") {
                *error = QStringLiteral("--eng-symbols takes on or off, not \"%1\".").arg(value);
                return std::nullopt;
            }
            // Only the lower-case words on and off are accepted.
            options.engineeringSymbols = value == u"on";
        } else if (argument == u"--time-limit") {
            if (!needValue())
                return std::nullopt;
            bool ok = false;
            const double seconds = value.toDouble(&ok);
            // Written so that NaN, which compares false to everything, is refused too;
            // the range keeps the milliseconds from 1 to 3600000, far from any overflow.
            if (!ok || !(seconds >= 0.001 && seconds <= 3600)) {
                *error = QStringLiteral("--time-limit takes a number of seconds from 0.001 to 3600, not \"%1\".")
                             .arg(value);
                return std::nullopt;
            }
            // Rounds to the nearest millisecond, halves away from zero: 0.0015 s gives 1.5 and
            // then 2 ms.
            options.timeLimit = std::chrono::milliseconds(std::llround(seconds * 1000));
        } else if (argument == u"--memory-limit") {
            if (!needValue())
                return std::nullopt;
            bool ok = false;
            const qint64 mebibytes = value.toLongLong(&ok);
            if (!ok || mebibytes < 256 || mebibytes > 1048576) {
                *error = QStringLiteral("--memory-limit takes a number of MiB from 256 to 1048576, not \"%1\".")
                             .arg(value);
                return std::nullopt;
            }
            // Shifting by 20 turns MiB into bytes: 256 gives 268435456, and the upper bound
            // 1048576 gives 2^40, well inside qint64.
            options.memoryLimit = mebibytes << 20;
        } else if (argument == u"--lang") {
            if (!needValue())
                return std::nullopt;
            QString tag = value;
            // Underscores are accepted as in locale names, and case is ignored: zh_tw matches
            // zh-TW. Only these three tags are known; en_US is refused.
            tag.replace(u'_', u'-');
            if (tag.compare(u"zh-TW", Qt::CaseInsensitive) == 0) {
                options.language = LanguageChoice::TraditionalChinese;
            } else if (tag.compare(u"zh-CN", Qt::CaseInsensitive) == 0) {
                options.language = LanguageChoice::SimplifiedChinese;
            } else if (tag.compare(u"en", Qt::CaseInsensitive) == 0) {
                options.language = LanguageChoice::English;
            } else {
                *error = QStringLiteral("Unknown language \"%1\"; use zh-TW, zh-CN or en.").arg(value);
                return std::nullopt;
            }
        } else {
            *error = QStringLiteral("Unknown argument \"%1\"; see vlx-calc --help.").arg(argument);
            return std::nullopt;
        }
    }
    // The combination checks are skipped when help or version is asked for, so those run even
    // beside an incomplete plot command.
    if (options.plot && !options.showHelp && !options.showVersion) {
        // Looks at the raw arguments because the parsed Plot keeps only the last of --plot and
        // --integral and cannot tell whether both were given; both --plot FUNCTION and
        // --plot=FUNCTION count.
        const auto given = [&arguments](const QString &option) {
            return std::any_of(arguments.begin(), arguments.end(), [&option](const QString &a) {
                return a == option || a.startsWith(option + u'=');
            });
        };
        const bool integral = given(QStringLiteral("--integral"));
        // Reached when only --from, --to, --scale, --size or --output was given.
        if (!given(QStringLiteral("--plot")) && !integral) {
            *error = QStringLiteral("--from, --to, --scale, --size and --output go with --plot or --integral FUNCTION.");
            return std::nullopt;
        }
        if (!options.sequenceFile.isEmpty()) {
            *error = QStringLiteral("--plot and --integral do not run a start-up table; leave out --sequence.");
            return std::nullopt;
        }
        // The integral case returns here, before the output-file and -e/-p checks below, which
        // concern --plot only.
        if (integral) {
            if (given(QStringLiteral("--plot")) || given(QStringLiteral("--output")) || given(QStringLiteral("--size"))) {
                *error = QStringLiteral("--integral prints the area; it takes no --plot, --output or --size.");
                return std::nullopt;
            }
            return options;
        }
        if (options.plot->output.isEmpty()) {
            *error = QStringLiteral("--plot needs --output FILE (.png or .bmp).");
            return std::nullopt;
        }
        // section(-1) is the text after the last dot, lowercased: sinc.PNG gives png. A name with
        // no dot comes back whole, so the contains test keeps a file named png from passing.
        const QString suffix = options.plot->output.section(u'.', -1).toLower();
        if (!options.plot->output.contains(u'.') || (suffix != u"png" && suffix != u"bmp")) {
            *error = QStringLiteral("--output names a .png or .bmp file, not \"%1\".").arg(options.plot->output);
            return std::nullopt;
        }
        // A plot run draws its one function and does nothing else, so any calculator line,
        // --translate or --history is refused.
        if (!options.lines.isEmpty() || options.translateOnly || !options.historyFile.isEmpty()) {
            *error = QStringLiteral("--plot draws one function; it does not take -e, -p, --translate or --history.");
            return std::nullopt;
        }
    }
    // Reached with help or version, or with no plot option at all; the non-plot options are not
    // checked against each other.
    return options;
}

// The ranges stated here match the checks in parseCalcOptions, so a change to one side needs the
// other.
QString calcHelpText()
{
    return QStringLiteral(R"(Usage: vlx-calc [OPTION]...
The VLX engineering calculator in a terminal.

Each line is typed into the calculator's input line and Enter is pressed; what
the input line then shows is printed: a result, or the message of a system
command ("functions", "clear error", "reset", "load history", ... ; "commands"
lists them all). Lines are written in calculator notation: implicit
multiplication (2x, 3(4+5)), powers with ^ (2^3), postfix factorial and percent
(5!, 15%), digit-group commas (1,000), engineering suffixes (4.7k, 20m, 3u), the
multiplication and division signs, and the built-in constants and functions
(pi, e, sin, log, fact, bin, ...). Definitions stay for the next lines (x=7,
function f(x){return x*2}), and ans holds the last result.

With -e or -p, each line is entered in turn. Without them, lines are read from
standard input when it is not a terminal, or at an interactive prompt with line
editing when it is one (leave with Ctrl+D, "exit" or the command "quit").

Each line given with -e or -p or read from standard input that is not a
terminal prints exactly one line on standard output, so that output line N
belongs to line N: its result or message, an empty line for an empty line, and
an empty line for a line that fails (its reason goes to standard error). The
command "quit" prints its message and ends the run: later lines are not entered.
The rows of --rows follow the last line.

A line is entered the way the calculator's input line takes it: a line that
holds characters outside ASCII is taken for a message and emptied before Enter,
so write * and / rather than the Unicode multiplication and division signs
(--translate still shows how they translate).

Options:
  -e, --expression LINE   enter LINE (may be given several times)
  -p, --program CODE      enter CODE as a program line, as Ctrl+Enter does:
                          its definitions stay, nothing is evaluated
      --translate         print each line's translation into script text
                          instead of evaluating it
      --mode MODE         display mode: normal (default), fixed, science or
                          engineering
      --digits N          decimals for fixed, science and engineering (0-9,
                          default 2)
      --angle R|D|G       angle mode: radians, degrees or grads (default: the
                          history file's, else degrees)
      --eng-symbols on|off
                          read a suffix after a number (Y Z E P T G M k m u
                          n p f a z y) as a power of ten, 4.7k = 4700
                          (default on)
      --time-limit SECONDS
                          stop a line whose script runs longer (0.001 to
                          3600, default 5)
      --memory-limit MIB  stop a line whose script needs more memory (256 to
                          1048576, default 2048); scripts run in a separate
                          process, so a line that fails this way, or crashes
                          it, loses the definitions made so far but never the
                          calculator
      --history FILE      load the history list, the angle mode and ans from
                          FILE at start and save them there at the end, and
                          at the interactive prompt after every line (the
                          file is created when missing; a save that fails is
                          reported on standard error and leaves the file
                          as it was)
      --sequence FILE     run the active entries of the start-up table FILE
                          first, as the calculator does when it starts, so
                          that your own constants and functions are defined
                          (the desktop calculator keeps it in
                          ~/.local/share/brindlework/VorlinISTable.db; a
                          missing file is an empty table); each entry
                          reports itself in a history row
      --rows              at the end, print every history row as category,
                          label and content separated by tabs, newest first
      --limit N           keep at most N history rows (default 100)
      --lang zh-TW|zh-CN|en
                          language of labels and messages: Traditional
                          Chinese, Simplified Chinese or English (default:
                          from the locale, LC_ALL, LC_MESSAGES or LANG;
                          VLX_LANGID=1028, 2052 or 1033 overrides the locale)
  -h, --help              show this help and exit
      --version           show the version and exit

Plotting (the plotter's Zoom Fit, drawn into a file without a display):
      --plot FUNCTION     a function of x in calculator notation
      --from A, --to B    the limits, in calculator notation (default -5 and 5;
                          reversed limits are swapped, one that fails to
                          evaluate takes its default)
      --scale R-R|D-R|G-R x in radians (default), degrees or grads; the
                          function takes its argument in that unit
      --size WxH          the picture in pixels (default 320x231)
      --output FILE       the picture, PNG or BMP by its suffix
  For example: vlx-calc --plot 'sin(x)/x' --from -4pi --to 4pi --output sinc.png
      --integral FUNCTION print the area under the function between --from and
                          --to as the plotter's Integral shows it (Simpson's
                          rule over 32768 intervals; reversed limits give the
                          negative area; in D-R and G-R the area counts x in
                          radians)
  For example: vlx-calc --integral 'sin(x)' --from 0 --to 180 --scale D-R

Results that are not finite numbers show as Infinity, -Infinity or NaN in every
display mode.

A line that fails prints its reason on standard error after the label
"Warning" in the language in force, as does a definition of an engineering
symbol (k=5) while --eng-symbols is on, which counts as a failed line.

Exit status:
  0  every line was evaluated and, with --history, the history saved
  1  a line given with -e or -p or read from standard input that is not a
     terminal failed, or the history could not be saved, or an internal error
     stopped the run (each is explained on standard error); a line that fails
     at the interactive prompt does not change the status
  2  a bad command line (nothing is entered)
With --plot: 0 when the file is written; 1 when the function does not
compile, the limits are equal or the file cannot be written (no file is left
then). With --integral: 0 when the area is printed; 1 when the function does
not compile or runs past the time limit.
)");
}
