#pragma once

#include "component/LabelButton.h"
#include "component/PlotterPicture.h"
#include "core/CalculatorSettings.h"
#include "core/CalculatorWindow.h"
#include "plotter/FunctionPlot.h"
#include "plotter/PlotMath.h"
#include "plotter/PlotPicture.h"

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
// calculator. It draws through the calculator's shared engine: Zoom Fit
// compiles the function of Text1 as VLXfunctionFx, reads the limits, and plots
// it at equal scaling over a labelled grid; the pointer reads positions, pans,
// zooms with a box and the wheel, measures areas and slopes; the picture is
// saved to a file or printed. The window is dragged by its labels and
// background and keeps itself on the screen.
class PlotterForm final : public QWidget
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
    void chooseScale(Plot::XyScale scale);
    Plot::XyScale xyScale() const { return xyScale_; }
    bool busy() const { return busy_; }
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

    QLineEdit &Text1() { return text1_; }
    QLineEdit &TextL() { return textL_; }
    QLineEdit &TextR() { return textR_; }
    QLabel &LabelCondition() { return condition_; }
    LabelButton &ZoomFitButton() { return zoomFit_; }
    PlotterPicture &pic() { return picture_; }
    const PlotPicture &image() const { return image_; }
    const QString &zoomText() const { return zoomText_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Dragging by the background and by the labels that pass their presses on.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void place(QWidget &widget, double left, double top, double width, double height);
    void setBusy(bool busy);
    void plot(double a, double b);
    // Grid over the request, shown; waits a second on its warning.
    std::optional<Plot::GridDrawing> applyGrid(const Plot::GridRequest &request);
    // The curve across the view; with `polling`, Abort can stop it. The plot's
    // own pass writes x to 15 digits, the redraws' single-precision x to 7.
    void redrawCurve(bool polling, int significantDigits);
    void showCondition();
    void showCaption();
    void play(CalculatorWindow::Sound sound);
    bool processEventsAndAborted();

    void picturePressed(Qt::MouseButton button, Plot::Point at, QPoint globalPixels);
    void pictureMoved(Qt::MouseButtons buttons, Plot::Point at, QPoint globalPixels);
    void pictureReleased(Qt::MouseButton button, Plot::Point at);
    void zoomToBox(Plot::Point at);
    // The slope readout at the pointer (no button).
    void showSlope(Plot::Point at);
    // LineIntegral: line 1 at `start`, 2 to 99 the hatching towards `end`, and
    // line 100 at `end` when `closed`; heights f(x), a failed one keeping its own.
    void hatch(double start, double end, bool fromView, bool closed);
    void showArea(double a, double b);
    void hideMeasures();
    bool textBoxEvent(QLineEdit &box, QEvent *event);

    CalculatorCore &core_;
    CalculatorWindow &calculator_;
    const CalculatorSettings &settings_;
    Dialogs &dialogs_;
    FunctionPlot plot_;
    PlotPicture image_;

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

    Plot::XyScale xyScale_ = Plot::XyScale::RR;
    bool busy_ = false;
    bool abortRequested_ = false;
    QString zoomText_;
    QString pointerText_;
    QString plottedFx_;
    double referenceWidth_ = 0;
    double zoomFactor_ = 0;
    Plot::View lastGood_;
    // The pointer: where a button went down, the view then, the last position.
    Plot::Point down_;
    QPoint downGlobal_;
    Plot::Scale panView_;
    Plot::Point pointer_;
    bool boxDragged_ = false;
    // LineIntegral 1 to 100: the height each had last, kept when f fails there.
    std::array<double, 100> hatchHeights_{};
    // A click within half a second of a double-click empties a box.
    struct DoubleClick
    {
        QTimer timer;
        bool armed = false;
    };
    std::array<DoubleClick, 3> doubleClicks_;
    QTimer windowTimer_;
    // Where the pointer took the window, from its top left.
    QPoint dragGrab_;
};
