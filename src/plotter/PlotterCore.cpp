// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotter/PlotterCore.h"

#include "engine/ScriptFailure.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

const QString Warning = QStringLiteral("Please re-consider f(x) or lower(upper) limit!");
// Where the caption stands on the picture, in twips.
constexpr QPointF CaptionTwips(75, 60);

// Runs `last` when the scope ends, however it ends: an intent's frame goes out
// and busy ends also when the engine fails.
template<typename Last>
class AtExit
{
public:
    // Takes the callable by value and moves it in, so a lambda holding `this` can be given inline.
    explicit AtExit(Last last)
        : last_(std::move(last))
    {
    }
    // Copying is refused because a copy would run `last` a second time.
    AtExit(const AtExit &) = delete;
    AtExit &operator=(const AtExit &) = delete;
    // Runs during stack unwinding as well, so busy is cleared and the frame published even when an
    // exception leaves the scope.
    ~AtExit() { last_(); }

private:
    Last last_;
};

// A view's y edges: the picture keeps its largest y at the top.
Plot::GridRequest requestFor(const Plot::Edges &edges, bool escapeScale)
{
    // The request's fields are left, low y, right, high y and escapeScale, so bottom has to come
    // before top here.
    return {edges.left, edges.bottom, edges.right, edges.top, escapeScale};
}

} // namespace

// host_ starts at the core's own noHost_, so it is never null. The frame gets the blank picture
// and a condition text before any plot exists.
PlotterCore::PlotterCore(CalculatorEngine &engine, const Options &options)
    : options_(options)
    , plot_(engine)
    , image_(options.pixels, options.twips)
    , host_(&noHost_)
    , zoomText_(Plot::fittedZoomText())
{
    frame_.image = image_.image();
    showCondition();
}

void PlotterCore::setHost(PlotHost *host)
{
    // A null host falls back to noHost_, so no call through host_ needs a null check.
    host_ = host ? host : &noHost_;
}

void PlotterCore::publish()
{
    // Hands the host the whole frame; every intent ends here, most of them through an AtExit.
    host_->frameChanged(frame_);
}

void PlotterCore::letUserAct()
{
    // Publishes first so the host shows the latest frame before it runs events. Abort can be
    // clicked during those events and sets abortRequested_.
    publish();
    host_->letUserAct();
}

// --- Zoom Fit ---

PlotterCore::Fit PlotterCore::zoomFit(const Texts &texts)
{
    // A second Zoom Fit while busy acts as Abort and returns an empty Fit, with drawn false.
    if (frame_.busy) {
        abort();
        return {};
    }
    // Runs on every way out, including the early return on equal limits in plot().
    const AtExit done([this] {
        frame_.busy = false;
        publish();
    });
    // A stale abort from an earlier run is cleared before busy is set.
    abortRequested_ = false;
    frame_.busy = true;
    // The angle unit goes in before compile because the function is compiled in it.
    plot_.useScale(frame_.xyScale);
    host_->playActionSound();
    Fit fit;
    fit.compileFailure = plot_.compile(texts.function); // a failure keeps the previous function
    fit.limits = plot_.limits(texts.lower, texts.upper);
    host_->showLimits(fit.limits.lowerText, fit.limits.upperText);
    plot(fit, texts.function);
    return fit;
}

void PlotterCore::plot(Fit &fit, const QString &function)
{
    // With equal limits nothing is reset or drawn. The frame keeps its previous picture and
    // fit.drawn stays false.
    const double a = fit.limits.lower;
    const double b = fit.limits.upper;
    if (a == b)
        return;
    // Everything tied to the old view goes: the zoom becomes "fitted" with factor 0, the marks and
    // measures are dropped, and the picture is erased before the range pass.
    frame_.condition = QStringLiteral("\nFunction\n...Plotting...");
    zoomText_ = Plot::fittedZoomText();
    zoomFactor_ = 0;
    frame_.marker.reset();
    frame_.zoomBox.reset();
    frame_.tangent.reset();
    hideMeasures();
    image_.clear();

    try {
        // The range pass: one request. After a failed sample the user may act,
        // so that Abort can be clicked; the range gathered stands.
        const FunctionPlot::Range values = plot_.range(a, b, frame_.xyScale);
        if (values.failed)
            letUserAct();
        // Without a grid, referenceWidth_ keeps its old value and no curve is drawn. Later zoom
        // factors are measured against this width.
        if (applyGrid({a, values.low, b, values.high, false})) {
            referenceWidth_ = frame_.scale.width;
            // An Abort during the range pass or during the warning wait skips the draw pass. The
            // fit's own pass uses 15 digits.
            if (!abortRequested_)
                redrawCurve(false, 15);
        }
    } catch (const ScriptFailure &failure) {
        // A function that runs past the engine's time limit (or ends the
        // evaluator) ends the plot as Abort does; the plotter goes on.
        abortRequested_ = true;
        // The plot is handled like an Abort, and the engine's reason goes back to the caller.
        fit.stoppedBy = failure.description();
    }
    // After an abort, the caption and plottedFx_ keep the previous function. Otherwise the new
    // function is remembered, so zooms caption it later.
    if (abortRequested_) {
        frame_.condition = QStringLiteral("\nAborted.");
    } else {
        showCondition();
        plottedFx_ = function;
        showCaption();
        fit.drawn = true;
    }
    // Runs in both cases, so a curve cut short by Abort is still shown.
    showImage();
}

void PlotterCore::abort()
{
    host_->playActionSound();
    // Busy ends and the frame is published at once. The running plot sees the flag only at its
    // next look at the user.
    abortRequested_ = true;
    frame_.busy = false;
    publish();
}

bool PlotterCore::chooseScale(Plot::XyScale scale)
{
    if (frame_.busy)
        return false;
    frame_.xyScale = scale;
    showCondition();
    publish();
    return true;
}

bool PlotterCore::applyGrid(const Plot::GridRequest &request)
{
    std::optional<Plot::GridDrawing> grid =
        Plot::grid(request, frame_.xyScale, options_.twips, frame_.scale, lastGood_, image_.textWidth());
    // When Grid gives nothing, the scale, picture, labels and measures stay as they were.
    if (!grid)
        return false;
    hideMeasures();
    frame_.scale = grid->scale;
    image_.drawGrid(*grid, options_.labelsInPicture);
    frame_.axisLabels.clear();
    // The labels are filled only when the window draws them itself and Grid did not clear them.
    // The origin's label comes first, which is why one extra slot is reserved.
    if (!grid->cleared && !options_.labelsInPicture) {
        frame_.axisLabels.reserve(grid->labels.size() + 1);
        frame_.axisLabels.push_back(std::move(grid->origin));
        std::move(grid->labels.begin(), grid->labels.end(), std::back_inserter(frame_.axisLabels));
    }
    // The caption and the picture drawn so far are published before the wait, so the user sees
    // what the warning is about.
    if (grid->warning) {
        frame_.caption = Warning;
        showImage();
        publish();
        host_->waitOnWarning();
    }
    return true;
}

void PlotterCore::redrawCurve(bool polling, int significantDigits)
{
    const Plot::Scale scale = frame_.scale;
    const Plot::Walk walk = Plot::drawWalk(scale);
    // A walk with step 0 draws nothing.
    if (walk.step == 0)
        return;
    image_.drawCurve(scale, walk, plot_.samples(walk, significantDigits));
    // Only a polling redraw gives the host a turn, and only after a fine walk (step below 1e-5).
    if (polling && walk.step < 1e-5)
        letUserAct();
}

void PlotterCore::showCondition()
{
    // The condition is three lines: zoom text, pointer text, then the X-Y scale's text.
    frame_.condition = zoomText_ % u'\n' % pointerText_ % u'\n' % Plot::scaleText(frame_.xyScale);
}

void PlotterCore::showCaption()
{
    // The caption uses the last plotted function, not whatever the function box now holds.
    frame_.caption = QStringLiteral("f(x)=") + plottedFx_;
    paintCaption();
}

void PlotterCore::paintCaption()
{
    if (options_.labelsInPicture)
        image_.drawCaption(frame_.caption, CaptionTwips);
}

void PlotterCore::showImage()
{
    frame_.image = image_.image();
}

void PlotterCore::hideMeasures()
{
    frame_.area.shown = false;
    frame_.slope.shown = false;
    frame_.hatch.clear();
}

// --- The wheel and the pointer ---

void PlotterCore::wheel(int delta)
{
    // The new edges come from the current view, the last pointer place and the wheel delta. The
    // ratio box marks the pointer while the step runs.
    const Plot::Edges edges = Plot::wheelZoom(frame_.scale, pointer_, delta);
    frame_.ratioBox = pointer_;
    frame_.tangent.reset();
    // However the step ends, the marker goes with it.
    const AtExit done([this] {
        frame_.ratioBox.reset();
        frame_.busy = false;
        publish();
    });
    // The host gets its turn, and shows the ratio box, before busy is set.
    abortRequested_ = false;
    letUserAct();
    frame_.busy = true;
    // In every X-Y scale except RR, the view is set straight from the edges. A view less than 1e-3
    // tall ends the step with nothing redrawn.
    const bool keepScale = frame_.xyScale != Plot::XyScale::RR;
    if (keepScale && std::abs(edges.top - edges.bottom) < 1e-3)
        return;
    if (keepScale) {
        const std::optional<Plot::Scale> scale = Plot::scaleFor(edges.left, edges.top, edges.right, edges.bottom);
        if (!scale)
            return;
        frame_.scale = *scale;
    }
    image_.clear();
    applyGrid(requestFor(edges, keepScale));
    redrawCurve(true, 7);
    showCaption();
    // If no plot has set referenceWidth_, the factor is 0. Example: a fit width of 20 and a view
    // width of 5 give a factor of 4.
    zoomFactor_ = referenceWidth_ / frame_.scale.width;
    zoomText_ = Plot::zoomText(zoomFactor_);
    showCondition();
    showImage();
}

void PlotterCore::press(Qt::MouseButton button, Plot::Point at, QPoint globalPixels)
{
    // Pointer events are ignored while a plot or zoom is busy.
    if (frame_.busy)
        return;
    const AtExit published([this] { publish(); });
    if (button == Qt::RightButton) {
        // Starts a zoom box. boxDragged_ is reset so that a right click without a drag does not
        // zoom.
        down_ = at;
        boxDragged_ = false;
    } else if (button == Qt::MiddleButton) {
        const QString x = Plot::roundedText(at.x, 3);
        // The rounded text is read back and held in single precision. The hatch shows one line, at
        // the start, with no closing line.
        down_.x = double(float(x.toDouble()));
        host_->showLimits(x, std::nullopt);
        hatch(down_.x, down_.x, false, false);
    } else if (button == Qt::LeftButton) {
        // The marker's label sits two fiftieths of the view's height above the point. The press
        // place and the view are kept as the pan's origin.
        const double u = std::abs(double(frame_.scale.height)) / 50;
        frame_.marker = PlotFrame::Marker{
            {at.x, at.y + 2 * u}, u'(' + Plot::roundedText(at.x, 3) + u',' + Plot::roundedText(at.y, 3) + u')'};
        downGlobal_ = globalPixels;
        panView_ = frame_.scale;
    }
}

void PlotterCore::pointerAt(Plot::Point at)
{
    move(Qt::NoButton, at, {});
}

void PlotterCore::move(Qt::MouseButtons buttons, Plot::Point at, QPoint globalPixels)
{
    if (frame_.busy)
        return;
    const AtExit published([this] { publish(); });
    pointer_ = at;
    pointerText_ = Plot::pointerText(at.x, at.y);
    showCondition();
    // The button checks go middle, then right, then left. With both left and right held, the zoom
    // box wins over the pan.
    if (!(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
        showSlope(at);
    } else if (buttons & Qt::MiddleButton) {
        const QString x = Plot::roundedText(at.x, 3);
        host_->showLimits(std::nullopt, x);
        hatch(down_.x, at.x, false, false);
    } else if (buttons & Qt::RightButton) {
        const Plot::ZoomBox box = Plot::zoomBox(frame_.scale, down_, at);
        frame_.zoomBox = PlotFrame::ZoomBox{down_, at, box.bigEnough};
        // This follows the latest move, so dragging the box back below its minimum size cancels
        // the zoom.
        boxDragged_ = box.bigEnough;
    } else {
        pan(globalPixels);
    }
}

void PlotterCore::pan(QPoint globalPixels)
{
    frame_.marker.reset();
    frame_.tangent.reset();
    // The offset is measured from the press, and the shift is applied to the view captured then.
    // Each move therefore starts from panView_ and errors do not build up.
    const QPoint d = globalPixels - downGlobal_;
    const std::optional<Plot::Scale> moved = Plot::panned(panView_, options_.twips, d.x(), d.y(),
                                                          options_.twipsPerPixel.width(),
                                                          options_.twipsPerPixel.height());
    // If the pan cannot be placed, the view and picture stay as they were.
    if (!moved)
        return;
    image_.clear();
    frame_.scale = *moved;
    applyGrid({moved->left, moved->bottom(), moved->right(), moved->top, true});
    redrawCurve(false, 7);
    paintCaption();
    showImage();
}

void PlotterCore::release(Qt::MouseButton button, Plot::Point at)
{
    if (frame_.busy)
        return;
    const AtExit published([this] { publish(); });
    // Every release drops the point marker and the zoom box.
    frame_.marker.reset();
    frame_.zoomBox.reset();
    if (button == Qt::RightButton && boxDragged_) {
        boxDragged_ = false;
        zoomToBox(at);
    }
    // The middle release fixes the upper limit. The area and the closed hatching run from the
    // press's x to this rounded x.
    if (button == Qt::MiddleButton) {
        const QString x = Plot::roundedText(at.x, 3);
        const double b = x.toDouble();
        host_->showLimits(std::nullopt, x);
        showArea(down_.x, b);
        hatch(down_.x, b, false, true);
    }
}

void PlotterCore::zoomToBox(Plot::Point at)
{
    const Plot::ZoomBox box = Plot::zoomBox(frame_.scale, down_, at);
    abortRequested_ = false;
    letUserAct();
    // Only busy is reset here; release's own AtExit publishes.
    const AtExit idle([this] { frame_.busy = false; });
    frame_.busy = true;
    image_.clear();
    // The box's y edges are scaled by the X-Y scale's angle factor before they go to Grid.
    const double factor = Plot::angleFactor(frame_.xyScale);
    const double high = box.top * factor;
    const double low = box.bottom * factor;
    if (frame_.xyScale != Plot::XyScale::RR && std::abs(high - low) < 1e-3) {
        showImage();
        return;
    }
    applyGrid({box.left, low, box.right, high, false});
    zoomFactor_ = referenceWidth_ / frame_.scale.width;
    zoomText_ = Plot::zoomText(zoomFactor_);
    showCondition();
    redrawCurve(true, 7);
    showCaption();
    showImage();
}

void PlotterCore::showSlope(Plot::Point at)
{
    const Plot::Scale scale = frame_.scale;
    bool failed = false;
    // Samples f at the pointer and one slope step further on. If either sample fails, the
    // readout's text is emptied and the tangent removed.
    const std::vector<double> y = plot_.samples({at.x, Plot::slopeStep(scale), 2}, 7, &failed);
    if (failed || y.size() < 2) {
        frame_.slope.text.clear();
        frame_.tangent.reset();
        return;
    }
    const Plot::SlopeMarks marks = Plot::slopeMarks(at.x, y[0], y[1], scale);
    frame_.slope = {Plot::slopeText(marks.slope), true};
    // The slope text is shown even when no tangent marks are drawn.
    if (!marks.marks) {
        frame_.tangent.reset();
        return;
    }
    frame_.tangent = PlotFrame::Tangent{marks.tangent, marks.circleTopLeft, marks.circleSize,
                                        {marks.labelTopLeft, Plot::pointText(at.x, y[0])}};
}

// --- The integral ---

PlotterCore::Span PlotterCore::integralSpan(const QString &lower, const QString &upper)
{
    Span span{plot_.limits(lower, upper, false)};
    // Example: a lower limit of 0.1 becomes 0.100000001490116119384765625.
    span.from = double(float(span.limits.lower)); // held in single precision
    return span;
}

void PlotterCore::integral(const QString &lower, const QString &upper)
{
    if (frame_.busy)
        return;
    const AtExit published([this] { publish(); });
    host_->playActionSound();
    const Span span = integralSpan(lower, upper);
    host_->showLimits(span.limits.lowerText, span.limits.upperText);
    showArea(span.from, span.limits.upper);
    hatch(span.from, span.limits.upper, true, true);
}

void PlotterCore::showArea(double a, double b)
{
    // The "integrating..." text is published and painted first. The result, or nothing if the
    // engine stopped, replaces it afterwards.
    frame_.area = {QStringLiteral("integrating..."), true};
    publish();
    host_->paintNow(); // seen before the sum, which takes the thread
    frame_.area.text = FunctionPlot::areaText(area(a, b));
}

void PlotterCore::hatch(double start, double end, bool fromView, bool closed)
{
    const Plot::Hatching h = Plot::hatching(start, end, frame_.scale, fromView);
    // Lines 1 to 99 lie one step apart: one request.
    const std::vector<double> heights = plot_.values({h.start, h.step, 99}, 15);
    std::vector<PlotFrame::HatchLine> lines;
    lines.reserve(100);
    // A NaN height stands for a failed sample. The line then keeps the height stored for its
    // index, which starts at 0. Positive heights are red; zero and negative ones are green.
    const auto line = [&](int index, double x, double height) {
        if (!std::isnan(height))
            hatchHeights_[index] = height;
        const double y = hatchHeights_[index];
        lines.push_back({{{x, 0}, {x, y}}, y > 0 ? QColor(255, 0, 0) : QColor(0, 128, 0)});
    };
    line(0, h.start, heights.empty() ? std::nan("") : heights[0]);
    for (std::size_t k = 0; k < h.inner.size(); ++k) {
        // Inner positions without a value are skipped, but the indices of the later lines stay the
        // same.
        if (h.inner[k])
            line(int(k) + 1, *h.inner[k], k + 1 < heights.size() ? heights[k + 1] : std::nan(""));
    }
    if (closed) {
        // The closing line is index 99, the hundredth, and takes a sample of its own at `end`.
        const std::vector<double> last = plot_.values({end, 0, 1}, 15);
        line(99, end, last.empty() ? std::nan("") : last.front());
    }
    frame_.hatch = std::move(lines);
}

QString PlotterCore::defineFunction(const QString &function)
{
    // The function is compiled in the same angle unit as Zoom Fit; an empty return means it
    // compiled.
    plot_.useScale(frame_.xyScale);
    return plot_.compile(function);
}

PlotterCore::Area PlotterCore::area(const QString &lower, const QString &upper)
{
    // Uses the same limits as the Integral action, including the lower limit held in single
    // precision.
    const Span span = integralSpan(lower, upper);
    return {span.limits, area(span.from, span.limits.upper)};
}

std::optional<double> PlotterCore::area(double a, double b)
{
    return plot_.area(a, b, frame_.xyScale);
}
