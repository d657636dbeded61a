// What the user does with the pointer and the hot keys, as the calculator's
// rules answer it: the mode label, the input line, the history list and its
// menus, and values handed over by the host.
#include "core/CalculatorCore.h"

#include "common/ErrorReport.h"
#include "core/HotKeys.h"
#include "engine/LibraryCatalogues.h"
#include "engine/ScriptFailure.h"
#include "engine/ValueConversion.h"

#include <cmath>
#include <exception>

using namespace HistoryCategory;
using Sound = CalculatorWindow::Sound;
using Commands::Request;

namespace {

// R, D, G and round again, after the mode the label ends with.
QString nextAngleMode(const QString &label)
{
    // The label's last character picks the next mode: a label of "+D" gives "G", "R" gives "D",
    // and any other ending (including an empty label, whose null character matches nothing, or
    // "VX") gives "R".
    const QChar last = label.isEmpty() ? QChar() : label.back();
    return last == u'R' ? QStringLiteral("D") : last == u'D' ? QStringLiteral("G") : QStringLiteral("R");
}

} // namespace

// --- Hot keys ---

bool CalculatorCore::hotKey(const KeyStroke &key)
{
    // The restart note follows every key, matched or not, since an action such as Reset can run
    // scripts.
    const bool consumed = runHotKey(key);
    noteEvaluatorRestart();
    return consumed;
}

// A key that is no hot key returns false at once, so it reaches the input line untouched.
bool CalculatorCore::runHotKey(const KeyStroke &key)
{
    const std::optional<HotKeys::HotKey> hotKey = HotKeys::find(key);
    if (!hotKey)
        return false;
    try {
        using enum HotKeys::Action;
        switch (hotKey->action) {
        case Standby: window().request(Request::Standby); break;
        case ToggleList: window().request(Request::ToggleList); break;
        case CycleAngleMode: cycleAngleMode(); break;
        case ToggleSymbols: toggleEngineeringSymbols(); break;
        case CycleDisplayMode: cycleDisplayMode(); break;
        case SetWidth: window().request(Request::SetWidth, hotKey->argument); break;
        case FullWidth: window().request(Request::Widen, Commands::FullScreen); break;
        case Digits: chooseDigits(hotKey->argument); break;
        case Reset: runMenuCommand(Commands::Id::Reset); break;
        case Quit: window().deactivate(); break;
        }
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:VLX_HotKey", QString::fromUtf8(failure.what()));
    }
    // The hot key's own `consumes` is returned even when its action threw, so a failing hot key
    // still stays out of the line.
    return hotKey->consumes;
}

// --- The mode label ---

void CalculatorCore::cycleAngleMode()
{
    // The next mode comes from the label, not from lastmode(), so a label like "+R" still advances
    // to "D"; the engine, the settings' degree_mode and the label then all take the same value.
    const QString next = nextAngleMode(modeLabel_);
    setLastmode(next);
    settings_.degree_mode = next;
    setModeLabel(next);
}

// "VX" is the label's sign until the first slide-out.
void CalculatorCore::modeLabelDoubleClicked()
{
    // Before the first slide-out there is no mode to change.
    if (modeLabel_ != u"VX")
        cycleAngleMode();
}

void CalculatorCore::toggleEngineeringSymbols()
{
    // The mode is read before the toggle; turning symbols on in degrees gives the label "+D",
    // turning them off gives "_D".
    const QString mode = lastmode();
    const bool on = !engine_.engineeringAnalysis();
    engine_.setEngineeringAnalysis(on);
    setModeLabel((on ? u'+' : u'_') + mode);
}

void CalculatorCore::cycleDisplayMode()
{
    static const QStringList order{QStringLiteral("normal"), QStringLiteral("fixed"), QStringLiteral("science"),
                                   QStringLiteral("engineering")};
    // indexOf gives -1 for an unknown type, so (-1 + 1) % 4 picks "normal"; "engineering" at index
    // 3 wraps to (3 + 1) % 4 = 0, also "normal".
    QString &type = engine_.formatter().digittype;
    // An unknown mode starts the round again.
    type = order.at((order.indexOf(type) + 1) % order.size());
    setModeLabel(engine_.formatter().modeLetter() + lastmode());
}

void CalculatorCore::chooseDigits(int digits)
{
    // The count is narrowed to qint16; chooseDigits(4) in radians shows "4R".
    engine_.formatter().digit = qint16(digits);
    setModeLabel(QString::number(digits) + lastmode());
}

void CalculatorCore::pointerOverModeLabel()
{
    // "!" marks a shown warning; only then does hovering put the plain label back.
    if (errorSign_ == u"!")
        restoreModeLabel();
}

void CalculatorCore::acknowledgeWarning()
{
    if (errorSign_ != u"!")
        return;
    // The sign is cleared last, after the list is opened and scrolled to row 1, so a later hover
    // no longer restores the label.
    setModeLabel(lastmode());
    window().request(Request::ExpandList);
    emit history_.scrollToRequested(1);
    errorSign_.clear();
}

void CalculatorCore::scrollLockSwitched(bool on)
{
    // With sounds off nothing plays; otherwise Clear finishes before the on or off sound starts.
    if (!settings_.ifsound)
        return;
    window().playSoundAndWait(Sound::Clear);
    window().playSound(on ? Sound::Output : Sound::Input);
}

QString CalculatorCore::modeToolTip(const QString &otherwise) const
{
    // Parts are prepended, so the widest tip reads "Engineering-Symbols-Analized/Fixed-digits
    // Mode/Degree-Mode(dbl-click)"; an unknown digittype adds no part.
    const QString mode = lastmode();
    QString tip = mode == u"R" ? QStringLiteral("Radian-Mode(dbl-click)")
        : mode == u"G"         ? QStringLiteral("Grad-Mode(dbl-click)")
        : mode == u"D"         ? QStringLiteral("Degree-Mode(dbl-click)")
                               : otherwise;
    const QString &type = engine_.formatter().digittype;
    if (type == u"engineering")
        tip.prepend(QStringLiteral("Engineering-Mode/"));
    else if (type == u"normal")
        tip.prepend(QStringLiteral("Normal-Mode/"));
    else if (type == u"fixed")
        tip.prepend(QStringLiteral("Fixed-digits Mode/"));
    else if (type == u"science")
        tip.prepend(QStringLiteral("Science-Mode/"));
    if (engine_.engineeringAnalysis())
        tip.prepend(QStringLiteral("Engineering-Symbols-Analized/"));
    return tip;
}

void CalculatorCore::dropOnModeLabel(const QString &text)
{
    QString taken = text;
    // Characters below 32 are dropped, and the current line is kept as the typed text for recall
    // before it is replaced.
    taken.removeIf([](QChar c) { return c.unicode() < 32; });
    typedText_ = inputText_;
    setInput(taken);
}

// --- The input line ---

void CalculatorCore::inputPressed()
{
    // Any press ends the just-evaluated state, whether or not the line is cleared.
    justEvaluated_ = false;
    if (clearsOnTouch(inputText_))
        setInput(QString());
}

void CalculatorCore::paste(const QString &text)
{
    // The replaced line stays reachable by recall; the 'P' sign lasts until the next release in
    // the line.
    typedText_ = inputText_;
    setInput(text);
    setModeLabel(u'P' + lastmode());
    play(Sound::Datacopied);
}

QString CalculatorCore::copy()
{
    setModeLabel(u'C' + lastmode());
    play(Sound::Datapasted);
    return inputText_;
}

void CalculatorCore::inputReleased(bool clickedIn)
{
    // The copy or paste sign set by copy() or paste() goes at the next release.
    if (modeLabel_.startsWith(u'C') || modeLabel_.startsWith(u'P'))
        restoreModeLabel();
    if (clickedIn)
        play(Sound::GotFocus);
}

void CalculatorCore::stripControlCharacters()
{
    QString line = inputText_;
    // removeIf works on the copy in place; the sizes differ only when something was removed, so an
    // unchanged line emits no inputChanged.
    if (line.removeIf([](QChar c) { return c.unicode() < 32; }).size() != inputText_.size())
        setInput(line);
}

void CalculatorCore::dropIntoInput()
{
    typedText_ = inputText_;
}

// --- The history list ---

void CalculatorCore::wheelTurned(int delta)
{
    // A notch is 120 and turning up lowers the position: from 3, delta 120 gives 2 and delta -240
    // gives 5; a half notch gives 2.5, which lround takes to 3. browseTo's clamped answer becomes
    // the new start.
    wheelPosition_ = browseTo(int(std::lround(wheelPosition_ - delta / 120.0)));
}

void CalculatorCore::rowClicked(int position)
{
    // Rows are numbered from 1; the clicked position is kept as the recall index.
    setInput(history_.row(position).content);
    recallIndex_ = position;
}

void CalculatorCore::listPressed(int position, Qt::MouseButton button)
{
    // Right presses stay silent; a left press below the rows (position 0) brings back the typed
    // line.
    if (button != Qt::RightButton && position > 0)
        play(Sound::Keydown);
    if (button == Qt::LeftButton && position == 0)
        setInput(typedText_);
}

bool CalculatorCore::listKeyDown(const KeyStroke &key, int current)
{
    // A hot key ends the handling here; otherwise false is returned so the list still moves its
    // selection.
    if (hotKey(key))
        return true;
    // No click sounds at the edges (Up on row 1, Down on the last row) or while a modifier is
    // held.
    const bool quiet = (key.key == Qt::Key_Up && current == 1)
        || (key.key == Qt::Key_Down && current == history_.count()) || key.held() != KeyStroke::NoneHeld;
    if (!quiet)
        play(Sound::Keydown);
    // Up from row 1 leaves the list for the typed line, which is put back.
    if (key.key == Qt::Key_Up && current == 1)
        setInput(typedText_);
    return false;
}

QString CalculatorCore::rowToolTip(int position) const
{
    // Out-of-range positions and rows without a label get no tip; unlabelled rows show their
    // content.
    if (position < 1 || position > history_.count())
        return {};
    const HistoryRow &row = history_.row(position);
    if (row.label.isEmpty())
        return row.content;
    bool isNumber = false;
    // The label after its first letter must be a positive number: "F12" looks up entry 12 of the
    // function catalogue, while "X3" has no catalogue and gets no tip at all.
    const double number = row.label.mid(1).toDouble(&isNumber);
    if (!isNumber || number <= 0)
        return row.content;
    const int n = int(number);
    const LibraryCatalogues &library = engine_.library(); // const: no evaluator call in a tip
    const QList<CatalogueEntry> *catalogue = row.label.startsWith(u'M') ? &library.commandTable()
        : row.label.startsWith(u'F')                                    ? &library.functionCatalogue()
        : row.label.startsWith(u'C')                                    ? &library.constantCatalogue()
                                                                        : nullptr;
    if (!catalogue)
        return {};
    // The number indexes the catalogue directly; past its end the tip is empty.
    return n < catalogue->size() ? catalogue->at(n).description : QString();
}

void CalculatorCore::runMenuCommand(Commands::Id id, int menuRow)
{
    using Commands::Kind;
    const Commands::Command &command = Commands::command(id);
    try {
        // Adding to the start-up table is handled before the kinds and returns without the restart
        // note; a row outside 1 to count is ignored.
        if (id == Commands::Id::AddToStartupTable) {
            if (menuRow >= 1 && menuRow <= history_.count())
                window().addToStartupTable(history_.row(menuRow).content);
            return;
        }
        switch (command.kind) {
        case Kind::Load:
        case Kind::LoadQuietly:
            // A load that yields no input line leaves the line as it is.
            if (const std::optional<QString> line = actions_.load(command, menuRow).inputLine)
                setInput(*line);
            break;
        case Kind::Reset:
            resetFromMenu(command);
            break;
        case Kind::Listing:
            // The calculator slides out before the listing is written and the list is expanded
            // afterwards.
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
    // The evaluator is reset first, then the message is both kept as the system message and shown
    // in the line, with a System row naming the typed command.
    engine_.evaluator().reset();
    systemMessage_ = commands_.text(command.message);
    justEvaluated_ = true;
    history_.addRow(texts_.localized(136, u"系統"), QString::fromUtf16(command.typed), System);
    setInput(systemMessage_);
}

void CalculatorCore::listFromMenu(const Commands::Command &command)
{
    // The library is loaded before listing, so the catalogues are there to be written.
    engine_.loadLibrary();
    systemMessage_ = commands_.text(command.message);
    commands_.list(command);
    // The closing row, as a typed listing leaves it.
    history_.addRow(commands_.text(command.report[0]), QString::fromUtf16(command.typed), System);
    justEvaluated_ = true;
    setInput(systemMessage_);
    emit history_.scrollToRequested(1);
}

// --- The host ---

bool CalculatorCore::captureText(const QString &selection)
{
    // Set even for blank text that changes nothing.
    capturing_ = true; // the next key leaves the mode label's sign alone
    if (selection.trimmed().isEmpty())
        return false;
    const QString translated = engine_.translate(selection);
    if (translated.trimmed().isEmpty())
        return false;
    engine_.loadLibrary();
    try {
        const CalculatorEngine::Evaluation value = engine_.evaluate(translated, false);
        // A callable result is treated like a failed evaluation, so the raw selection is shown
        // instead.
        if (value.kind == EvaluatorProtocol::ValueKind::Callable)
            throw ScriptFailure(QStringLiteral("Type mismatch"));
        // The value as its text reads back: 15 significant digits; no number, 0.
        double number = 0;
        // A number is read back from its plain text; other value kinds, or text that does not read
        // back, leave 0.
        if (value.kind == EvaluatorProtocol::ValueKind::Number
            && !ValueConversion::readsAsNumber(ValueConversion::plainText(value.number), &number))
            number = 0;
        calInput_ = number;
        // The captured value is shown in the current display format and becomes ans; the note row
        // keeps the translated text that was evaluated.
        setInput(engine_.format(calInput_));
        engine_.restoreAnswer(calInput_);
        history_.addRow(texts_.localized(137, u"解釋"), translated, Note);
    } catch (const std::exception &) {
        setInput(selection); // not a calculation: the text itself
    }
    window().updateInputFont();
    noteEvaluatorRestart();
    return true;
}

std::optional<QString> CalculatorCore::valueToPaste()
{
    try {
        // The line as it stands, untranslated: as a rule it shows a result.
        const CalculatorEngine::Evaluation value = engine_.evaluate(inputText_, false);
        noteEvaluatorRestart();
        if (value.kind != EvaluatorProtocol::ValueKind::Number)
            return std::nullopt;
        return ValueConversion::plainText(value.number);
    } catch (const std::exception &) {
        // The restart note is needed on both paths, since a failing script may have replaced the
        // evaluator.
        noteEvaluatorRestart();
        return std::nullopt;
    }
}

void CalculatorCore::showTransfer(bool in)
{
    // '>' with the input sound for a transfer in, '<' with the output sound for one out.
    setModeLabel((in ? u'>' : u'<') + lastmode());
    play(in ? Sound::Input : Sound::Output);
}

void CalculatorCore::receiveHostInput(double value)
{
    // The value is shown through the engine's formatter, so the current display mode and digits
    // apply.
    setModeLabel(u'>' + lastmode());
    setInput(engine_.format(value));
    play(Sound::Input);
}
