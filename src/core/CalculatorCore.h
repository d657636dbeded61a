#pragma once

#include "common/CodePage.h"
#include "common/InterfaceTexts.h"
#include "core/CalculatorSettings.h"
#include "core/CalculatorWindow.h"
#include "core/HistoryActions.h"
#include "core/KeyStroke.h"
#include "core/StartupTable.h"
#include "core/SystemCommands.h"
#include "engine/CalculatorEngine.h"
#include "history/HistoryModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

// The calculator behind the calculator window, without any widget: the input
// line's text and caret, the mode label, the result and error state, the script
// engine with its library, the history list, the commands and the hot keys. It
// owns the calculator's state and rules; the window (or vlx-calc) turns what the
// user does into the intents below and shows the properties, and the core asks
// the window for what only a window can do through CalculatorWindow.
class CalculatorCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString input READ inputText NOTIFY inputChanged)
    Q_PROPERTY(int caret READ caret NOTIFY inputChanged)
    Q_PROPERTY(QString modeLabel READ modeLabel WRITE setModeLabel NOTIFY modeLabelChanged)
    Q_PROPERTY(QString angleMode READ lastmode WRITE setLastmode)
    Q_PROPERTY(QString displayMode READ displayMode WRITE setDisplayMode)
    Q_PROPERTY(int digits READ digits WRITE setDigits)
    Q_PROPERTY(bool engineeringSymbols READ engineeringSymbols WRITE setEngineeringSymbols)
    Q_PROPERTY(QString softwareTitle READ softwareTitle WRITE setSoftwareTitle)
    Q_PROPERTY(QString systemMessage READ systemMessage)
    Q_PROPERTY(QString errorSign READ errorSign)
    Q_PROPERTY(bool justEvaluated READ justEvaluated)
    Q_PROPERTY(QString typedText READ typedText)
    Q_PROPERTY(int recallIndex READ recallIndex)
    Q_PROPERTY(QString lastResultText READ lastResultText)
    Q_PROPERTY(double lastResultValue READ lastResultValue)
    Q_PROPERTY(double outputValue READ outputValue)
    Q_PROPERTY(QObject *dataCombine READ dataCombine WRITE setDataCombine)
    Q_PROPERTY(double dataOutput READ dataOutput WRITE setDataOutput)
    Q_PROPERTY(bool dataOutputTrigger READ dataOutputTrigger WRITE setDataOutputTrigger)

public:
    // The evaluator that runs the scripts starts here, so that it gets ready
    // while the caller goes on with its own start.
    explicit CalculatorCore(InterfaceTexts texts = InterfaceTexts(), QObject *parent = nullptr,
                            EvaluatorLaunch launch = EvaluatorLaunch());
    ~CalculatorCore() override;

    // The window the core asks for sounds, slides, list expansion, plots and
    // questions; without one, every request is ignored. The window outlives the core
    // or is detached first.
    void setWindow(CalculatorWindow *window);

    // Every setting, which the component's properties forward to.
    CalculatorSettings &settings() { return settings_; }
    const CalculatorSettings &settings() const { return settings_; }

    // --- Intents of the input line ---

    // A key pressed in the input line; true when a hot key took it, which then
    // must not reach the line. Enter evaluates the line; with Shift it plots it,
    // with Ctrl it adds it as a program.
    bool keyDown(const KeyStroke &key);
    void keyUp(const KeyStroke &key);
    bool enter(Qt::KeyboardModifiers modifiers = {}) { return keyDown(KeyStroke(Qt::Key_Return, modifiers)); }
    // A hot key pressed anywhere in the calculator; true when it was one that the
    // line must not see.
    bool hotKey(const KeyStroke &key);
    // The input line as the user left it.
    void setInput(const QString &text, int caret);
    void setInput(const QString &text) { setInput(text, int(text.size())); }
    // The pointer pressed in the input line: a shown result, message or title goes.
    void inputPressed();
    // The right button: the clipboard's text replaces the line.
    void paste(const QString &text);
    // The middle button: the line's text, for the clipboard.
    QString copy();
    // A button let go in the input line; `clickedIn` for a left click that
    // selected nothing.
    void inputReleased(bool clickedIn);
    // Control characters that reached the line (pasted, dropped) are taken out.
    void stripControlCharacters();
    // Text dropped on the mode label replaces the line; text dropped into the
    // line keeps the line as typed for recall.
    void dropOnModeLabel(const QString &text);
    void dropIntoInput();

    // --- Intents of the mode label ---

    void pointerOverModeLabel();
    // A left click on the label while a warning is shown: the list opens on it.
    void acknowledgeWarning();
    void modeLabelDoubleClicked();
    void cycleAngleMode();
    void cycleDisplayMode();
    void toggleEngineeringSymbols();
    // The digits of the fixed display (F1 to F9; F12 for 0).
    void chooseDigits(int digits);
    // Scroll Lock was switched from the label.
    void scrollLockSwitched(bool on);
    // What the mode label's tool tip says; `otherwise` when the mode is none of R, D, G.
    QString modeToolTip(const QString &otherwise) const;

    // --- Intents of the history list ---

    // History recall: Up walks towards the newest row and the typed line, Down
    // back in time. browseTo shows row `position` (0: the typed line), clamping
    // it to the rows there are, and gives the position shown.
    int browseTo(int position);
    // A wheel turn of `delta` (120 a notch) near the calculator walks the history.
    void wheelTurned(int delta);
    // A row clicked; a press on the list (position 0: below the rows).
    void rowClicked(int position);
    void listPressed(int position, Qt::MouseButton button);
    // A key pressed in the list on row `current`; true when a hot key took it.
    bool listKeyDown(const KeyStroke &key, int current);
    // The list's tool tip for the row at `position` (catalogue rows explain themselves).
    QString rowToolTip(int position) const;
    // A command chosen in the history list's popup menu (on row `menuRow`) or in
    // the main menu.
    void runMenuCommand(Commands::Id id, int menuRow = 0);

    // --- Intents of the host ---

    // A value handed over by the host program: shown in the line, with its sign.
    void receiveHostInput(double value);
    // The last value taken in: handed over by the host, or captured.
    double calInput() const { return calInput_; }
    void setCalInput(double value) { calInput_ = value; }

    // --- Intents of text capture ---
    // The text selected in another program, read after a short middle click: a
    // calculation shows its result (ans takes it, a note row shows how it was
    // read), other text shows as it is, blank text changes nothing (false).
    bool captureText(const QString &selection);
    // A long middle press: the input line evaluated as it stands, as text to
    // paste into another program; nothing when it does not evaluate.
    std::optional<QString> valueToPaste();
    // The mode label's sign of a transfer and its sound: '>' in, '<' out.
    void showTransfer(bool in);

    // After any action that ran scripts: when the evaluator had to be replaced (a
    // script crashed it, ran out of memory or past its time), a system row says
    // that the definitions typed since start are gone. The core's own entry
    // points do this themselves.
    void noteEvaluatorRestart();

    // --- State ---

    const QString &inputText() const { return inputText_; }
    int caret() const { return caret_; }
    const QString &modeLabel() const { return modeLabel_; }
    void setModeLabel(const QString &text);
    QString lastmode() const { return engine_.angleMode(); }
    void setLastmode(const QString &mode);
    QString displayMode() const;
    void setDisplayMode(const QString &mode);
    int digits() const;
    void setDigits(int digits);
    bool engineeringSymbols() const { return engine_.engineeringAnalysis(); }
    void setEngineeringSymbols(bool on);
    const QString &softwareTitle() const { return softwareTitle_; }
    void setSoftwareTitle(const QString &title);
    const QString &systemMessage() const { return systemMessage_; }
    const QString &errorSign() const { return errorSign_; }
    bool justEvaluated() const { return justEvaluated_; }
    const QString &typedText() const { return typedText_; }
    int recallIndex() const { return recallIndex_; }
    const QString &lastResultText() const { return lastResultText_; }
    double lastResultValue() const { return lastResultValue_; }
    double outputValue() const { return outputValue_; }
    QObject *dataCombine() const { return dataCombine_; }
    void setDataCombine(QObject *box) { dataCombine_ = box; }
    double dataOutput() const { return dataOutput_; }
    void setDataOutput(double value) { dataOutput_ = value; }
    bool dataOutputTrigger() const { return dataOutputTrigger_; }
    void setDataOutputTrigger(bool on) { dataOutputTrigger_ = on; }

    // The lines the calculator writes itself (messages between #, the start and
    // quit rows): shown in a plain font, and gone at the next key.
    static bool isReportLine(const QString &line);

    // The calculator introduces itself until the first key, and shows its sign
    // again while it is slid back; the angle mode takes degree_mode the first
    // time it slides out.
    void introduce();
    void slidBack();
    void takeOverAngleMode();

    // The history file at settings().data_path: load fills the empty list and
    // restores the angle mode to start in and ans; save adds the quit stamp and
    // writes the list, and says whether the file now holds it (a failure is also
    // reported).
    //
    // From data_load on, every change of the list (rows added, removed, cleared,
    // trimmed or relabelled) is saved as you go, without the quit stamp: changes
    // that come together are written once, a short while after the first of them,
    // so a logout or a crash loses that while at most. Saving as you go keeps to
    // the path that was loaded: it pauses while data_path is empty or another file.
    // data_save is the final save of a window: it writes whatever was pending at
    // once and ends saving as you go until the next data_load. Without an event
    // loop (vlx-calc in batch mode) only data_save writes.
    void data_load();
    bool data_save();

    // Writes the history file now, without the quit stamp, when saving as you go
    // is on: for a session manager's save request or a quit signal, before the
    // program may be killed. True when the file now holds the list; false when
    // nothing was loaded for data_path (nothing is written then) or the save
    // failed. A failure of this or of a save as you go is reported once, until a
    // save succeeds again; the next change tries again.
    bool saveHistoryNow();

    CalculatorEngine &engine() { return engine_; }
    const CalculatorEngine &engine() const { return engine_; }
    HistoryModel &history() { return history_; }
    const HistoryModel &history() const { return history_; }
    HistoryActions &actions() { return actions_; }
    StartupTable &startupTable() { return startupTable_; }
    // The start-up table's run at activation, after the history is loaded;
    // what fails unexpectedly is reported.
    void ist_sequence_load();
    const InterfaceTexts &texts() const { return texts_; }
    // The labels rows get in the interface language, and the catalogue tags at
    // their widest, so that a window can make room for them.
    QStringList rowLabels() const;
    // The interface language and its texts, read when the window loads.
    void setTexts(InterfaceTexts texts);

signals:
    // The input line's text, caret or the mode label changed.
    void inputChanged();
    void modeLabelChanged();
    // An Enter ended in a warning (an evaluation failure or a reserved symbol).
    void warned(const QString &text);
    // The history file now holds the list (a save as you go, saveHistoryNow or data_save).
    void historySaved();

private:
    bool commonSteps(const KeyStroke &key);
    void enterSteps(const KeyStroke &key);
    bool runHotKey(const KeyStroke &key);
    void recall(const KeyStroke &key);
    // False when the line was refused as a definition of a reserved symbol.
    bool evaluateLine(const QString &line);
    bool reservedSymbolRefused(const QString &line);
    void outputToHost();
    void failurePath(const QString &description);
    // Marks the error: the warning row, the line's row relabelled, the alert.
    void raiseWarning(const QString &text);
    void setInputQuietly(const QString &text, int caret);
    // The mode label as it is between keys: the error sign and the angle mode.
    void restoreModeLabel();
    // A shown result, message or title goes at the next touch.
    bool clearsOnTouch(const QString &line) const;
    void resetFromMenu(const Commands::Command &command);
    void listFromMenu(const Commands::Command &command);
    void askToClearSystemRows();
    void loadHistoryFile();
    // Take over what record 1 of the history file holds; what is wrong is added
    // to `damage` and ignored.
    void restoreAngleMode(const QString &stored, QStringList &damage);
    void restoreAnswer(const QString &stored, QStringList &damage);
    // ans as the history file keeps it: its exact number text, or empty.
    QString answerToKeep();
    // Saving as you go: a change starts the wait, the wait's end saves.
    void historyChanged();
    bool keepsFileUpToDate() const { return !savingPath_.isEmpty() && savingPath_ == settings_.data_path; }
    bool saveAsYouGo();
    // The list, the angle mode and ans into the history file; throws HistoryFileError.
    void writeHistoryFile();
    CalculatorWindow &window() { return *window_; }
    void play(CalculatorWindow::Sound sound) { playIfOn(*window_, settings_, sound); }

    // Hands each request to the window in force, so that the parts built with a
    // reference to it follow a window set later.
    class WindowRelay final : public CalculatorWindow
    {
    public:
        CalculatorWindow *target = &none;
        CalculatorWindow none;
        void playSound(Sound sound) override { target->playSound(sound); }
        void playSoundAndWait(Sound sound) override { target->playSoundAndWait(sound); }
        void keyActivity() override { target->keyActivity(); }
        void updateInputFont() override { target->updateInputFont(); }
        void request(Commands::Request request, int argument) override { target->request(request, argument); }
        void plot(const QString &line) override { target->plot(line); }
        void addToStartupTable(const QString &statement) override { target->addToStartupTable(statement); }
        void deactivate() override { target->deactivate(); }
        void expandListForBrowsing() override { target->expandListForBrowsing(); }
        void focusInput() override { target->focusInput(); }
        bool askYesNo(const QString &question) override { return target->askYesNo(question); }
    };

    CalculatorSettings settings_;
    InterfaceTexts texts_;
    CodePage codePage_ = CodePage::fromEnvironment();
    WindowRelay relay_;
    CalculatorWindow *window_ = &relay_;
    CalculatorEngine engine_;
    HistoryModel history_;
    HistoryActions actions_;
    StartupTable startupTable_;
    SystemCommands commands_;

    QString inputText_;
    int caret_ = 0;
    QString modeLabel_;
    QString softwareTitle_;
    QString systemMessage_;
    QString errorSign_;
    bool errorShown_ = false;
    bool justEvaluated_ = false;
    bool capturing_ = false;
    double calInput_ = 0;
    QString lastResultText_;
    double lastResultValue_ = 0;
    double outputValue_ = 0;
    QString typedText_;
    int recallIndex_ = 0;
    int shownPosition_ = 0; // the row recall showed last, 0 for the typed line
    int wheelPosition_ = 0; // where the wheel has walked to
    // The host link: a text box of the host (any object with a writable "text"
    // property) and the output fields.
    QPointer<QObject> dataCombine_;
    double dataOutput_ = 0;
    bool dataOutputTrigger_ = false;

    // The history file data_load read, which saving as you go keeps up to date;
    // empty before data_load and after data_save.
    QString savingPath_;
    QTimer saveTimer_; // single shot: the while that changes are gathered for one save
    bool saveFailureReported_ = false;
};
