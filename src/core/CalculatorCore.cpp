#include "core/CalculatorCore.h"

#include "engine/EngineeringSymbols.h"
#include "common/ErrorReport.h"
#include "engine/ScriptFailure.h"
#include "common/TimeFormat.h"
#include "history/HistoryRecordFile.h"
#include "engine/ValueConversion.h"

#include <QDateTime>
#include <QLocale>

#include <exception>

using namespace HistoryCategory;
using Sound = CalculatorWindow::Sound;

namespace {

bool hasNonAscii(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 127; });
}

// Keys that continue from a result shown in the input line instead of starting a
// new line: Enter, the arrows left and right, and the operator keys.
bool continuesResult(int keyCode, int shift)
{
    if (shift == 0) {
        static constexpr int keys[] = {13, 37, 39, 107, 109, 106, 111, 110, 189, 191};
        return std::find(std::begin(keys), std::end(keys), keyCode) != std::end(keys);
    }
    if (shift == 1) {
        // Shift itself and the shifted 1 5 6 7 8 9 0 = (! % ^ & * ( ) +)
        static constexpr int keys[] = {16, 49, 53, 54, 55, 56, 57, 48, 187};
        return std::find(std::begin(keys), std::end(keys), keyCode) != std::end(keys);
    }
    return true;
}

// The date and time as the system writes them in full: short date, time with seconds.
QString generalDateTime(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' '
         + locale.toString(moment.time(), TimeFormat::longTime(locale));
}

// How long changes of the history list are gathered before they are saved: a
// line's rows come together, and a crash loses no more than this.
constexpr std::chrono::milliseconds saveDelay{200};

// A stored text short enough to quote in a message.
QString elided(const QString &text)
{
    constexpr qsizetype shown = 40;
    return text.size() <= shown ? text : text.first(shown) + QChar(0x2026);
}

} // namespace

CalculatorCore::CalculatorCore(InterfaceTexts texts, QObject *parent, EvaluatorLaunch launch)
    : QObject(parent)
    , texts_(std::move(texts))
    , engine_(std::move(launch))
    , actions_(history_, engine_, texts_, relay_, settings)
    , commands_(history_, actions_, engine_, texts_, relay_, settings)
{
    software_title = QStringLiteral("Vorlinex %1.%2").arg(VLX_VERSION_MAJOR).arg(VLX_VERSION_MINOR);
    engine_.setSoftwareTitle(software_title);
    engine_.setCommandDescriptions(
        [this](int index, const QString &traditional) { return texts_.localized(index, traditional); });
    engine_.preloadLibrary();

    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(saveDelay);
    connect(&saveTimer_, &QTimer::timeout, this, &CalculatorCore::saveAsYouGo);
    connect(&history_, &HistoryModel::rowsInserted, this, &CalculatorCore::historyChanged);
    connect(&history_, &HistoryModel::rowsRemoved, this, &CalculatorCore::historyChanged);
    connect(&history_, &HistoryModel::modelReset, this, &CalculatorCore::historyChanged);
    connect(&history_, &HistoryModel::dataChanged, this, &CalculatorCore::historyChanged);
}

CalculatorCore::~CalculatorCore() = default;

void CalculatorCore::setTexts(InterfaceTexts texts)
{
    texts_ = std::move(texts);
    // The command descriptions follow the language.
    engine_.setCommandDescriptions(
        [this](int index, const QString &traditional) { return texts_.localized(index, traditional); });
}

void CalculatorCore::setWindow(CalculatorWindow *window)
{
    relay_.target = window ? window : &relay_.none;
}

void CalculatorCore::setInput(const QString &text, int caret)
{
    setInputQuietly(text, caret);
    emit inputChanged();
}

void CalculatorCore::setInputQuietly(const QString &text, int caret)
{
    inputText_ = text;
    caret_ = std::clamp(caret, 0, int(text.size()));
}

void CalculatorCore::setModeLabel(const QString &text)
{
    if (modeLabel_ == text)
        return;
    modeLabel_ = text;
    emit modeLabelChanged();
}

void CalculatorCore::setLastmode(const QString &mode)
{
    engine_.setAngleMode(mode);
}

void CalculatorCore::takeOverAngleMode()
{
    if (lastmode().isEmpty()) {
        setModeLabel(QStringLiteral("VX"));
        setLastmode(degree_mode);
    } else {
        setModeLabel(lastmode());
    }
}

bool CalculatorCore::keyDown(int keyCode, int shift)
{
    bool hotKey = false;
    try {
        hotKey = commonSteps(keyCode, shift);
    } catch (const std::exception &failure) {
        const auto *scriptFailure = dynamic_cast<const ScriptFailure *>(&failure);
        failurePath(scriptFailure ? scriptFailure->description() : QString::fromUtf8(failure.what()));
    }
    noteEvaluatorRestart();
    emit inputChanged();
    return hotKey;
}

bool CalculatorCore::commonSteps(int keyCode, int shift)
{
    if (window().hotKey(keyCode, shift))
        return true;
    if ((shift == 0 && keyCode != KeyUp && keyCode != KeyDown) || (shift == ControlModifier && keyCode == KeyEnter))
        recall_index = 0;

    QString line = inputText_;
    if (line.removeIf([](QChar c) { return c.unicode() < 32; }).size() != inputText_.size())
        setInputQuietly(line, caret_);

    if (inputText_ == last_result_text && DataCombine && keyCode == KeyEnter) {
        outputToHost();
        return false;
    }

    const bool nonAscii = hasNonAscii(inputText_);
    if (errorsign != u"!" || !error_shown) {
        const bool systemMessage = inputText_.size() >= 1 && inputText_.startsWith(u'#') && inputText_.endsWith(u'#');
        if (systemMessage || nonAscii || inputText_.contains(QStringLiteral("start :"))
            || inputText_.contains(QStringLiteral("quit :")))
            setInputQuietly({}, 0);
        if (inputText_ == software_title || keyCode == KeyEscape
            || (just_evaluated && (shift == 0 || shift == ShiftModifier) && !continuesResult(keyCode, shift)))
            setInputQuietly({}, 0);
    } else {
        error_shown = false;
        errorsign.clear();
    }

    if (shift == ShiftModifier)
        setModeLabel(QStringLiteral("[X]"));
    else if (shift == ControlModifier)
        setModeLabel(QStringLiteral("[P]"));
    else if (!capturing)
        setModeLabel(errorsign + u' ' + lastmode());

    window().updateInputFont();
    if (keyCode == KeyUp || keyCode == KeyDown)
        recall(keyCode);
    else
        typed_text = inputText_;
    if (settings.ifsound && (keyCode > 18 || shift == 0) && keyCode < 128)
        window().playSound(Sound::Keydown);
    window().keyActivity();
    just_evaluated = keyCode == KeyEnter;
    if (keyCode == KeyEnter)
        enterSteps(shift);
    return false;
}

void CalculatorCore::enterSteps(int shift)
{
    engine_.loadLibrary();
    setModeLabel(lastmode());

    // The command runs before the rows are deselected, so that "clear selected"
    // finds the rows the user selected.
    const QString line = inputText_;
    const SystemCommands::Outcome command = commands_.check_sys_command(line);
    history_.deselectAll();
    if (command.quit) {
        setInputQuietly(command.message.value_or(QString()), 0);
        emit inputChanged();
        window().deactivate();
        return;
    }
    if (command.isCommand) {
        if (command.message)
            system_msg = *command.message;
        history_.addRow(texts_.localized(136, u"系統"), line, System);
        setInputQuietly(system_msg, 0);
    }

    if (shift == ShiftModifier) {
        window().plot(line);
        play(Sound::FxPlotted);
    } else if (shift == ControlModifier) {
        const QString translated = engine_.translate(line);
        if (translated != line)
            history_.addRow(texts_.localized(137, u"解釋"), translated, Note);
        history_.addRow(texts_.localized(138, u"程式"), line, Program);
        engine_.evaluator().addCode(translated);
        play(Sound::ProgramEmbedded);
    } else if (!command.isCommand && !line.isEmpty()) {
        if (!evaluateLine(line))
            return; // refused: no trim, the mark stays
    }

    history_.trimTo(settings.data_count_max);
    errorsign.clear();
    history_.selectTopRow();
}

bool CalculatorCore::evaluateLine(const QString &line)
{
    const QString translated = engine_.translate(line);
    if (translated != line)
        history_.addRow(texts_.localized(139, u"解釋"), translated, Note);
    history_.addRow(QString(), line, Expression);

    const bool definition = CalculatorEngine::isDefinition(line);
    if (definition) {
        if (engine_.engineeringAnalysis() && reservedSymbolRefused(line))
            return false;
        history_.relabel(1, texts_.localized(140, u"定義"), Define);
    }

    // One evaluation gives the shown result, last_result_value and ans.
    const CalculatorEngine::Evaluation value = engine_.evaluate(translated, !definition);
    if (definition && value.kind == EvaluatorProtocol::ValueKind::Callable) {
        // function NAME(...){...}: the name is now defined; the line stays as typed.
        setModeLabel(QString(engine_.formatter().modeLetter()) + lastmode());
        setInputQuietly(line, int(line.size()));
        return true;
    }
    const double number = CalculatorEngine::toDouble(value);
    setInputQuietly(engine_.format(number), caret_);
    last_result_text = inputText_;
    setModeLabel(errorsign == u"!" ? errorsign + u' ' + lastmode()
                                   : QString(engine_.formatter().modeLetter()) + lastmode());
    last_result_value = number;
    if (AutoOutputAfterInput && DataCombine)
        DataCombine->setProperty("text", inputText_);
    setInputQuietly(inputText_, int(inputText_.size()));
    // ans was stored with the evaluation; a script that made ans a constant says so now.
    if (!value.answerFailure.isEmpty())
        throw ScriptFailure(value.answerFailure);
    return true;
}

bool CalculatorCore::reservedSymbolRefused(const QString &line)
{
    // Positions counted from 1, as the rule is stated; 0 means "not found".
    const int p = int(line.indexOf(u'=')) + 1;
    const auto at = [&](int position) { return position >= 1 && position <= line.size() ? line.at(position - 1) : QChar(); };
    for (const EngineeringSymbol &entry : engineeringSymbols()) {
        const int q = int(line.indexOf(entry.symbol)) + 1;
        if (!(q > 0 && q < p))
            continue;
        const bool spacedOut = q > 1 && at(q - 1) == u' ' && p - 1 > q && at(p - 1) == u' ';
        const bool leading = q == 1 && (p == 2 || at(p - 1) == u' ');
        if (!spacedOut && !leading)
            continue;

        const QString symbol(entry.symbol);
        raiseWarning(texts_.localized(192, u"啟用「工程符號解析」時，") + QStringLiteral(" '") + symbol
                     + QStringLiteral("' ") + texts_.localized(193, u"是保留字，無法被定義。") + u'(' + symbol
                     + u'=' + entry.power.toString() + u')');
        history_.selectTopRow();
        return true;
    }
    return false;
}

void CalculatorCore::raiseWarning(const QString &text)
{
    errorsign = QStringLiteral("!");
    error_shown = true;
    history_.addRow(texts_.localized(141, u"警示"), text, Warning);
    setModeLabel(errorsign + u' ' + lastmode());
    // Row 2 is now the row of the line that failed.
    if (history_.count() > 1)
        history_.relabel(2, texts_.localized(142, u"錯誤"), Error);
    if (settings.autoexpand_as_error)
        window().request(Commands::Request::ExpandList);
    play(Sound::Alert);
    emit warned(text);
}

void CalculatorCore::outputToHost()
{
    setModeLabel(u'<' + lastmode());
    cal_output = last_result_value;
    DataOutput = last_result_value;
    DataOutputTrigger = true;
    if (DataCombine)
        DataCombine->setProperty("text", ValueConversion::plainText(last_result_value));
    last_result_value = 0;
    last_result_text.clear();
    play(Sound::Output);
}

void CalculatorCore::failurePath(const QString &description)
{
    try {
        if (!inputText_.isEmpty())
            raiseWarning(description);
        history_.selectTopRow();
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:Text1_KeyDown", QString::fromUtf8(failure.what()));
    }
}

void CalculatorCore::data_load()
{
    savingPath_.clear();
    try {
        loadHistoryFile();
    } catch (const std::exception &failure) {
        ErrorReport::report(u"data_load", QString::fromUtf8(failure.what()));
    }
}

void CalculatorCore::loadHistoryFile()
{
    const HistoryFileContents contents = HistoryRecordFile::read(data_path, codePage_);
    QStringList damage;
    restoreAngleMode(contents.mode, damage);
    restoreAnswer(contents.ans, damage);
    for (const HistoryRow &row : contents.rows)
        history_.appendRow(row);

    if (!contents.complete) {
        // Keep the damaged file out of reach of the next save, which would
        // otherwise replace it with the rows read so far.
        const QString keptAs = HistoryRecordFile::keepAside(data_path);
        QString description = contents.failure;
        if (!keptAs.isEmpty())
            description += QStringLiteral(" The file was kept as %1.").arg(keptAs);
        else
            description += QStringLiteral(" The file could not be kept aside, so it is saved over only when the "
                                          "calculator closes.");
        damage.prepend(description);
        if (!keptAs.isEmpty())
            savingPath_ = data_path;
    } else {
        savingPath_ = data_path;
    }
    if (!damage.isEmpty())
        ErrorReport::report(u"data_load", damage.join(u' '));
    if (!contents.complete)
        return;
    history_.addRow(texts_.localized(190, u"系統"),
                    QStringLiteral("start : ") + generalDateTime(QDateTime::currentDateTime()), System);
    history_.trimTo(settings.data_count_max);
    if (history_.count() > 3000)
        askToClearSystemRows();
}

void CalculatorCore::restoreAngleMode(const QString &stored, QStringList &damage)
{
    static const QStringList modes{QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("G")};
    degree_mode = modes.contains(stored) ? stored : QStringLiteral("D");
    if (!stored.isEmpty() && !modes.contains(stored))
        damage << QStringLiteral("The angle mode stored in the history file \"%1\" is \"%2\", none of D, R and G; "
                                 "it was ignored and degrees are used.")
                      .arg(data_path, elided(stored));
}

void CalculatorCore::restoreAnswer(const QString &stored, QStringList &damage)
{
    if (stored.isEmpty())
        return; // ans stays as it was
    // Only ever a number: the file is not trusted to hold code.
    const std::optional<double> number = ValueConversion::answerNumber(stored);
    if (!number) {
        damage << QStringLiteral("The last answer stored in the history file \"%1\" is no number (\"%2\"); it was "
                                 "ignored and ans was left as it was.")
                      .arg(data_path, elided(stored));
        return;
    }
    engine_.restoreAnswer(*number);
}

void CalculatorCore::askToClearSystemRows()
{
    const QString question =
        texts_.localized(202, u"VLX工程計算器歷程清單，閒置資料過多，是否清除其中的系統訊息?");
    if (!window().askYesNo(question))
        return;
    const int removed = history_.removeCategory(System);
    setInput(texts_.localized(169, u"#已清除列表中") + QString::number(removed) + texts_.localized(170, u"項系統訊息#"));
}

bool CalculatorCore::data_save()
{
    // The final save: what was pending goes with it, and the list that the
    // unloading window clears afterwards is no longer the file's.
    saveTimer_.stop();
    savingPath_.clear();
    try {
        history_.addRow(texts_.localized(191, u"系統"),
                        QStringLiteral("quit : ") + generalDateTime(QDateTime::currentDateTime()), System);
        writeHistoryFile();
        return true;
    } catch (const std::exception &failure) {
        ErrorReport::report(u"data_save", QString::fromUtf8(failure.what()));
        return false;
    }
}

bool CalculatorCore::saveHistoryNow()
{
    return saveAsYouGo();
}

void CalculatorCore::historyChanged()
{
    if (keepsFileUpToDate() && !saveTimer_.isActive())
        saveTimer_.start(); // not restarted by later changes, so a steady stream still gets saved
}

bool CalculatorCore::saveAsYouGo()
{
    saveTimer_.stop();
    if (!keepsFileUpToDate())
        return false;
    try {
        writeHistoryFile();
        saveFailureReported_ = false;
        return true;
    } catch (const std::exception &failure) {
        // The next change tries again; one message until then is enough.
        if (!saveFailureReported_) {
            saveFailureReported_ = true;
            ErrorReport::report(u"data_save", QString::fromUtf8(failure.what()));
        }
        return false;
    }
}

QString CalculatorCore::answerToKeep()
{
    try {
        return engine_.answerText();
    } catch (const std::exception &) {
        // The evaluator could not say: keep no ans rather than lose the rows.
        return {};
    }
}

void CalculatorCore::writeHistoryFile()
{
    HistoryRecordFile::write(data_path, history_.rows(), lastmode(), answerToKeep(), codePage_);
    emit historySaved();
}

void CalculatorCore::recall(int keyCode)
{
    if (recall_index < 0)
        recall_index = 0;
    int position = recall_index + (keyCode - 39);
    recall_index = position;
    MouseWheel(position);
}

void CalculatorCore::MouseWheel(int &position)
{
    position = std::clamp(position, 0, history_.count());
    if (position == 1 && shownPosition_ == 0)
        typed_text = inputText_;
    shownPosition_ = position;
    if (position > 0) {
        setInputQuietly(history_.row(position).content, caret_);
        history_.deselectAll();
        history_.setSelected(position, true);
        emit history_.scrollToRequested(position);
        if (settings.autoexpand_as_wheel)
            window().expandListForBrowsing();
    } else {
        setInputQuietly(typed_text, caret_);
    }
    setInputQuietly(inputText_, int(inputText_.size()));
    emit inputChanged();
    window().updateInputFont();
    window().focusInput();
}

void CalculatorCore::keyUp(int keyCode, int shift)
{
    if (keyCode == KeyUp || keyCode == KeyDown) {
        setInput(inputText_, int(inputText_.size()));
        window().focusInput();
    }
    if (shift == 0 && (modeLabel_ == u"[P]" || modeLabel_ == u"[X]"))
        setModeLabel(errorsign + u' ' + lastmode());
    capturing = false;
}

QStringList CalculatorCore::rowLabels() const
{
    return {texts_.localized(136, u"系統"), texts_.localized(137, u"解釋"), texts_.localized(138, u"程式"),
            texts_.localized(140, u"定義"), texts_.localized(141, u"警示"), texts_.localized(142, u"錯誤"),
            QStringLiteral("M40"), QStringLiteral("F65"), QStringLiteral("C54")};
}

void CalculatorCore::noteEvaluatorRestart()
{
    if (!engine_.evaluator().takeRestart())
        return;
    history_.addRow(texts_.localized(206, u"系統"),
                    texts_.localized(207, u"計算引擎已重新啟動：啟動以來輸入的定義與程式已遺失"), System);
}

void CalculatorCore::runMenuCommand(Commands::Id id, int menuRow)
{
    using Commands::Kind;
    const Commands::Command &command = Commands::command(id);
    try {
        switch (command.kind) {
        case Kind::Load:
        case Kind::LoadQuietly:
            if (const std::optional<QString> line = actions_.load(command, menuRow).inputLine)
                setInput(*line);
            break;
        case Kind::Reset:
            resetFromMenu(command);
            break;
        case Kind::Listing:
            window().request(Commands::Request::SlideOut);
            listFromMenu(command);
            window().request(Commands::Request::ExpandList);
            break;
        case Kind::Quit:
            commands_.fromMenu(command, menuRow);
            return; // the calculator is gone
        default:
            commands_.fromMenu(command, menuRow);
            break;
        }
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:poplvw_Click", QString::fromUtf8(failure.what()));
    }
    noteEvaluatorRestart();
}

void CalculatorCore::resetFromMenu(const Commands::Command &command)
{
    engine_.evaluator().reset();
    system_msg = commands_.text(command.message);
    just_evaluated = true;
    history_.addRow(texts_.localized(136, u"系統"), QString::fromUtf16(command.typed), System);
    setInput(system_msg);
}

void CalculatorCore::listFromMenu(const Commands::Command &command)
{
    engine_.loadLibrary();
    system_msg = commands_.text(command.message);
    commands_.list(command);
    // The closing row, as a typed listing leaves it.
    history_.addRow(commands_.text(command.report[0]), QString::fromUtf16(command.typed), System);
    just_evaluated = true;
    setInput(system_msg);
    emit history_.scrollToRequested(1);
}
