#pragma once

#include "CalculatorCore.h"
#include "CalculatorWindow.h"
#include "ComponentSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QRectF>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

class Dialogs;
class SoundPlayer;
class VLX_Class;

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

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// frm_cal: the calculator window, a thin view over the calculator core. It shows
// the mode label, the input line and the history list, slides out and back, and
// expands and retracts the list. Geometry is kept in twips, exactly as set, and
// turned into pixels when applied.
class CalculatorForm final : public QWidget, public CalculatorWindow
{
    Q_OBJECT

public:
    CalculatorForm(VLX_Class &ori, CalculatorCore &core, ComponentSettings &settings, SoundPlayer &player,
                   Dialogs &dialogs);
    ~CalculatorForm() override;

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

    // The main menu's about box.
    void showAbout();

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
    const QRectF &labelTwips() const { return labelRect_; }
    const QRectF &textTwips() const { return textRect_; }
    const QRectF &listTwips() const { return listRect_; }
    QLineF line1Twips() const { return line1_; }
    QLineF line2Twips() const { return line2_; }

    // CalculatorWindow: what the core asks of the window.
    bool hotKey(int keyCode, int shift) override;
    void playSound(Sound sound) override;
    void keyActivity() override;
    void updateInputFont() override;
    void expandList() override { ExpandList(); }
    void retractList() override { retractlist(); }
    void lockOut() override;
    void unlockOut() override;
    void lockList() override;
    void unlockList() override;
    void widen(WidthShare share, int twips) override;
    void openHelp() override { showAbout(); }
    void deactivate() override;
    bool askYesNo(const QString &question) override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pointerInside() const;
    void showCore();
    void onKeyDown(QKeyEvent *event, bool *consumed);
    void applyGeometry();
    void updateMask();
    void reportFailure(const char *procedure, const std::exception &failure);
    template<typename Step>
    void guarded(const char *procedure, Step step);

    VLX_Class &ori_;
    CalculatorCore &core_;
    ComponentSettings &settings_;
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
    qint16 savedSharpBackInterval_ = 0;
    qint16 savedRetractTime_ = 0;
};
