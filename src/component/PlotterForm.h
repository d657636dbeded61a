#pragma once

#include "component/LabelButton.h"
#include "component/PlotterPicture.h"
#include "component/ToolWindow.h"
#include "core/CalculatorWindow.h"
#include "plotter/PlotHost.h"
#include "plotter/PlotMath.h"
#include "plotter/PlotterCore.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

class CalculatorCore;
class Dialogs;
class QPrinter;

// frm_plt: the function plotter, a small frameless tool window over the
// calculator. Its PlotterCore plots through the calculator's shared engine and
// holds the view and its rules; this window turns clicks, keys, the pointer and
// the wheel into the core's intents and shows its frames. It keeps the text
// boxes with their mouse behaviour, saves and prints the picture, and is
// dragged by its labels and background and kept on the screen.
class PlotterForm final : public QWidget, private PlotHost
{
    Q_OBJECT

public:
    PlotterForm(CalculatorCore &core, CalculatorWindow &calculator, Dialogs &dialogs);
    ~PlotterForm() override;

    // Opens the plotter above the calculator (at `calculatorTwips`, its top
    // left): with `line`, Shift+Enter's line becomes f(x) first. The plot is
    // drawn before the window shows.
    void open(const std::optional<QString> &line, QPointF calculatorTwips);

    // The actions of the buttons.
    void zoomFitAction();
    // The definite integral between the limit boxes, with its hatching.
    void integralAction();
    // Asks for a file and writes the picture to it (silent when cancelled).
    void saveAction();
    // The picture on the default printer.
    void printAction();
    // Hides the window; it keeps its state.
    void exitAction();
    // Whether the window's tick runs (only while it moves or the pointer crosses it).
    bool windowTicking() const { return tool_.ticking(); }
    void chooseScale(Plot::XyScale scale);
    Plot::XyScale xyScale() const { return plotter_.xyScale(); }
    bool busy() const { return plotter_.busy(); }
    // A wheel turn of `delta` (120 a notch) with the pointer at `globalPixels`:
    // zooms when the pointer is on the window or within 200 twips of it.
    void wheelTurned(int delta, QPoint globalPixels);
    void picwheel(int delta);
    // The picture's area as the window shows it: curve, grid, labels, markers.
    QImage capture();
    // Writes the capture as PNG (a ".png" name) or BMP, aside first and then
    // renamed over `path`; throws with a message, leaving nothing, on a failure.
    void savePicture(const QString &path);
    // The capture at its screen size at the page's top left; throws on a failure.
    void printPicture(QPrinter &printer);
    // TimerBT: background colour, back onto the screen, opacity by the pointer.
    void windowTick();

    PlotterCore &plotter() { return plotter_; }
    QLineEdit &Text1() { return text1_; }
    QLineEdit &TextL() { return textL_; }
    QLineEdit &TextR() { return textR_; }
    QLabel &LabelCondition() { return condition_; }
    LabelButton &ZoomFitButton() { return zoomFit_; }
    PlotterPicture &pic() { return picture_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // What the core asks of the window.
    void frameChanged(const PlotFrame &frame) override;
    void paintNow() override;
    void letUserAct() override;
    void waitOnWarning() override;
    void showLimits(const std::optional<QString> &lower, const std::optional<QString> &upper) override;
    void playActionSound() override;

    bool textBoxEvent(QLineEdit &box, QEvent *event);

    CalculatorCore &core_;
    Dialogs &dialogs_;
    PlotterCore plotter_;

    QLabel title_;
    std::array<LabelButton, 3> scaleButtons_; // pltRR, pltDR, pltGR
    LabelButton print_;
    QLabel condition_;
    LabelButton zoomFit_;
    QLineEdit textL_;
    QLineEdit textR_;
    LabelButton integral_;
    LabelButton save_;
    LabelButton exit_;
    QLabel fx_;
    QLineEdit text1_;
    PlotterPicture picture_;

    // What the window shows of the last frame outside the picture.
    std::optional<Plot::XyScale> boldScale_;
    bool abortShown_ = false;
    // A click within half a second of a double-click empties a box.
    struct DoubleClick
    {
        QTimer timer;
        bool armed = false;
    };
    std::array<DoubleClick, 3> doubleClicks_;
    ToolWindow tool_;
};
