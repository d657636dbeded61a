/*
 * Builds and runs the plotter's tool window: it lays out labels, label buttons, three text boxes
 * and the picture in twips, and wires each button, wheel turn and picture mouse event into a
 * PlotterCore call wrapped in ErrorReport::guarded. The window is also the core's PlotHost: after
 * setHost(this), the core pushes frames back through frameChanged and asks for repaints, event
 * processing and sounds. Text-box mouse and key handling runs through the event filter into
 * textBoxEvent, which uses the per-box double-click timers. ToolWindow drives windowTick, which
 * keeps the window on its screen and sets its opacity. The destructor undoes setHost and the
 * filters before the members go.
 */
#include "component/PlotterForm.h"

#include "common/ErrorReport.h"
#include "component/ClipboardCopy.h"
#include "component/Dialogs.h"
#include "core/CalculatorCore.h"
#include "platform/Colors.h"
#include "platform/Twips.h"
#include "plotter/PlotWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>

using Sound = CalculatorWindow::Sound;

namespace {

// The window and its picture, in twips.
constexpr double WindowWidth = 6735;
// Also used by open, which places the window its own height plus 300 twips above the calculator.
constexpr double WindowHeight = 4395;
// Shared by the layout table and pictureOnScreen, so the picture widget and the core's picture
// always agree in size.
constexpr Plot::PictureSize PictureTwips{4800, 3465};
const QString DefaultFunction = QStringLiteral("cos(x-pi)+2sin(x+2)^2-e/pi");

// True if any UTF-16 code unit is above 127; an empty text gives false.
bool hasNonAscii(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 127; });
}

// Takes fractional point sizes, such as 9.75 for the bold print button and f(x) label.
QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The core's picture options: its pixel size, its twips size and the twips per pixel on each axis.
// If Twips::perPixelX() is 15, the 4800-twip width gives 320 pixels.
PlotterCore::Options pictureOnScreen()
{
    return {QSize(Twips::toPixelsX(PictureTwips.width), Twips::toPixelsY(PictureTwips.height)), PictureTwips,
            QSizeF(Twips::perPixelX(), Twips::perPixelY())};
}

} // namespace

// Members are built in declaration order, so the scale buttons come up without a parent and are
// parented in the loop below. tool_ is built last, with the finished members and the callback that
// runs windowTick.
PlotterForm::PlotterForm(CalculatorCore &core, CalculatorWindow &calculator, Dialogs &dialogs)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , core_(core)
    , dialogs_(dialogs)
    , plotter_(core.engine(), pictureOnScreen())
    , title_(QStringLiteral("VLX Simple Function-Plotter"), this)
    , print_(QStringLiteral("&Print"), this)
    , condition_(this)
    , zoomFit_(QStringLiteral("&Zoom Fit"), this)
    , textL_(this)
    , textR_(this)
    , integral_(QStringLiteral("&Integral"), this)
    , save_(QStringLiteral("&Save bmp"), this)
    , exit_(QStringLiteral("E&xit"), this)
    , fx_(QStringLiteral("f(x) ="), this)
    , text1_(this)
    , picture_(this)
    , tool_(*this, core.settings(), calculator, [this] { windowTick(); })
{
    setObjectName(QStringLiteral("frm_plt"));
    setWindowTitle(title_.text());
    setFont(arial(9, false));
    setAutoFillBackground(true);
    // The background colour comes from the shared settings' form_backcolor value.
    setPalette(QPalette(Colors::fromRgbValue(core.settings().form_backcolor)));
    setFixedSize(Twips::toPixelsX(WindowWidth), Twips::toPixelsY(WindowHeight));

    // Positions in twips. tool_.place turns them into pixels and places each control; the names
    // are the ones used in error reports and lookups.
    const struct
    {
        QWidget *control;
        const char *name;
        double left, top, width, height;
    } layout[] = {
        {&title_, "Label_title", 90, 90, 2595, 240},
        {&scaleButtons_[0], "pltRR", 3015, 75, 555, 270},
        {&scaleButtons_[1], "pltDR", 3682, 75, 555, 270},
        {&scaleButtons_[2], "pltGR", 4350, 75, 555, 270},
        {&print_, "plt_Print", 5025, 75, 1575, 285},
        {&condition_, "LabelCondition", 5010, 645, 1605, 900},
        {&zoomFit_, "plt_ZoomFit", 5025, 1680, 1575, 330},
        {&textL_, "TextL", 5025, 2136, 765, 330},
        {&textR_, "TextR", 5820, 2136, 765, 330},
        {&integral_, "plt_Integral", 5025, 2595, 1575, 330},
        {&save_, "plt_SaveBmp", 5025, 3060, 1575, 330},
        {&exit_, "plt_Exit", 5025, 3525, 1575, 330},
        {&fx_, "Label_fx", 150, 3990, 480, 270},
        {&text1_, "Text1", 675, 3975, 5895, 300},
        {&picture_, "pic", 105, 435, PictureTwips.width, PictureTwips.height},
    };
    // Button i maps to Plot::XyScale(i), so the caption order must follow the enum's order.
    // frameChanged relies on the same index when it bolds the current scale.
    const char *scaleCaptions[] = {"&R-R", "&D-R", "&G-R"};
    for (std::size_t i = 0; i < scaleButtons_.size(); ++i) {
        scaleButtons_[i].setParent(this);
        scaleButtons_[i].setCaption(QLatin1String(scaleCaptions[i]));
        // Captured by value, so each button's lambda keeps its own scale after the loop ends.
        const auto scale = Plot::XyScale(int(i));
        connect(&scaleButtons_[i], &LabelButton::clicked, this, [this, scale] { chooseScale(scale); });
    }
    for (const auto &c : layout) {
        c.control->setObjectName(QLatin1String(c.name));
        tool_.place(*c.control, c.left, c.top, c.width, c.height);
    }
    // Each click calls the matching action through a member-function pointer.
    for (const auto &[button, action] : {std::pair{&zoomFit_, &PlotterForm::zoomFitAction},
                                         {&integral_, &PlotterForm::integralAction},
                                         {&save_, &PlotterForm::saveAction},
                                         {&print_, &PlotterForm::printAction},
                                         {&exit_, &PlotterForm::exitAction}})
        connect(button, &LabelButton::clicked, this, action);
    title_.setFont(arial(9, true));
    title_.setAlignment(Qt::AlignCenter);
    print_.setFont(arial(9.75, true));
    condition_.setAlignment(Qt::AlignCenter);
    fx_.setFont(arial(9.75, true));
    fx_.setAlignment(Qt::AlignCenter);
    text1_.setFont(arial(9, true));
    // Positions inside the picture widget, converted from twips.
    picture_.captionLabel().move(Twips::toPixelsX(75), Twips::toPixelsY(60));
    picture_.titleLabel().setGeometry(0, Twips::toPixelsY(3165), Twips::toPixelsX(4650), Twips::toPixelsY(270));

    // Every button but print_ gets the plain 9-point font; print_ keeps the bold 9.75 set above.
    // addAccessKey runs after each caption is set, so it uses the caption's marked letter.
    for (LabelButton *button : {&scaleButtons_[0], &scaleButtons_[1], &scaleButtons_[2], &print_, &zoomFit_,
                                &integral_, &save_, &exit_}) {
        if (button != &print_)
            button->setFont(arial(9, false));
        button->addAccessKey();
    }
    // Mouse tracking lets MouseMove reach the filter with no button held, so tooltips update as
    // the pointer passes over a box.
    for (QLineEdit *box : {&text1_, &textL_, &textR_}) {
        box->installEventFilter(this);
        box->setContextMenuPolicy(Qt::NoContextMenu); // the right button pastes
        box->setMouseTracking(true);
        if (box != &text1_)
            box->setAlignment(Qt::AlignCenter);
    }
    // One single-shot 500 ms timer per box; when it runs out, a pending click-to-empty is
    // disarmed. The lambda keeps a reference into the member array, which does not move.
    for (DoubleClick &d : doubleClicks_) {
        d.timer.setSingleShot(true);
        d.timer.setInterval(500);
        connect(&d.timer, &QTimer::timeout, this, [&d] { d.armed = false; });
    }
    // Picture mouse events go to the core as positions in the plot's coordinate system, each under
    // its own error-report name.
    connect(&picture_, &PlotterPicture::pressed, this, [this](Qt::MouseButton button, Plot::Point at, QPoint global) {
        ErrorReport::guarded(u"frm_plt:pic_MouseDown", [&] { plotter_.press(button, at, global); });
    });
    connect(&picture_, &PlotterPicture::moved, this, [this](Qt::MouseButtons buttons, Plot::Point at, QPoint global) {
        ErrorReport::guarded(u"frm_plt:pic_MouseMove", [&] { plotter_.move(buttons, at, global); });
    });
    connect(&picture_, &PlotterPicture::released, this, [this](Qt::MouseButton button, Plot::Point at) {
        ErrorReport::guarded(u"frm_plt:pic_MouseUp", [&] { plotter_.release(button, at); });
    });

    // As when the window loads: R-R, centred on the screen, the default function.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Set before the first frame, so the box holds the default function from the start.
    text1_.setText(DefaultFunction);
    // The host must be set before frameChanged. boldScale_ starts empty, so this first frame
    // always sets the scale buttons' fonts.
    plotter_.setHost(this);
    frameChanged(plotter_.frame());
}

PlotterForm::~PlotterForm()
{
    // From here on, the core no longer calls back into this window.
    plotter_.setHost(nullptr);
    // The boxes go before this window's base: they must not report to a filter half gone.
    for (QLineEdit *box : {&text1_, &textL_, &textR_})
        box->removeEventFilter(this);
}

// Everything runs inside one guarded block, so a failure is reported and the rest of the open is
// skipped.
void PlotterForm::open(const std::optional<QString> &line, QPointF calculatorTwips)
{
    ErrorReport::guarded(u"frm_plt:Open", [&] {
        // With no line, the box keeps what it had.
        if (line)
            text1_.setText(*line);
        // The zoom fit runs before show, so the window first appears with the new plot.
        zoomFitAction();
        picture_.titleLabel().setText(core_.softwareTitle());
        // Only a hidden window is placed; a visible one stays where the user left it.
        if (!isVisible()) {
            // 300 twips right of the calculator's left edge, and the window height plus 300 twips
            // above its top. With the calculator at (1000, 6000) twips, that gives (1300, 6000 −
            // 4395 − 300 = 1305).
            QPoint at(Twips::toPixelsX(calculatorTwips.x() + 300),
                      Twips::toPixelsY(calculatorTwips.y() - WindowHeight - 300));
            // Above a calculator docked at the screen's edge the place may lie
            // partly off the screen: the whole window is kept on it.
            if (const QScreen *screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at)
                                                                       : QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                // std::clamp needs low ≤ high, so std::max keeps the upper bound from falling
                // below the lower one when the window is wider than the area. With an area from 0
                // to 1919 and a width of 449, x is held in 0..1471.
                at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
                at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
            }
            move(at);
        }
        show();
        tool_.stack();
    });
}

// --- What the core asks of the window ---

void PlotterForm::frameChanged(const PlotFrame &frame)
{
    // The picture takes every frame. The labels and buttons outside it change only when their
    // value differs, which avoids needless relayouts.
    picture_.showFrame(frame);
    if (condition_.text() != frame.condition)
        condition_.setText(frame.condition);
    // While the core is busy, the zoom-fit button reads Abort; it sends the same zoomFitAction
    // either way.
    if (abortShown_ != frame.busy) {
        abortShown_ = frame.busy;
        zoomFit_.setCaption(frame.busy ? QStringLiteral("&Abort") : QStringLiteral("&Zoom Fit"));
    }
    // Bolds the button whose index equals the scale's integer value and unbolds the other two.
    if (boldScale_ != frame.xyScale) {
        boldScale_ = frame.xyScale;
        for (std::size_t i = 0; i < scaleButtons_.size(); ++i) {
            QFont font = scaleButtons_[i].font();
            font.setBold(int(i) == int(frame.xyScale));
            scaleButtons_[i].setFont(font);
        }
    }
}

void PlotterForm::paintNow()
{
    // repaint paints at once rather than scheduling a paint, so progress shows while the core
    // computes without returning to the event loop.
    picture_.repaint();
}

void PlotterForm::letUserAct()
{
    // Lets pending input, such as a click on Abort, be handled during a long computation.
    QCoreApplication::processEvents();
}

void PlotterForm::waitOnWarning()
{
    // A second to read it, on a clock that does not jump; the window listens meanwhile.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void PlotterForm::showLimits(const std::optional<QString> &lower, const std::optional<QString> &upper)
{
    // A missing value leaves its box as it is.
    if (lower)
        textL_.setText(*lower);
    if (upper)
        textR_.setText(*upper);
}

void PlotterForm::playActionSound()
{
    tool_.play(Sound::Expand);
}

// --- The buttons and the wheel ---

void PlotterForm::zoomFitAction()
{
    // The core gets the three boxes' texts exactly as typed.
    ErrorReport::guarded(u"frm_plt:plt_ZoomFit_Click",
                         [this] { plotter_.zoomFit({text1_.text(), textL_.text(), textR_.text()}); });
}

void PlotterForm::chooseScale(Plot::XyScale scale)
{
    // The same report name is used for all three scale buttons. A re-plot runs only if the core
    // reports a change and the window is visible; a hidden window gets its zoom fit when open
    // runs.
    ErrorReport::guarded(u"frm_plt:pltRR_Click", [&] {
        if (plotter_.chooseScale(scale) && isVisible())
            zoomFitAction();
    });
}

void PlotterForm::integralAction()
{
    ErrorReport::guarded(u"frm_plt:plt_Integral_Click", [this] { plotter_.integral(textL_.text(), textR_.text()); });
}

void PlotterForm::wheelTurned(int delta, QPoint globalPixels)
{
    // The margin is in twips, converted per axis. At 15 twips per pixel, 200 twips is about 13
    // pixels on each side.
    constexpr double margin = 200;
    const QRectF around = QRectF(frameGeometry()).adjusted(-margin / Twips::perPixelX(), -margin / Twips::perPixelY(),
                                                          margin / Twips::perPixelX(), margin / Twips::perPixelY());
    if (isVisible() && around.contains(globalPixels))
        picwheel(delta);
}

void PlotterForm::wheelEvent(QWheelEvent *event)
{
    // Only the vertical wheel delta counts, 120 per notch; the event is accepted so it goes no
    // further.
    picwheel(event->angleDelta().y());
    event->accept();
}

void PlotterForm::picwheel(int delta)
{
    ErrorReport::guarded(u"frm_plt:picwheel", [&] { plotter_.wheel(delta); });
}

// --- Save, print, exit ---

QImage PlotterForm::capture()
{
    // grab renders the picture together with its child labels, so texts and markers are included.
    return picture_.grab().toImage();
}

void PlotterForm::saveAction()
{
    // While the core is busy, nothing happens: no sound and no dialog.
    if (busy())
        return;
    ErrorReport::guarded(u"frm_plt:plt_SaveBmp_Click", [this] {
        tool_.play(Sound::Expand);
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // Falls back to the home folder when there is no desktop folder or it is not a directory.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        const QString path = dialogs_.saveFileName(this, QStringLiteral("Save Function Plot"), folder,
                                                   {QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("PNG (*.png)")});
        if (!path.isEmpty()) // cancelled: nothing written, nothing said
            savePicture(path);
    });
}

void PlotterForm::savePicture(const QString &path)
{
    // The picture is captured before the file is opened.
    const QImage shot = capture();
    // Only a ".png" suffix, in any case, gives PNG; any other name, such as "plot.jpg", gets BMP
    // data.
    const bool png = QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    // Written beside the target and renamed over it only when complete.
    QSaveFile file(path);
    // Throws, and leaves the caller's guarded block to report it. Because the QSaveFile is never
    // committed, it discards its temporary file and the target stays untouched.
    const auto fail = [&path](const QString &reason) {
        throw std::runtime_error(QStringLiteral("The plot could not be saved as %1: %2. Choose a folder you can "
                                                "write to, or another name.")
                                     .arg(QDir::toNativeSeparators(path), reason)
                                     .toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (!shot.save(&file, png ? "PNG" : "BMP"))
        fail(file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the picture could not be encoded"));
    // commit moves the finished file over the target, so a failure here also leaves the old file
    // in place.
    if (!file.commit())
        fail(file.errorString());
}

void PlotterForm::printAction()
{
    if (busy())
        return;
    ErrorReport::guarded(u"frm_plt:plt_Print_Click", [this] {
        tool_.play(Sound::Expand);
        // The default printer is checked first, so a missing printer gets its own message before
        // any page is started.
        if (QPrinterInfo::defaultPrinter().isNull())
            throw std::runtime_error("No printer is set up. Add one in the system's printer settings, or use Save "
                                     "to write the plot to a file.");
        QPrinter printer; // the default printer
        printPicture(printer);
    });
}

void PlotterForm::printPicture(QPrinter &printer)
{
    const QImage shot = capture();
    // Straight onto the printer: nothing is staged in a file.
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(QStringLiteral("The printer %1 did not accept the page. Check it in the system's "
                                                "printer settings, or use Save to write the plot to a file.")
                                     .arg(printer.printerName())
                                     .toStdString());
    // The size it has on the screen: a pixel there spans perPixel twips.
    const QSizeF pixels = shot.deviceIndependentSize();
    // Pixels times twips per pixel, divided by 1440 twips per inch, times the printer's dots per
    // inch. 320 px × 15 / 1440 ≈ 3.33 in, which is 2000 dots at 600 dpi.
    const QSizeF onPage(pixels.width() * Twips::perPixelX() / 1440 * printer.logicalDpiX(),
                        pixels.height() * Twips::perPixelY() / 1440 * printer.logicalDpiY());
    painter.drawImage(QRectF(QPointF(0, 0), onPage), shot);
    // Both a failed end and a printer left in its error state count as a failed print.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw std::runtime_error("The page could not be printed. Check the printer in the system's printer "
                                 "settings, or use Save to write the plot to a file.");
}

void PlotterForm::exitAction()
{
    ErrorReport::guarded(u"frm_plt:plt_Exit_Click", [this] {
        tool_.play(Sound::Expand);
        // Hiding keeps the core and the boxes as they are, for the next open.
        hide();
    });
}

// --- The window on the desktop ---

void PlotterForm::windowTick()
{
    ErrorReport::guarded(u"frm_plt:TimerBT_Timer", [this] {
        tool_.takeBackColour();
        // Kept on the screen it stands on, in that screen's own coordinates.
        const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!on)
            return;
        const QRect area = on->geometry();
        const QPoint pointer = QCursor::pos(on) - area.topLeft();
        const QPoint at = pos() - area.topLeft();
        // Sends position, size, screen size and pointer, all in twips. The result may hold a new
        // left, a new top and an opacity.
        const PlotWindow::Tick tick = PlotWindow::tick(
            {Twips::fromPixelsX(at.x()), Twips::fromPixelsY(at.y()), Twips::fromPixelsX(width()),
             Twips::fromPixelsY(height()), Twips::fromPixelsX(area.width()), Twips::fromPixelsY(area.height()),
             Twips::fromPixelsX(pointer.x()), Twips::fromPixelsY(pointer.y())});
        // Moves only if at least one axis changed; an axis with no new value keeps its current
        // pixel position.
        if (tick.left || tick.top) {
            move(area.left() + (tick.left ? Twips::toPixelsX(*tick.left) : at.x()),
                 area.top() + (tick.top ? Twips::toPixelsY(*tick.top) : at.y()));
        }
        tool_.setAlpha(tick.alpha);
    });
}

// --- The text boxes ---

bool PlotterForm::eventFilter(QObject *watched, QEvent *event)
{
    for (QLineEdit *box : {&text1_, &textL_, &textR_}) {
        // The report name holds the box's object name (Text1, TextL or TextR). On an error,
        // guardedOr returns false, so the box still gets the event.
        if (watched == box)
            return ErrorReport::guardedOr(QStringLiteral("frm_plt:%1_Event").arg(box->objectName()), false,
                                          [&] { return textBoxEvent(*box, event); });
    }
    // Events for any other object go to the base class.
    return QWidget::eventFilter(watched, event);
}

bool PlotterForm::textBoxEvent(QLineEdit &box, QEvent *event)
{
    // Index 0 is f(x), 1 the lower limit and 2 the upper limit.
    DoubleClick &doubleClick = doubleClicks_[&box == &text1_ ? 0 : &box == &textL_ ? 1 : 2];
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Return and Enter are handled here; any other key reaches the box.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Read before zoomFitAction, so the return value reflects the state when the key was
        // pressed, not any busy state the zoom fit starts.
        const bool wasBusy = busy();
        if (!wasBusy)
            zoomFitAction();
        // Enter types nothing: in f(x) never, in the limits while idle.
        return &box == &text1_ || !wasBusy;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Focus is set by hand because some presses below are consumed and the box would not take
        // focus itself.
        box.setFocus();
        // A text with any non-ASCII character is wiped before the click is handled.
        if (hasNonAscii(box.text()))
            box.clear();
        // The next click after a double-click, within half a second, empties the box.
        if (mouse->button() == Qt::LeftButton && doubleClick.armed) {
            doubleClick.armed = false;
            box.clear();
        }
        if (mouse->button() == Qt::RightButton) {
            // The right button replaces the whole text with the clipboard's and moves the caret to
            // the end.
            box.setText(QGuiApplication::clipboard()->text());
            box.end(false);
            tool_.play(Sound::Datacopied);
            return true;
        }
        if (mouse->button() == Qt::MiddleButton) {
            // The middle button copies the whole text of the box.
            copyKeepingCaret(box, box.text());
            tool_.play(Sound::Datapasted);
            return true;
        }
        // A left press goes on to the box, so it still places the caret.
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The middle button copies: on X11 the box would also paste the selection.
        return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
    case QEvent::MouseButtonDblClick:
        // Returning true keeps the box's own word selection from running. Each double-click
        // restarts the 500 ms window.
        box.selectAll();
        doubleClick.armed = true;
        doubleClick.timer.start();
        return true;
    case QEvent::MouseMove:
        if (&box == &text1_) {
            // The f(x) box shows its text after "f(x)=". A limit box adds the angle unit for D-R
            // and G-R; with D-R, "90" shows as "90(degs)", and R-R adds nothing.
            box.setToolTip(QStringLiteral("f(x)=") + box.text());
        } else {
            const QString unit = xyScale() == Plot::XyScale::DR ? QStringLiteral("(degs)")
                : xyScale() == Plot::XyScale::GR                ? QStringLiteral("(grads)")
                                                                : QString();
            box.setToolTip(box.text() + unit);
        }
        // The move still reaches the box, for selection dragging.
        return false;
    default:
        return false;
    }
}
