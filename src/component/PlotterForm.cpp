#include "component/PlotterForm.h"

#include "common/ErrorReport.h"
#include "component/ClipboardCopy.h"
#include "component/Dialogs.h"
#include "component/WindowStacking.h"
#include "core/CalculatorCore.h"
#include "engine/ScriptFailure.h"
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

#include <cmath>
#include <exception>
#include <stdexcept>

using Sound = CalculatorWindow::Sound;

namespace {

// The window and its picture, in twips.
constexpr double WindowWidth = 6735;
constexpr double WindowHeight = 4395;
constexpr Plot::PictureSize PictureTwips{4800, 3465};
const QString Warning = QStringLiteral("Please re-consider f(x) or lower(upper) limit!");
const QString DefaultFunction = QStringLiteral("cos(x-pi)+2sin(x+2)^2-e/pi");

bool hasNonAscii(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 127; });
}

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A view's y edges: the picture keeps its largest y at the top.
Plot::GridRequest requestFor(const Plot::Edges &edges, bool escapeScale)
{
    return {edges.left, edges.bottom, edges.right, edges.top, escapeScale};
}

} // namespace

PlotterForm::PlotterForm(CalculatorCore &core, CalculatorWindow &calculator, Dialogs &dialogs)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , core_(core)
    , calculator_(calculator)
    , settings_(core.settings())
    , dialogs_(dialogs)
    , plot_(core.engine())
    , image_(QSize(Twips::toPixelsX(PictureTwips.width), Twips::toPixelsY(PictureTwips.height)), PictureTwips)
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
{
    setObjectName(QStringLiteral("frm_plt"));
    setWindowTitle(title_.text());
    setFont(arial(9, false));
    setAutoFillBackground(true);
    setPalette(QPalette(Colors::fromRgbValue(settings_.form_backcolor)));
    setFixedSize(Twips::toPixelsX(WindowWidth), Twips::toPixelsY(WindowHeight));

    title_.setObjectName(QStringLiteral("Label_title"));
    title_.setFont(arial(9, true));
    title_.setAlignment(Qt::AlignCenter);
    place(title_, 90, 90, 2595, 240);
    const char *scaleNames[] = {"pltRR", "pltDR", "pltGR"};
    const char *scaleCaptions[] = {"&R-R", "&D-R", "&G-R"};
    const double scaleLefts[] = {3015, 3682, 4350};
    for (std::size_t i = 0; i < scaleButtons_.size(); ++i) {
        scaleButtons_[i].setParent(this);
        scaleButtons_[i].setCaption(QLatin1String(scaleCaptions[i]));
        scaleButtons_[i].setObjectName(QLatin1String(scaleNames[i]));
        place(scaleButtons_[i], scaleLefts[i], 75, 555, 270);
        const auto scale = Plot::XyScale(int(i));
        connect(&scaleButtons_[i], &LabelButton::clicked, this, [this, scale] { chooseScale(scale); });
    }
    print_.setObjectName(QStringLiteral("plt_Print"));
    print_.setFont(arial(9.75, true));
    place(print_, 5025, 75, 1575, 285);
    condition_.setObjectName(QStringLiteral("LabelCondition"));
    condition_.setAlignment(Qt::AlignCenter);
    place(condition_, 5010, 645, 1605, 900);
    zoomFit_.setObjectName(QStringLiteral("plt_ZoomFit"));
    place(zoomFit_, 5025, 1680, 1575, 330);
    connect(&zoomFit_, &LabelButton::clicked, this, &PlotterForm::zoomFitAction);
    textL_.setObjectName(QStringLiteral("TextL"));
    textR_.setObjectName(QStringLiteral("TextR"));
    place(textL_, 5025, 2136, 765, 330);
    place(textR_, 5820, 2136, 765, 330);
    integral_.setObjectName(QStringLiteral("plt_Integral"));
    place(integral_, 5025, 2595, 1575, 330);
    save_.setObjectName(QStringLiteral("plt_SaveBmp"));
    place(save_, 5025, 3060, 1575, 330);
    exit_.setObjectName(QStringLiteral("plt_Exit"));
    place(exit_, 5025, 3525, 1575, 330);
    connect(&exit_, &LabelButton::clicked, this, &PlotterForm::exitAction);
    connect(&integral_, &LabelButton::clicked, this, &PlotterForm::integralAction);
    connect(&save_, &LabelButton::clicked, this, &PlotterForm::saveAction);
    connect(&print_, &LabelButton::clicked, this, &PlotterForm::printAction);
    fx_.setObjectName(QStringLiteral("Label_fx"));
    fx_.setFont(arial(9.75, true));
    fx_.setAlignment(Qt::AlignCenter);
    place(fx_, 150, 3990, 480, 270);
    text1_.setObjectName(QStringLiteral("Text1"));
    text1_.setFont(arial(9, true));
    place(text1_, 675, 3975, 5895, 300);
    place(picture_, 105, 435, PictureTwips.width, PictureTwips.height);
    picture_.captionLabel().move(Twips::toPixelsX(75), Twips::toPixelsY(60));
    picture_.titleLabel().setGeometry(0, Twips::toPixelsY(3165), Twips::toPixelsX(4650), Twips::toPixelsY(270));

    for (LabelButton *button : {&scaleButtons_[0], &scaleButtons_[1], &scaleButtons_[2], &print_, &zoomFit_,
                                &integral_, &save_, &exit_}) {
        if (button != &print_)
            button->setFont(arial(9, false));
        button->addAccessKey();
    }
    for (QLineEdit *box : {&text1_, &textL_, &textR_}) {
        box->installEventFilter(this);
        box->setContextMenuPolicy(Qt::NoContextMenu); // the right button pastes
        box->setMouseTracking(true);
        if (box != &text1_)
            box->setAlignment(Qt::AlignCenter);
    }
    for (DoubleClick &d : doubleClicks_) {
        d.timer.setSingleShot(true);
        d.timer.setInterval(500);
        connect(&d.timer, &QTimer::timeout, this, [&d] { d.armed = false; });
    }
    connect(&picture_, &PlotterPicture::pressed, this, &PlotterForm::picturePressed);
    connect(&picture_, &PlotterPicture::moved, this, &PlotterForm::pictureMoved);
    connect(&picture_, &PlotterPicture::released, this, &PlotterForm::pictureReleased);

    // As when the window loads: R-R, centred on the screen, the default function.
    chooseScale(Plot::XyScale::RR);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    text1_.setText(DefaultFunction);
    zoomText_ = Plot::fittedZoomText();
    image_.clear();
    picture_.setImage(image_.image());
    showCondition();
    windowTimer_.setInterval(100);
    connect(&windowTimer_, &QTimer::timeout, this, &PlotterForm::windowTick);
    windowTimer_.start();
}

PlotterForm::~PlotterForm()
{
    // The boxes go before this window's base: they must not report to a filter half gone.
    for (QLineEdit *box : {&text1_, &textL_, &textR_})
        box->removeEventFilter(this);
}

void PlotterForm::place(QWidget &widget, double left, double top, double width, double height)
{
    widget.setGeometry(Twips::toPixels(left, top, width, height));
}

void PlotterForm::play(Sound sound)
{
    playIfOn(calculator_, settings_, sound);
}

void PlotterForm::open(const std::optional<QString> &line, QPointF calculatorTwips)
{
    try {
        if (line)
            text1_.setText(*line);
        zoomFitAction();
        picture_.titleLabel().setText(core_.softwareTitle());
        if (!isVisible()) {
            QPoint at(Twips::toPixelsX(calculatorTwips.x() + 300),
                      Twips::toPixelsY(calculatorTwips.y() - WindowHeight - 300));
            // Above a calculator docked at the screen's edge the place may lie
            // partly off the screen: the whole window is kept on it.
            if (const QScreen *screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at)
                                                                       : QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
                at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
            }
            move(at);
        }
        show();
        stackWindow(*this, settings_.form_zorder);
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_plt:Open", QString::fromUtf8(failure.what()));
    }
}

void PlotterForm::setBusy(bool busy)
{
    busy_ = busy;
    zoomFit_.setCaption(busy ? QStringLiteral("&Abort") : QStringLiteral("&Zoom Fit"));
}

bool PlotterForm::processEventsAndAborted()
{
    QCoreApplication::processEvents();
    return abortRequested_;
}

void PlotterForm::zoomFitAction()
{
    if (busy_) {
        play(Sound::Expand);
        abortRequested_ = true;
        setBusy(false);
        return;
    }
    try {
        abortRequested_ = false;
        setBusy(true);
        plot_.useScale(xyScale_);
        play(Sound::Expand);
        plot_.compile(text1_.text()); // a failure keeps the previous function
        const FunctionPlot::Limits limits = plot_.limits(textL_.text(), textR_.text());
        textL_.setText(limits.lowerText);
        textR_.setText(limits.upperText);
        plot(limits.lower, limits.upper);
    } catch (const std::exception &failure) {
        setBusy(false);
        ErrorReport::report(u"frm_plt:plt_ZoomFit_Click", QString::fromUtf8(failure.what()));
    }
}

void PlotterForm::plot(double a, double b)
{
    if (a == b) {
        setBusy(false);
        return;
    }
    condition_.setText(QStringLiteral("\nFunction\n...Plotting..."));
    zoomText_ = Plot::fittedZoomText();
    zoomFactor_ = 0;
    picture_.showMarker({}, {});
    picture_.hideZoomBox();
    picture_.setSlope(std::nullopt);
    hideMeasures();
    image_.clear();

    try {
        // The range pass: one request. After a failed sample the window listens,
        // so that Abort can be clicked; the range gathered stands.
        const FunctionPlot::Range values = plot_.range(a, b, xyScale_);
        if (values.failed)
            processEventsAndAborted();

        if (applyGrid({a, values.low, b, values.high, false})) {
            referenceWidth_ = picture_.scale().width;
            if (!abortRequested_)
                redrawCurve(false, 15);
        }
    } catch (const ScriptFailure &) {
        // A function that runs past the engine's time limit (or ends the
        // evaluator) ends the plot as Abort does; the window goes on.
        abortRequested_ = true;
        setBusy(false);
    }
    if (abortRequested_) {
        condition_.setText(QStringLiteral("\nAborted."));
    } else {
        setBusy(false);
        showCondition();
        plottedFx_ = text1_.text();
        showCaption();
    }
    picture_.setImage(image_.image());
}

std::optional<Plot::GridDrawing> PlotterForm::applyGrid(const Plot::GridRequest &request)
{
    std::optional<Plot::GridDrawing> grid =
        Plot::grid(request, xyScale_, PictureTwips, picture_.scale(), lastGood_, image_.textWidth());
    if (!grid)
        return std::nullopt;
    hideMeasures();
    picture_.setScale(grid->scale);
    image_.drawGrid(*grid, false);
    picture_.setLabels(grid->labels, grid->origin, !grid->cleared);
    if (grid->warning) {
        picture_.captionLabel().setText(Warning);
        picture_.captionLabel().adjustSize();
        picture_.setImage(image_.image());
        // A second to read it, on a clock that does not jump; the window listens meanwhile.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return grid;
}

void PlotterForm::redrawCurve(bool polling, int significantDigits)
{
    const Plot::Scale &scale = picture_.scale();
    const Plot::Walk walk = Plot::drawWalk(scale);
    if (walk.step == 0)
        return;
    image_.drawCurve(scale, walk, plot_.samples(walk, significantDigits));
    if (polling && walk.step < 1e-5)
        processEventsAndAborted();
}

void PlotterForm::showCondition()
{
    condition_.setText(zoomText_ + u'\n' + pointerText_ + u'\n' + Plot::scaleText(xyScale_));
}

void PlotterForm::showCaption()
{
    picture_.captionLabel().setText(QStringLiteral("f(x)=") + plottedFx_);
    picture_.captionLabel().adjustSize();
    picture_.captionLabel().show();
}

void PlotterForm::chooseScale(Plot::XyScale scale)
{
    if (busy_)
        return;
    try {
        xyScale_ = scale;
        for (std::size_t i = 0; i < scaleButtons_.size(); ++i) {
            QFont font = scaleButtons_[i].font();
            font.setBold(int(i) == int(scale));
            scaleButtons_[i].setFont(font);
        }
        showCondition();
        if (isVisible())
            zoomFitAction();
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_plt:pltRR_Click", QString::fromUtf8(failure.what()));
    }
}

// --- The pointer on the picture ---

void PlotterForm::picturePressed(Qt::MouseButton button, Plot::Point at, QPoint globalPixels)
{
    if (busy_)
        return;
    if (button == Qt::RightButton) {
        down_ = at;
        boxDragged_ = false;
    } else if (button == Qt::MiddleButton) {
        try {
            down_.x = double(float(Plot::roundedText(at.x, 3).toDouble()));
            textL_.setText(Plot::roundedText(at.x, 3));
            hatch(down_.x, down_.x, false, false);
        } catch (const std::exception &failure) {
            ErrorReport::report(u"frm_plt:pic_MouseDown", QString::fromUtf8(failure.what()));
        }
    } else if (button == Qt::LeftButton) {
        const double u = std::abs(double(picture_.scale().height)) / 50;
        picture_.showMarker({at.x, at.y + 2 * u},
                            u'(' + Plot::roundedText(at.x, 3) + u',' + Plot::roundedText(at.y, 3) + u')');
        downGlobal_ = globalPixels;
        panView_ = picture_.scale();
    }
}

void PlotterForm::pictureMoved(Qt::MouseButtons buttons, Plot::Point at, QPoint globalPixels)
{
    if (busy_)
        return;
    try {
        pointer_ = at;
        pointerText_ = Plot::pointerText(at.x, at.y);
        showCondition();
        if (!(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
            showSlope(at);
        } else if (buttons & Qt::MiddleButton) {
            textR_.setText(Plot::roundedText(at.x, 3));
            hatch(down_.x, at.x, false, false);
        } else if (buttons & Qt::RightButton) {
            const Plot::ZoomBox box = Plot::zoomBox(picture_.scale(), down_, at);
            picture_.showZoomBox(down_, at, box.bigEnough);
            boxDragged_ = box.bigEnough;
        } else if (buttons & Qt::LeftButton) {
            picture_.showMarker({}, {});
            picture_.setSlope(std::nullopt);
            const QPoint d = globalPixels - downGlobal_;
            const std::optional<Plot::Scale> moved = Plot::panned(panView_, PictureTwips, d.x(), d.y(),
                                                                  Twips::perPixelX(), Twips::perPixelY());
            if (!moved)
                return;
            image_.clear();
            picture_.setScale(*moved);
            applyGrid({moved->left, moved->bottom(), moved->right(), moved->top, true});
            redrawCurve(false, 7);
            picture_.setImage(image_.image());
        }
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_plt:pic_MouseMove", QString::fromUtf8(failure.what()));
    }
}

void PlotterForm::pictureReleased(Qt::MouseButton button, Plot::Point at)
{
    if (busy_)
        return;
    picture_.showMarker({}, {});
    picture_.hideZoomBox();
    if (button == Qt::RightButton && boxDragged_) {
        boxDragged_ = false;
        zoomToBox(at);
    }
    if (button == Qt::MiddleButton) {
        try {
            const double b = Plot::roundedText(at.x, 3).toDouble();
            textR_.setText(Plot::roundedText(at.x, 3));
            showArea(down_.x, b);
            hatch(down_.x, b, false, true);
        } catch (const std::exception &failure) {
            ErrorReport::report(u"frm_plt:pic_MouseUp", QString::fromUtf8(failure.what()));
        }
    }
}

void PlotterForm::integralAction()
{
    if (busy_)
        return;
    try {
        play(Sound::Expand);
        const FunctionPlot::Limits limits = plot_.limits(textL_.text(), textR_.text(), false);
        textL_.setText(limits.lowerText);
        textR_.setText(limits.upperText);
        const double a = double(float(limits.lower)); // held in single precision
        showArea(a, limits.upper);
        hatch(a, limits.upper, true, true);
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_plt:plt_Integral_Click", QString::fromUtf8(failure.what()));
    }
}

void PlotterForm::showArea(double a, double b)
{
    QLabel &label = picture_.integralLabel();
    label.setText(QStringLiteral("integrating..."));
    label.adjustSize();
    label.show();
    label.repaint(); // seen before the sum, which takes the thread
    label.setText(FunctionPlot::areaText(plot_.area(a, b, xyScale_)));
    label.adjustSize();
}

void PlotterForm::hatch(double start, double end, bool fromView, bool closed)
{
    const Plot::Scale &scale = picture_.scale();
    const Plot::Hatching h = Plot::hatching(start, end, scale, fromView);
    // Lines 1 to 99 lie one step apart: one request.
    const std::vector<double> heights = plot_.values({h.start, h.step, 99}, 15);
    std::vector<PlotterPicture::ColouredLine> lines;
    const auto line = [&](int index, double x, double height) {
        if (!std::isnan(height))
            hatchHeights_[index] = height;
        const double y = hatchHeights_[index];
        lines.push_back({{{x, 0}, {x, y}}, y > 0 ? QColor(255, 0, 0) : QColor(0, 128, 0)});
    };
    line(0, h.start, heights.empty() ? std::nan("") : heights[0]);
    for (std::size_t k = 0; k < h.inner.size(); ++k) {
        if (h.inner[k])
            line(int(k) + 1, *h.inner[k], k + 1 < heights.size() ? heights[k + 1] : std::nan(""));
    }
    if (closed) {
        const std::vector<double> last = plot_.values({end, 0, 1}, 15);
        line(99, end, last.empty() ? std::nan("") : last.front());
    }
    picture_.setHatch(std::move(lines));
}

void PlotterForm::hideMeasures()
{
    picture_.integralLabel().hide();
    picture_.slopeLabel().hide();
    picture_.setHatch({});
}

void PlotterForm::showSlope(Plot::Point at)
{
    const Plot::Scale &scale = picture_.scale();
    const double d = Plot::slopeStep(scale);
    bool failed = false;
    const std::vector<double> y = plot_.samples({at.x, d, 2}, 7, &failed);
    QLabel &label = picture_.slopeLabel();
    if (failed || y.size() < 2) {
        label.clear();
        picture_.setSlope(std::nullopt);
        return;
    }
    const Plot::SlopeMarks marks = Plot::slopeMarks(at.x, y[0], y[1], scale);
    label.setText(Plot::slopeText(marks.slope));
    label.adjustSize();
    label.show();
    if (!marks.marks) {
        picture_.setSlope(std::nullopt);
        return;
    }
    picture_.setSlope(PlotterPicture::SlopeOverlay{marks.tangent, marks.circleTopLeft, marks.circleSize,
                                                   marks.labelTopLeft, Plot::pointText(at.x, y[0])});
}

void PlotterForm::zoomToBox(Plot::Point at)
{
    try {
        const Plot::ZoomBox box = Plot::zoomBox(picture_.scale(), down_, at);
        abortRequested_ = false;
        QCoreApplication::processEvents();
        setBusy(true);
        image_.clear();
        const double factor = Plot::angleFactor(xyScale_);
        const double high = box.top * factor;
        const double low = box.bottom * factor;
        if (xyScale_ != Plot::XyScale::RR && std::abs(high - low) < 1e-3) {
            setBusy(false);
            picture_.setImage(image_.image());
            return;
        }
        applyGrid({box.left, low, box.right, high, false});
        zoomFactor_ = referenceWidth_ / picture_.scale().width;
        zoomText_ = Plot::zoomText(zoomFactor_);
        showCondition();
        redrawCurve(true, 7);
        setBusy(false);
        showCaption();
        picture_.setImage(image_.image());
    } catch (const std::exception &failure) {
        setBusy(false);
        ErrorReport::report(u"frm_plt:pic_MouseUp", QString::fromUtf8(failure.what()));
    }
}

void PlotterForm::wheelTurned(int delta, QPoint globalPixels)
{
    constexpr double margin = 200;
    const QRectF around = QRectF(frameGeometry()).adjusted(-margin / Twips::perPixelX(), -margin / Twips::perPixelY(),
                                                          margin / Twips::perPixelX(), margin / Twips::perPixelY());
    if (isVisible() && around.contains(globalPixels))
        picwheel(delta);
}

void PlotterForm::wheelEvent(QWheelEvent *event)
{
    picwheel(event->angleDelta().y());
    event->accept();
}

void PlotterForm::picwheel(int delta)
{
    try {
        const Plot::Edges edges = Plot::wheelZoom(picture_.scale(), pointer_, delta);
        picture_.showRatioBox(pointer_);
        picture_.setSlope(std::nullopt);
        // However the step ends, the marker goes with it.
        struct HideMarker
        {
            PlotterPicture &picture;
            ~HideMarker() { picture.showRatioBox(std::nullopt); }
        } const hideMarker{picture_};
        abortRequested_ = false;
        QCoreApplication::processEvents();
        setBusy(true);
        if (xyScale_ != Plot::XyScale::RR && std::abs(edges.top - edges.bottom) < 1e-3) {
            setBusy(false);
            return;
        }
        const bool keepScale = xyScale_ != Plot::XyScale::RR;
        if (keepScale) {
            const std::optional<Plot::Scale> scale = Plot::scaleFor(edges.left, edges.top, edges.right, edges.bottom);
            if (!scale) {
                setBusy(false);
                return;
            }
            picture_.setScale(*scale);
        }
        image_.clear();
        applyGrid(requestFor(edges, keepScale));
        redrawCurve(true, 7);
        showCaption();
        zoomFactor_ = referenceWidth_ / picture_.scale().width;
        zoomText_ = Plot::zoomText(zoomFactor_);
        showCondition();
        setBusy(false);
        picture_.setImage(image_.image());
    } catch (const std::exception &failure) {
        setBusy(false);
        ErrorReport::report(u"frm_plt:picwheel", QString::fromUtf8(failure.what()));
    }
}

// --- Save, print, exit ---

QImage PlotterForm::capture()
{
    return picture_.grab().toImage();
}

void PlotterForm::saveAction()
{
    if (busy_)
        return;
    try {
        play(Sound::Expand);
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        const QString path = dialogs_.saveFileName(this, QStringLiteral("Save Function Plot"), folder,
                                                   {QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("PNG (*.png)")});
        if (path.isEmpty())
            return; // cancelled: nothing written, nothing said
        savePicture(path);
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_plt:plt_SaveBmp_Click", QString::fromUtf8(failure.what()));
    }
}

void PlotterForm::savePicture(const QString &path)
{
    const QImage shot = capture();
    const bool png = QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    // Written beside the target and renamed over it only when complete.
    QSaveFile file(path);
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
    if (!file.commit())
        fail(file.errorString());
}

void PlotterForm::printAction()
{
    if (busy_)
        return;
    try {
        play(Sound::Expand);
        if (QPrinterInfo::defaultPrinter().isNull())
            throw std::runtime_error("No printer is set up. Add one in the system's printer settings, or use Save "
                                     "to write the plot to a file.");
        QPrinter printer; // the default printer
        printPicture(printer);
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_plt:plt_Print_Click", QString::fromUtf8(failure.what()));
    }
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
    const QSizeF onPage(pixels.width() * Twips::perPixelX() / 1440 * printer.logicalDpiX(),
                        pixels.height() * Twips::perPixelY() / 1440 * printer.logicalDpiY());
    painter.drawImage(QRectF(QPointF(0, 0), onPage), shot);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw std::runtime_error("The page could not be printed. Check the printer in the system's printer "
                                 "settings, or use Save to write the plot to a file.");
}

void PlotterForm::exitAction()
{
    try {
        play(Sound::Expand);
        hide();
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_plt:plt_Exit_Click", QString::fromUtf8(failure.what()));
    }
}

// --- The window on the desktop ---

void PlotterForm::mousePressEvent(QMouseEvent *event)
{
    dragGrab_ = event->globalPosition().toPoint() - pos();
    event->accept();
}

void PlotterForm::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragGrab_);
}

void PlotterForm::windowTick()
{
    try {
        const QColor back = Colors::fromRgbValue(settings_.form_backcolor);
        if (palette().color(QPalette::Window) != back)
            setPalette(QPalette(back));
        // Kept on the screen it stands on, in that screen's own coordinates.
        const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!on)
            return;
        const QRect area = on->geometry();
        const QPoint pointer = QCursor::pos(on) - area.topLeft();
        const QPoint at = pos() - area.topLeft();
        const PlotWindow::Tick tick = PlotWindow::tick(
            {Twips::fromPixelsX(at.x()), Twips::fromPixelsY(at.y()), Twips::fromPixelsX(width()),
             Twips::fromPixelsY(height()), Twips::fromPixelsX(area.width()), Twips::fromPixelsY(area.height()),
             Twips::fromPixelsX(pointer.x()), Twips::fromPixelsY(pointer.y())});
        if (tick.left || tick.top) {
            move(area.left() + (tick.left ? Twips::toPixelsX(*tick.left) : at.x()),
                 area.top() + (tick.top ? Twips::toPixelsY(*tick.top) : at.y()));
        }
        const double opacity = tick.alpha / 255.0;
        if (!qFuzzyCompare(windowOpacity(), opacity))
            setWindowOpacity(opacity);
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_plt:TimerBT_Timer", QString::fromUtf8(failure.what()));
    }
}

// --- The text boxes ---

bool PlotterForm::eventFilter(QObject *watched, QEvent *event)
{
    for (QLineEdit *box : {&text1_, &textL_, &textR_}) {
        if (watched == box) {
            try {
                return textBoxEvent(*box, event);
            } catch (const std::exception &failure) {
                ErrorReport::report(QStringLiteral("frm_plt:%1_Event").arg(box->objectName()),
                                    QString::fromUtf8(failure.what()));
                return false;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PlotterForm::textBoxEvent(QLineEdit &box, QEvent *event)
{
    DoubleClick &doubleClick = doubleClicks_[&box == &text1_ ? 0 : &box == &textL_ ? 1 : 2];
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const bool wasBusy = busy_;
        if (!busy_)
            zoomFitAction();
        // Enter types nothing: in f(x) never, in the limits while idle.
        return &box == &text1_ || !wasBusy;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        box.setFocus();
        if (hasNonAscii(box.text()))
            box.clear();
        // The next click after a double-click, within half a second, empties the box.
        if (mouse->button() == Qt::LeftButton && doubleClick.armed) {
            doubleClick.armed = false;
            box.clear();
        }
        if (mouse->button() == Qt::RightButton) {
            box.setText(QGuiApplication::clipboard()->text());
            box.end(false);
            play(Sound::Datacopied);
            return true;
        }
        if (mouse->button() == Qt::MiddleButton) {
            copyKeepingCaret(box, box.text());
            play(Sound::Datapasted);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The middle button copies: on X11 the box would also paste the selection.
        return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
    case QEvent::MouseButtonDblClick:
        box.selectAll();
        doubleClick.armed = true;
        doubleClick.timer.start();
        return true;
    case QEvent::MouseMove:
        if (&box == &text1_) {
            box.setToolTip(QStringLiteral("f(x)=") + box.text());
        } else {
            const QString unit = xyScale_ == Plot::XyScale::DR ? QStringLiteral("(degs)")
                : xyScale_ == Plot::XyScale::GR                ? QStringLiteral("(grads)")
                                                               : QString();
            box.setToolTip(box.text() + unit);
        }
        return false;
    default:
        return false;
    }
}
