#pragma once

#include "core/CalculatorCore.h"
#include "core/CalculatorWindow.h"
#include "core/CalculatorSettings.h"
#include "core/KeyStroke.h"
#include "component/lvwCoordinate.h"

#include "platform/ScreenWheel.h"
#include "component/TextCapture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRectF>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

class Dialogs;
class PlotterForm;
class SoundPlayer;

// The input line: keys go to the calculator's key handler before the line edits.
class InputLine final : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    // Emitted for every key press before the line handles it; set `consumed` to
    // keep the key from the line.
    void keyDownReceived(QKeyEvent *event, bool *consumed);
    void keyUpReceived(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

// frm_cal: the calculator window, a thin view over the calculator core. It shows
// the mode label, the input line and the history list, slides out and back, and
// expands and retracts the list. Geometry is kept in twips, exactly as set, and
// turned into pixels when applied. What only its owner can do (place the pane
// beneath, open the start-up table, reach the host) it asks for with a signal.
class CalculatorForm final : public QWidget, public CalculatorWindow, public CaptureWindow
{
    Q_OBJECT

public:
    CalculatorForm(CalculatorCore &core, SoundPlayer &player, Dialogs &dialogs);
    ~CalculatorForm() override;

    // Shown after the software title in the input line's tool tip.
    void setVersionSuffix(const QString &suffix) { versionSuffix_ = suffix; }

    // The window's rectangle in twips as last set.
    const QRectF &rectTwips() const { return rect_; }
    void setRectTwips(const QRectF &rect);
    void moveTwips(double left, double top);
    void resizeTwips(double width, double height);

    // Places the controls from the settings (the calculator window's share of a refresh).
    void layOut();
    void guideLines();
    void text1_font_style_control();
    void applyInputColours(bool focused);

    void SharpOut();
    void sharpback();
    void ExpandList();
    void retractlist();
    void standby();

    // One tick of each timer; the timers call these.
    void timerSharpOutTick();
    void timerSharpBackAutoTick();
    void timerExpandTick();
    void timerAutoretractTick();
    // The pointer came onto the calculator or its pane, or left them: while the
    // calculator is out (or its list expanded) and still, this decides whether
    // it slides back (or retracts) after a while.
    void pointerCrossed();

    // The main menu's about box.
    void showAbout();

    // A wheel turn of `delta` (120 a notch) with the pointer at `globalPixels`:
    // walks the history when the pointer is on the calculator or within 200
    // twips of it. Every wheel event of the window is consumed either way.
    void wheelTurned(int delta, QPoint globalPixels);
    // The popup menu: builds the set named by `marker`; a chosen entry runs its command.
    void showPopup(QChar marker, QPoint globalPixels);
    void runMenuCommand(Commands::Id command);
    QChar popupMarker() const { return popupMarker_; }
    int menu_row = 0;
    void listItemClicked(const QModelIndex &index);
    void listKeyDown(const KeyStroke &key);
    // The Scroll Lock toggle of the mode label (both buttons).
    void toggleScrollLock();
    QString labelToolTip() const;

public:

    bool isSharpoutnow = false;
    bool slidingOut = false;
    bool sharpBackArmed = false;
    bool isExpandnow = false;
    bool expandingList = false;
    bool force_Timer_autoretract_stop = false;

    QTimer TimerSharpOut;
    QTimer TimerSharpBackAuto;
    QTimer TimerExpand;
    QTimer Timer_autoretract;

    QLabel &Label1() { return label_; }
    InputLine &Text1() { return text_; }
    QTreeView &ListView1() { return list_; }
    PlotterForm &frm_plt() { return *plotter_; }
    const QRectF &labelTwips() const { return labelRect_; }
    const QRectF &textTwips() const { return textRect_; }
    const QRectF &listTwips() const { return listRect_; }
    QLineF line1Twips() const { return line1_; }
    QLineF line2Twips() const { return line2_; }

    // CalculatorWindow: what the core asks of the window.
    void playSound(Sound sound) override;
    void playSoundAndWait(Sound sound) override;
    void keyActivity() override;
    void updateInputFont() override;
    void request(Commands::Request request, int argument) override;
    // Text capture: its timers, and what it asks of the window.
    TextCapture &textCapture() { return textCapture_; }
    void bringToTop() override;
    void slideOut() override { SharpOut(); }
    void addToStartupTable(const QString &statement) override;
    void plot(const QString &line) override;
    void deactivate() override;
    bool askYesNo(const QString &question) override;
    void expandListForBrowsing() override;
    void focusInput() override;
    // Docked, the focus moves from the input line to the window; back at the next key or slide.
    void parkFocus();
    void unparkFocus();

signals:
    // The window's size changed during a slide or an expansion: the owner puts
    // the pane beneath over it and the window at the set position.
    void resized();
    // Dragged by the pointer to this top-left corner in twips.
    void dragged(QPointF topLeft);
    // The settings changed the layout (a new width, say): lay both windows out again.
    void refreshRequested();
    // Put the calculator and its pane where the z-order setting asks again.
    void restackRequested();
    void visibilityRequested(bool visible);
    // The start-up table: its editor opened (its last row shown, or not), or
    // an open editor's changes saved to the file.
    void startupTableRequested(bool lastOneVisible);
    void startupTableSaveRequested();
    // The host minimises itself, or shows its settings.
    void minimizeRequested();
    void settingsRequested();
    // The calculator unloads; the owner acts once the handler that asked has
    // returned, since the window goes with it.
    void deactivateRequested();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    int labelColumnPixels() const;
    // The manual installed with the program, or `webAddress` without one; when
    // nothing can open it, a message says where it is.
    void openManual(const QString &webAddress);
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lockOut();
    void unlockOut();
    void lockList();
    void unlockList();
    // A width in twips, or a Commands::Width share of the screen.
    void widen(int width);
    bool pointerInside() const;
    // Gives `widget` the keyboard: Qt focus alone leaves the X input focus with
    // the program that had it, so the window is activated (and raised unless it
    // is kept at the bottom) when it is not the active one.
    void takeFocus(QWidget &widget);
    bool labelEvent(QEvent *event);
    bool inputEvent(QEvent *event);
    bool listEvent(QEvent *event);
    void dragWindowBy(double dx, double dy);
    void showCore();
    void onKeyDown(QKeyEvent *event, bool *consumed);
    void applyGeometry();
    void updateMask();

    CalculatorCore &core_;
    CalculatorSettings &settings_;
    SoundPlayer &player_;
    Dialogs &dialogs_;

    QLabel label_;
    InputLine text_;
    QTreeView list_;
    QRectF rect_;
    QRectF labelRect_;
    QRectF textRect_;
    QRectF listRect_;
    QLineF line1_;
    QLineF line2_;
    QPointF grab_;
    QPointF listPress_;
    int lastLabelButton_ = 0;
    QPoint labelPressScreen_;
    bool tripleClickArmed_ = false;
    QTimer tripleClickTimer_;
    ScreenWheel screenWheel_;
    TextCapture textCapture_;
    QChar popupMarker_;
    QWidget *listViewport_ = nullptr; // watched; compared without calling into the list
    qint16 savedSharpBackInterval_ = 0;
    qint16 savedRetractTime_ = 0;
    // The slide back came due while the list was out: it follows the retraction.
    bool sharpBackAfterList_ = false;
    bool focusParked_ = false;
    QString versionSuffix_;
    // Created hidden with this window and destroyed with it.
    std::unique_ptr<PlotterForm> plotter_;
};
