// The calculator's keys: typing, Enter with its evaluation, history recall.
#include "core/CalculatorCore.h"

#include "common/Version.h"
#include "common/ErrorReport.h"
#include "engine/EngineeringSymbols.h"
#include "engine/ScriptFailure.h"
#include "engine/ValueConversion.h"

#include <algorithm>
#include <exception>

using namespace HistoryCategory;
using Sound = CalculatorWindow::Sound;

namespace {

// How long changes of the history list are gathered before they are saved: a
// line's rows come together, and a crash loses no more than this.
constexpr std::chrono::milliseconds saveDelay{200};

bool hasNonAscii(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 127; });
}

bool isControlCharacter(QChar c)
{
    // Codes 0 to 31, which include tab and newline, are the characters that commonSteps strips
    // from the input line.
    return c.unicode() < 32;
}

} // namespace

// Each helper gets references to the same history, engine, texts, relay and settings, so all of
// them act on one shared state.
CalculatorCore::CalculatorCore(InterfaceTexts texts, QObject *parent, EvaluatorLaunch launch)
    : QObject(parent)
    , texts_(std::move(texts))
    , engine_(std::move(launch))
    , actions_(history_, engine_, texts_, relay_, settings_)
    , startupTable_(history_, engine_, texts_, settings_, codePage_)
    , commands_(history_, actions_, engine_, texts_, relay_, settings_)
{
    setSoftwareTitle(QString::fromLatin1(Version::Title));
    engine_.setCommandDescriptions(
        [this](int index, const QString &traditional) { return texts_.localized(index, traditional); });
    engine_.preloadLibrary();

    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(saveDelay);
    // The four model signals cover inserts, removals, resets and edits, so every kind of history
    // change reaches historyChanged. The single-shot timer then runs saveAsYouGo once for each
    // timeout.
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
    // A null window is replaced by relay_.none, so relay_.target is never null.
    relay_.target = window ? window : &relay_.none;
}

void CalculatorCore::setInput(const QString &text, int caret)
{
    setInputQuietly(text, caret);
    emit inputChanged();
}

// Sets the text and caret without emitting inputChanged, and the caret is clamped to 0..length.
// For example, caret 9 on "12+3" becomes 4.
void CalculatorCore::setInputQuietly(const QString &text, int caret)
{
    inputText_ = text;
    caret_ = std::clamp(caret, 0, int(text.size()));
}

void CalculatorCore::setModeLabel(const QString &text)
{
    // Skipping an equal text means modeLabelChanged is emitted only on a real change.
    if (modeLabel_ == text)
        return;
    modeLabel_ = text;
    emit modeLabelChanged();
}

void CalculatorCore::setLastmode(const QString &mode)
{
    engine_.setAngleMode(mode);
}

QString CalculatorCore::displayMode() const
{
    return engine_.formatter().digittype;
}

void CalculatorCore::setDisplayMode(const QString &mode)
{
    engine_.formatter().digittype = mode;
}

int CalculatorCore::digits() const
{
    return engine_.formatter().digit;
}

void CalculatorCore::setDigits(int digits)
{
    engine_.formatter().digit = qint16(digits);
}

void CalculatorCore::setEngineeringSymbols(bool on)
{
    engine_.setEngineeringAnalysis(on);
}

void CalculatorCore::setSoftwareTitle(const QString &title)
{
    softwareTitle_ = title;
    engine_.setSoftwareTitle(title);
}

bool CalculatorCore::isReportLine(const QString &line)
{
    // A lone "#" also counts, since it both starts and ends with '#'.
    return (!line.isEmpty() && line.startsWith(u'#') && line.endsWith(u'#'))
        || line.contains(QStringLiteral("start :")) || line.contains(QStringLiteral("quit :"));
}

bool CalculatorCore::clearsOnTouch(const QString &line) const
{
    // These are lines that the next key clears instead of editing: report lines, any line with a
    // character above code 127, and the software title itself.
    return isReportLine(line) || hasNonAscii(line) || line == softwareTitle_;
}

void CalculatorCore::restoreModeLabel()
{
    setModeLabel(errorSign_ + u' ' + lastmode());
}

void CalculatorCore::introduce()
{
    setModeLabel(QStringLiteral("VX"));
    setInput(softwareTitle_);
}

void CalculatorCore::slidBack()
{
    setModeLabel(QStringLiteral("VX"));
}

void CalculatorCore::takeOverAngleMode()
{
    // With no angle mode yet, the label shows VX and the mode is taken from the degree_mode
    // setting; otherwise the label shows the current mode.
    if (lastmode().isEmpty()) {
        setModeLabel(QStringLiteral("VX"));
        setLastmode(settings_.degree_mode);
    } else {
        setModeLabel(lastmode());
    }
}

// Runs the key through commonSteps and turns any std::exception into a warning, using a
// ScriptFailure's own description where the exception is one. On success or failure it then
// records an evaluator restart and emits inputChanged, because the steps set the input quietly. It
// returns true only when the key ran as a hot key.
bool CalculatorCore::keyDown(const KeyStroke &key)
{
    bool hotKey = false;
    try {
        hotKey = commonSteps(key);
    } catch (const std::exception &failure) {
        const auto *scriptFailure = dynamic_cast<const ScriptFailure *>(&failure);
        failurePath(scriptFailure ? scriptFailure->description() : QString::fromUtf8(failure.what()));
    }
    noteEvaluatorRestart();
    emit inputChanged();
    return hotKey;
}

// The steps run in a fixed order: hot keys first, which end the key, then the recall reset,
// stripping control characters, sending a repeated result to the host, clearing the line, the mode
// label, recall or remembering the typed text, the click sound, and last the Enter steps.
bool CalculatorCore::commonSteps(const KeyStroke &key)
{
    if (runHotKey(key))
        return true;
    const int held = key.held();
    // A plain key other than Up or Down, or Ctrl+Enter, ends history browsing, so the next Down
    // starts again from row 1.
    if ((held == KeyStroke::NoneHeld && !key.isUpOrDown()) || (held == KeyStroke::ControlHeld && key.isEnter()))
        recallIndex_ = 0;

    QString line = inputText_;
    // The size comparison rewrites the input only when characters were actually removed.
    if (line.removeIf(isControlCharacter).size() != inputText_.size())
        setInputQuietly(line, caret_);

    // Enter on an unchanged last result, with a DataCombine object set, sends that result to the
    // host instead of evaluating it again.
    if (inputText_ == lastResultText_ && dataCombine_ && key.isEnter()) {
        outputToHost();
        return false;
    }

    // Normally the line is cleared on Escape, or right after an evaluation when no modifier or
    // only Shift is held and the key does not continue the result. While a warning is showing ("!"
    // with errorShown_), this key only clears the warning state and keeps the line.
    if (errorSign_ != u"!" || !errorShown_) {
        const bool newLine = key.key == Qt::Key_Escape
            || (justEvaluated_ && (held == KeyStroke::NoneHeld || held == KeyStroke::ShiftHeld)
                && !key.continuesResult());
        if (clearsOnTouch(inputText_) || newLine)
            setInputQuietly({}, 0);
    } else {
        errorShown_ = false;
        errorSign_.clear();
    }

    // While held, Shift shows [X] and Control shows [P]; keyUp puts the usual label back.
    if (held == KeyStroke::ShiftHeld)
        setModeLabel(QStringLiteral("[X]"));
    else if (held == KeyStroke::ControlHeld)
        setModeLabel(QStringLiteral("[P]"));
    else if (!capturing_)
        restoreModeLabel();

    window().updateInputFont();
    if (key.isUpOrDown())
        recall(key);
    else
        typedText_ = inputText_;
    if (settings_.ifsound && key.clicks())
        window().playSound(CalculatorWindow::Sound::Keydown);
    window().keyActivity();
    // This is set before enterSteps runs, so the next key sees that Enter was pressed even if the
    // evaluation throws.
    justEvaluated_ = key.isEnter();
    if (key.isEnter())
        enterSteps(key);
    return false;
}

// System commands are checked first. Then Shift plots the line, Control stores it as program code,
// and a plain non-empty line is evaluated. Afterwards the history is trimmed to data_count_max,
// the error mark is cleared and the top row selected. A quit or a refused definition returns
// before that.
void CalculatorCore::enterSteps(const KeyStroke &key)
{
    const int held = key.held();
    engine_.loadLibrary();
    setModeLabel(lastmode());

    // The command runs before the rows are deselected, so that "clear selected"
    // finds the rows the user selected.
    const QString line = inputText_;
    const SystemCommands::Outcome command = commands_.check_sys_command(line);
    history_.deselectAll();
    if (command.quit) {
        // On quit the command's message is shown and the window is deactivated; nothing after this
        // runs.
        setInputQuietly(command.message.value_or(QString()), 0);
        emit inputChanged();
        window().deactivate();
        return;
    }
    if (command.isCommand) {
        // The message persists in systemMessage_, so a command without a message of its own shows
        // the previous one.
        if (command.message)
            systemMessage_ = *command.message;
        history_.addRow(texts_.localized(136, u"系統"), line, System);
        setInputQuietly(systemMessage_, 0);
    }

    if (held == KeyStroke::ShiftHeld) {
        window().plot(line);
        play(Sound::FxPlotted);
    } else if (held == KeyStroke::ControlHeld) {
        // With Control held, the translated text goes to the evaluator as code. A Note row is
        // added only when translation changed the line.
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

    history_.trimTo(settings_.data_count_max);
    errorSign_.clear();
    history_.selectTopRow();
}

// Adds the Note and Expression rows, then evaluates once; for definitions the second argument of
// evaluate is false. A definition is first checked against the engineering symbols and relabelled
// Define. A callable result keeps the typed line; any other result is formatted into the input
// with the caret at its end and remembered as the last result.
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
        // addRow puts rows at the top, so row 1 is the Expression row just added.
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
    lastResultText_ = inputText_;
    if (errorSign_ == u"!")
        restoreModeLabel();
    else
        setModeLabel(QString(engine_.formatter().modeLetter()) + lastmode());
    lastResultValue_ = number;
    // With auto output on, each evaluated result also goes to DataCombine's text at once.
    if (settings_.auto_output_after_input && dataCombine_)
        dataCombine_->setProperty("text", inputText_);
    setInputQuietly(inputText_, int(inputText_.size()));
    // ans was stored with the evaluation; a script that made ans a constant says so now.
    if (!value.answerFailure.isEmpty())
        throw ScriptFailure(value.answerFailure);
    return true;
}

// Refuses a definition whose name is an engineering symbol. The symbol must occur before the first
// '=' and either open the line, with '=' right after it or a space before the '=', or follow a
// space with another space just before the '='. For example, in "k = 5" p is 3 and q is 1, and the
// character at 2 is a space, so the line is refused if k is a symbol.
bool CalculatorCore::reservedSymbolRefused(const QString &line)
{
    // Positions counted from 1, as the rule is stated; 0 means "not found".
    const int p = int(line.indexOf(u'=')) + 1;
    // Returns the character at a 1-based position, or a null QChar outside the line, so no check
    // reads out of range.
    const auto at = [&](int position) { return position >= 1 && position <= line.size() ? line.at(position - 1) : QChar(); };
    for (const EngineeringSymbol &entry : ::engineeringSymbols()) {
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

// Marks the error with "!", adds a Warning row at the top and relabels the failed line below it as
// Error. It may also expand the list, then plays the alert and emits warned.
void CalculatorCore::raiseWarning(const QString &text)
{
    errorSign_ = QStringLiteral("!");
    errorShown_ = true;
    history_.addRow(texts_.localized(141, u"警示"), text, Warning);
    restoreModeLabel();
    // Row 2 is now the row of the line that failed.
    if (history_.count() > 1)
        history_.relabel(2, texts_.localized(142, u"錯誤"), Error);
    if (settings_.autoexpand_as_error)
        window().request(Commands::Request::ExpandList);
    play(Sound::Alert);
    emit warned(text);
}

// Sends the last result to the host in three forms: outputValue_, dataOutput_ with its trigger
// set, and DataCombine's text property as plain text. The label shows '<' followed by the angle
// mode.
void CalculatorCore::outputToHost()
{
    setModeLabel(u'<' + lastmode());
    outputValue_ = lastResultValue_;
    dataOutput_ = lastResultValue_;
    dataOutputTrigger_ = true;
    if (dataCombine_)
        dataCombine_->setProperty("text", ValueConversion::plainText(lastResultValue_));
    lastResultValue_ = 0;
    lastResultText_.clear();
    play(Sound::Output);
}

void CalculatorCore::failurePath(const QString &description)
{
    // A warning is raised only when the input line has text. Any failure while handling it is
    // reported under frm_cal:Text1_KeyDown instead of escaping keyDown.
    try {
        if (!inputText_.isEmpty())
            raiseWarning(description);
        history_.selectTopRow();
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:Text1_KeyDown", QString::fromUtf8(failure.what()));
    }
}

void CalculatorCore::recall(const KeyStroke &key)
{
    // A negative index is reset to 0. Down then adds 1 and Up subtracts 1, and browseTo clamps the
    // position that is shown.
    if (recallIndex_ < 0)
        recallIndex_ = 0;
    // Down walks back in time, Up towards the typed line.
    recallIndex_ += key.key == Qt::Key_Down ? 1 : -1;
    browseTo(recallIndex_);
}

// Position 0 is the typed line, and 1 to count are the history rows, newest first. Moving from 0
// to row 1 saves the current input as typedText_, so Up back to 0 restores it. A row is shown,
// selected alone and scrolled to, and the caret always ends at the end of the line.
int CalculatorCore::browseTo(int position)
{
    position = std::clamp(position, 0, history_.count());
    if (position == 1 && shownPosition_ == 0)
        typedText_ = inputText_;
    shownPosition_ = position;
    if (position > 0) {
        setInputQuietly(history_.row(position).content, caret_);
        history_.deselectAll();
        history_.setSelected(position, true);
        emit history_.scrollToRequested(position);
        if (settings_.autoexpand_as_wheel)
            window().expandListForBrowsing();
    } else {
        setInputQuietly(typedText_, caret_);
    }
    setInputQuietly(inputText_, int(inputText_.size()));
    emit inputChanged();
    window().updateInputFont();
    window().focusInput();
    return position;
}

// Releasing Up or Down puts the caret at the end, emits inputChanged and focuses the input again.
// Releasing with no modifier restores a label left as [P] or [X].
void CalculatorCore::keyUp(const KeyStroke &key)
{
    if (key.isUpOrDown()) {
        setInput(inputText_, int(inputText_.size()));
        window().focusInput();
    }
    if (key.held() == KeyStroke::NoneHeld && (modeLabel_ == u"[P]" || modeLabel_ == u"[X]"))
        restoreModeLabel();
    capturing_ = false;
}

QStringList CalculatorCore::rowLabels() const
{
    return {texts_.localized(136, u"系統"), texts_.localized(137, u"解釋"), texts_.localized(138, u"程式"),
            texts_.localized(140, u"定義"), texts_.localized(141, u"警示"), texts_.localized(142, u"錯誤"),
            QStringLiteral("M40"), QStringLiteral("F65"), QStringLiteral("C54")};
}

// Adds one System row when the evaluator reports a restart since it was last asked; keyDown calls
// this after every key.
void CalculatorCore::noteEvaluatorRestart()
{
    if (!engine_.evaluator().takeRestart())
        return;
    history_.addRow(texts_.localized(206, u"系統"),
                    texts_.localized(207, u"計算引擎已重新啟動：啟動以來輸入的定義與程式已遺失"), System);
}

