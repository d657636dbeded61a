#pragma once

#include "engine/CalculatorEngine.h"
#include "history/CalculatorSettings.h"
#include "history/CalculatorWindow.h"
#include "common/CodePage.h"
#include "history/HistoryActions.h"
#include "history/HistoryModel.h"
#include "common/InterfaceTexts.h"
#include "history/SystemCommands.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

// The calculator behind the calculator window, without any widget: the input
// line's text and caret, the mode label, the result and error state, the script
// engine with its library, the history list and the commands. The window (or
// vlx-calc) forwards keys to keyDown() and shows what the core holds; the core asks
// the window for what only a window can do through CalculatorWindow.
class CalculatorCore : public QObject
{
    Q_OBJECT

public:
    // Virtual key codes and modifier bits of the key handler.
    enum Key { KeyEnter = 13, KeyShift = 16, KeyEscape = 27, KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40 };
    enum Modifier { ShiftModifier = 1, ControlModifier = 2, AltModifier = 4 };

    // The evaluator that runs the scripts starts here, so that it gets ready
    // while the caller goes on with its own start.
    explicit CalculatorCore(InterfaceTexts texts = InterfaceTexts(), QObject *parent = nullptr,
                            EvaluatorLaunch launch = EvaluatorLaunch());
    ~CalculatorCore() override;

    // The window the core asks for sounds, slides, list expansion, plots and
    // questions; without one, every request is ignored. The window outlives the core
    // or is detached first.
    void setWindow(CalculatorWindow *window);

    // The key-down handler of the input line; true when a hot key took the key,
    // which then must not reach the line.
    bool keyDown(int keyCode, int shift);

    // The key-up handler of the input line.
    void keyUp(int keyCode, int shift);
    // History recall: Up walks towards the newest row and the typed line, Down
    // back in time. MouseWheel shows row `position` (0: the typed line), clamping
    // the position to the rows there are.
    void recall(int keyCode);
    void MouseWheel(int &position);

    // After any action that ran scripts: when the evaluator had to be replaced (a
    // script crashed it, ran out of memory or past its time), a system row says
    // that the definitions typed since start are gone. The core's own entry
    // points do this themselves.
    void noteEvaluatorRestart();

    // A command chosen in the history list's popup menu (on row `menuRow`) or in
    // the main menu.
    void runMenuCommand(Commands::Id id, int menuRow = 0);

    // The input line as the user left it.
    void setInput(const QString &text, int caret);
    void setInput(const QString &text) { setInput(text, int(text.size())); }
    const QString &inputText() const { return inputText_; }
    int caret() const { return caret_; }
    const QString &modeLabel() const { return modeLabel_; }
    void setModeLabel(const QString &text);

    // The angle mode takes degree_mode the first time the calculator slides out.
    void takeOverAngleMode();

    // The history file at data_path: load fills the empty list and restores the
    // angle mode to start in and ans; save adds the quit stamp and writes the list,
    // and says whether the file now holds it (a failure is also reported).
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
    QString data_path;

    // Writes the history file now, without the quit stamp, when saving as you go
    // is on: for a session manager's save request or a quit signal, before the
    // program may be killed. True when the file now holds the list; false when
    // nothing was loaded for data_path (nothing is written then) or the save
    // failed. A failure of this or of a save as you go is reported once, until a
    // save succeeds again; the next change tries again.
    bool saveHistoryNow();

    // Part of every window's state that other parts read and set.
    CalculatorSettings settings;
    QString system_msg;
    QString software_title;
    QString errorsign;
    QString last_result_text;
    double last_result_value = 0;
    double cal_output = 0;
    bool error_shown = false;
    bool just_evaluated = false;
    bool capturing = false;
    QString typed_text;
    int recall_index = 0;
    QString degree_mode;

    // The host link: a text box of the host (any object with a writable "text"
    // property) and the output fields.
    QPointer<QObject> DataCombine;
    double DataOutput = 0;
    bool DataOutputTrigger = false;
    bool AutoOutputAfterInput = false;

    QString lastmode() const { return engine_.angleMode(); }
    void setLastmode(const QString &mode);

    CalculatorEngine &engine() { return engine_; }
    const CalculatorEngine &engine() const { return engine_; }
    HistoryModel &history() { return history_; }
    const HistoryModel &history() const { return history_; }
    HistoryActions &actions() { return actions_; }
    SystemCommands &commands() { return commands_; }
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
    bool commonSteps(int keyCode, int shift);
    void enterSteps(int shift);
    // False when the line was refused as a definition of a reserved symbol.
    bool evaluateLine(const QString &line);
    bool reservedSymbolRefused(const QString &line);
    void resetFromMenu(const Commands::Command &command);
    void listFromMenu(const Commands::Command &command);
    void outputToHost();
    void failurePath(const QString &description);
    // Marks the error: the warning row, the line's row relabelled, the alert.
    void raiseWarning(const QString &text);
    void setInputQuietly(const QString &text, int caret);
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
    bool keepsFileUpToDate() const { return !savingPath_.isEmpty() && savingPath_ == data_path; }
    bool saveAsYouGo();
    // The list, the angle mode and ans into the history file; throws HistoryFileError.
    void writeHistoryFile();
    CalculatorWindow &window() { return *window_; }
    void play(CalculatorWindow::Sound sound) { playIfOn(*window_, settings, sound); }

    // Hands each request to the window in force, so that the parts built with a
    // reference to it follow a window set later.
    class WindowRelay final : public CalculatorWindow
    {
    public:
        CalculatorWindow *target = &none;
        CalculatorWindow none;
        bool hotKey(int keyCode, int shift) override { return target->hotKey(keyCode, shift); }
        void playSound(Sound sound) override { target->playSound(sound); }
        void keyActivity() override { target->keyActivity(); }
        void updateInputFont() override { target->updateInputFont(); }
        void request(Commands::Request request, int argument) override { target->request(request, argument); }
        void plot(const QString &line) override { target->plot(line); }
        void deactivate() override { target->deactivate(); }
        void expandListForBrowsing() override { target->expandListForBrowsing(); }
        void focusInput() override { target->focusInput(); }
        bool askYesNo(const QString &question) override { return target->askYesNo(question); }
    };

    InterfaceTexts texts_;
    CodePage codePage_ = CodePage::fromEnvironment();
    WindowRelay relay_;
    CalculatorWindow *window_ = &relay_;
    CalculatorEngine engine_;
    HistoryModel history_;
    HistoryActions actions_;
    SystemCommands commands_;
    QString inputText_;
    int caret_ = 0;
    int shownPosition_ = 0; // the row recall showed last, 0 for the typed line
    QString modeLabel_;
    // The history file data_load read, which saving as you go keeps up to date;
    // empty before data_load and after data_save.
    QString savingPath_;
    QTimer saveTimer_; // single shot: the while that changes are gathered for one save
    bool saveFailureReported_ = false;
};
