/*
 * Implements the plotter's arithmetic: angle factors, number texts, sample walks, the wheel, box
 * and pan changes of the view, Grid, the hatching and the slope marks. grid() builds a View with
 * equal scaling from the request, divides its y edges by the angle factor and applies it through
 * scaleFor. If the picture refuses it, grid falls back to lastGood, which starts as defaultView
 * when all zero. drawGrid then fills axes, grid lines, ticks and labels, or throws Failure, which
 * grid turns into a cleared drawing with a warning. firstFrom and MaxWalk bound every loop over
 * the multiples of a step.
 */
#include "plotter/PlotMath.h"

#include <QStringBuilder>

#include <cfenv>
#include <cmath>
#include <iterator>
#include <limits>

namespace Plot {

namespace {

// Finite and within float's largest magnitude, so the float conversion in scaleFor cannot overflow
// to infinity.
bool fitsSingle(double value)
{
    return std::isfinite(value) && std::abs(value) <= double(std::numeric_limits<float>::max());
}

// Half-axis walks stop after this many steps whatever the numbers say, so that
// no view can keep a loop going; a view has about ten steps a side.
constexpr long long MaxWalk = 100000;

// Labels a half-axis can show.
constexpr int MaxLabels = 16;

// The first k ≥ 1 for which `inside(k)` holds, assuming it holds from some k on
// and keeps holding: found by arithmetic near `guess`, then checked exactly, so
// that a view far from the origin does not walk from 1.
template<typename Predicate>
long long firstFrom(double guess, Predicate inside)
{
    // Guesses beyond 2^52 are capped, so the cast to long long stays in range and every k is exact
    // as a double.
    constexpr double far = double(1LL << 52);
    // Starts one below the guess; a NaN, infinite or small guess starts at 1. Example: the grid
    // lines of step 0.2 from 2.5 guess 12.5, so k starts at 11 and the upward walk stops at 13
    // (2.6).
    long long k = std::isfinite(guess) && guess > 2 ? static_cast<long long>(std::min(guess, far)) - 1 : 1;
    // Steps down while the predecessor still holds, then up until k holds; each walk is capped at
    // MaxWalk steps, so callers test the returned k again.
    for (long long i = 0; i < MaxWalk && k > 1 && inside(k - 1); ++i)
        --k;
    for (long long i = 0; i < MaxWalk && !inside(k); ++i)
        ++k;
    return k;
}

// Thrown by drawGrid to abandon a drawing; grid catches it.
struct Failure
{
};

} // namespace

// Example: D-R gives 180/3.1415926536, about 57.2958. The return after the switch covers values
// outside the enum.
double angleFactor(XyScale scale)
{
    switch (scale) {
    case XyScale::RR: return 1;
    case XyScale::DR: return 180 / Pi;
    case XyScale::GR: return 200 / Pi;
    }
    return 1;
}

QString scaleText(XyScale scale)
{
    switch (scale) {
    case XyScale::RR: return QStringLiteral("X-Y Scale: R-R");
    case XyScale::DR: return QStringLiteral("X-Y Scale: D-R");
    case XyScale::GR: return QStringLiteral("X-Y Scale: G-R");
    }
    return {};
}

std::optional<Scale> scaleFor(double left, double top, double right, double bottom)
{
    const double width = right - left;
    const double height = bottom - top;
    if (!fitsSingle(left) || !fitsSingle(top) || !fitsSingle(width) || !fitsSingle(height))
        return std::nullopt;
    const Scale scale{float(left), float(top), float(width), float(height)};
    if (scale.width == 0 || scale.height == 0)
        return std::nullopt;
    return scale;
}

bool View::isZero() const
{
    return right == 0 && left == 0 && top == 0 && bottom == 0 && stepX == 0 && stepY == 0;
}

View defaultView()
{
    return {1, -1, 1, -1, 0.2, 0.2};
}

QString roundedText(double value, int decimals)
{
    // Powers of ten as pow gives them, without its cost: the slope readout and
    // the pointer's place are written on every move of the pointer.
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // decimals 0 to 15 come from the table; any other count falls back to pow.
    const double scale = decimals >= 0 && decimals < int(std::size(powers)) ? powers[decimals] : std::pow(10.0, decimals);
    // nearbyint follows the current rounding mode, so it is forced to nearest (ties to even) and
    // the caller's mode is restored afterwards. Example: 2.25 to one decimal gives 22.5, which
    // rounds to 22, so the text is "2.2".
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value * scale) / scale;
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    // Catches results like -0.04 to one decimal, so no "-0" is written.
    if (rounded == 0)
        return QStringLiteral("0");
    return QString::number(rounded, 'g', 15);
}

QString labelText(double value)
{
    return roundedText(value, 1);
}

QString zoomText(double factor)
{
    // Example: 0.8333 uses three decimals and gives "Zoom: 0.833x"; 2 gives "Zoom: 2x".
    return u"Zoom: " % roundedText(factor, factor < 1 ? 3 : 1) % u'x';
}

QString fittedZoomText()
{
    return QStringLiteral("Zoom: 1.0x");
}

QString pointerText(double x, double y)
{
    return u'(' % roundedText(x, 1) % u',' % roundedText(y, 1) % u')';
}

namespace {

Walk walk(double from, double to, double step)
{
    // A step that is not positive and finite, or a non-finite or reversed start, gives at most the
    // single position `from`: one when from ≤ to, none otherwise.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(from) || !(from <= to))
        return {from, step, from <= to ? 1 : 0};
    // The count by arithmetic, then made exact against the walk's own rule.
    long long count = static_cast<long long>(std::floor((to - from) / step)) + 1;
    count = std::clamp(count, 1LL, 1LL << 30);
    // The estimate can miss by one in floating point, so it is corrected both ways. Example: from
    // 0 to 3 by 1 gives the four positions 0, 1, 2, 3.
    while (count > 1 && from + double(count - 1) * step > to)
        --count;
    while (from + double(count) * step <= to)
        ++count;
    return {from, step, int(count)};
}

} // namespace

Walk rangeWalk(double a, double b)
{
    // Equal limits give step 0 and so one position; a above b gives none.
    return walk(a, b, std::abs(b - a) / 300);
}

Walk drawWalk(const Scale &scale)
{
    return walk(scale.left, scale.right(), std::abs(double(scale.width)) / 1000);
}

Edges wheelZoom(const Scale &scale, Point pointer, int delta)
{
    // Each edge's distance from the pointer is scaled by k, so the point under the pointer stays
    // put. Example: delta 120 gives k 0.8; for left -1, right 1 and pointer x 0.5 the new edges
    // are -0.7 and 0.9.
    const double k = 1 - double(delta) / 120 / 5;
    const double l = scale.left;
    const double r = scale.right();
    const double t = scale.top;
    const double b = scale.bottom();
    return {pointer.x - k * (pointer.x - l), pointer.x + k * (r - pointer.x), pointer.y + k * (t - pointer.y),
            pointer.y - k * (pointer.y - b)};
}

ZoomBox zoomBox(const Scale &scale, Point press, Point pointer)
{
    ZoomBox box;
    box.left = std::min(press.x, pointer.x);
    box.right = std::max(press.x, pointer.x);
    box.bottom = std::min(press.y, pointer.y);
    box.top = std::max(press.y, pointer.y);
    // Both sides must exceed a fifteenth of the view's extent. Example: a view 3 wide needs a box
    // wider than 0.2.
    box.bigEnough = box.right - box.left > std::abs(double(scale.width)) / 15
        && box.top - box.bottom > std::abs(double(scale.height)) / 15;
    return box;
}

std::optional<Scale> panned(const Scale &atPress, PictureSize picture, double dxPixels, double dyPixels,
                            double twipsPerPixelX, double twipsPerPixelY)
{
    // Pixels become twips, then a fraction of the picture, then picture units. Example: 32 pixels
    // at 15 twips per pixel over 4800 twips is a tenth; on a view 2 wide that is dx 0.2.
    const double dx = dxPixels * twipsPerPixelX / picture.width * atPress.width;
    const double dy = dyPixels * twipsPerPixelY / picture.height * atPress.height;
    // Subtracting makes the content follow the pointer; since height is negative, a downward drag
    // raises the y edges.
    return scaleFor(atPress.left - dx, atPress.top - dy, atPress.right() - dx, atPress.bottom() - dy);
}

namespace {

// Draws the axes, grid, ticks and labels of `d` over its scale.
void drawGrid(GridDrawing &d, PictureSize picture, const TextWidth &textWidth)
{
    const Scale &s = d.scale;
    const double left = s.left;
    const double right = s.right();
    const double top = s.top;
    const double bottom = s.bottom();
    const double sx = d.stepX;
    const double sy = d.stepY;
    // A step that is not positive and finite would leave the multiples unbounded, so the drawing
    // is abandoned.
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy))
        throw Failure();
    // A fiftieth of the view each way, the offset of labels from the axes.
    const double ux = std::abs(double(s.width)) / 50;
    const double uy = std::abs(double(s.height)) / 50;
    // A text's width in picture units.
    const auto widthOf = [&](const QString &text) {
        // The text's twips scaled to picture units by the view width per picture twip.
        return textWidth(text) * std::abs(double(s.width)) / picture.width;
    };
    // Keeps a label inside the view; when the text is wider than the view, the right edge wins.
    const auto clampLeft = [&](double x, const QString &text) {
        if (x < left)
            x = left;
        const double w = widthOf(text);
        if (x + w > right)
            x = right - w;
        return x;
    };

    d.axes = {{{0, bottom}, {0, top}}, {{left, 0}, {right, 0}}};

    // Dotted grid: the nonzero multiples inside the view.
    const auto gridLines = [&](double step, double lo, double hi, bool vertical) {
        // Zero is excluded because the axis is drawn there. Example: step 0.25 over -0.6 to 0.6
        // gives lines at 0.25, 0.5, -0.25 and -0.5.
        const long long first = firstFrom(lo / step, [&](long long k) { return double(k) * step >= lo; });
        for (long long k = first; k < first + MaxWalk && double(k) * step <= hi; ++k) {
            const double v = double(k) * step;
            d.gridLines.push_back(vertical ? Segment{{v, bottom}, {v, top}} : Segment{{left, v}, {right, v}});
        }
        const long long firstNegative = firstFrom(-hi / step, [&](long long k) { return -double(k) * step <= hi; });
        for (long long k = firstNegative; k < firstNegative + MaxWalk && -double(k) * step >= lo; ++k) {
            const double v = -double(k) * step;
            d.gridLines.push_back(vertical ? Segment{{v, bottom}, {v, top}} : Segment{{left, v}, {right, v}});
        }
    };
    gridLines(sx, left, right, true);
    gridLines(sy, bottom, top, false);

    // The row of the x labels and of "0".
    const double row = bottom > -6 * uy ? bottom + 6 * uy : top < 4 * uy ? top - 4 * uy : -uy;
    d.origin = {{clampLeft(ux, QStringLiteral("0")), row}, QStringLiteral("0")};

    // A tick is a seventieth of the other extent long.
    const double tickX = std::abs(double(s.height)) / 70; // on the x axis
    const double tickY = std::abs(double(s.width)) / 70;  // on the y axis
    // One half-axis: k from the first visible one up to and including the first
    // past the far edge.
    const auto halfAxis = [&](double guess, auto shown, auto past, auto place) {
        int n = 0;
        const long long first = firstFrom(guess, shown);
        for (long long k = first; k < first + MaxWalk; ++k) {
            if (shown(k)) {
                // More than 16 labels on a half-axis, or MaxWalk values of k without reaching the
                // far edge, throws, so the whole grid is cleared.
                if (++n > MaxLabels)
                    throw Failure();
                place(k);
            }
            if (past(k))
                return;
        }
        throw Failure();
    };
    // Since past implies shown, the first label past the edge is placed too. Example: left -1,
    // right 1, sx 0.25, ux 0.04 gives labels for 0.25, 0.5, 0.75 and 1.0, and stops at 1.0 because
    // 1.04 passes the right edge.
    halfAxis((left - ux) / sx, [&](long long k) { return double(k) * sx + ux > left; },
             [&](long long k) { return double(k) * sx + ux > right; },
             [&](long long k) {
                 const double x = double(k) * sx;
                 d.ticks.push_back({{x, 0}, {x, tickX}});
                 d.labels.push_back({{x + ux, row}, labelText(x)});
             });
    halfAxis((ux - right) / sx, [&](long long k) { return ux - double(k) * sx < right; },
             [&](long long k) { return ux - double(k) * sx < left; },
             [&](long long k) {
                 const double x = -double(k) * sx;
                 d.ticks.push_back({{x, 0}, {x, tickX}});
                 d.labels.push_back({{ux + x, row}, labelText(x)});
             });
    halfAxis(bottom / sy, [&](long long k) { return double(k) * sy > bottom; },
             [&](long long k) { return double(k) * sy > top; },
             [&](long long k) {
                 const double y = double(k) * sy;
                 d.ticks.push_back({{0, y}, {tickY, y}});
                 const QString text = labelText(y);
                 d.labels.push_back({{clampLeft(ux, text), y}, text});
             });
    halfAxis(-top / sy, [&](long long k) { return -double(k) * sy < top; },
             [&](long long k) { return -double(k) * sy < bottom; },
             [&](long long k) {
                 const double y = -double(k) * sy;
                 d.ticks.push_back({{0, y}, {tickY, y}});
                 const QString text = labelText(y);
                 d.labels.push_back({{clampLeft(ux, text), y}, text});
             });
}

} // namespace

std::optional<GridDrawing> grid(const GridRequest &request, XyScale xyScale, PictureSize picture,
                                const Scale &current, View &lastGood, const TextWidth &textWidth)
{
    // Nothing is drawn and lastGood is left as it was.
    if (request.xMin == request.xMax)
        return std::nullopt;
    if (lastGood.isZero())
        lastGood = defaultView();

    const double ey = std::abs(request.yMax - request.yMin);
    const double ex = std::abs(request.xMax - request.xMin);
    // The longer requested extent is kept; the other follows from the picture's proportions about
    // its centre. Example: x -5 to 5, y -1 to 1 on 4800×3465 keeps x, and ry is 7.21875, so top is
    // 3.609375.
    const double ry = picture.height * ex / picture.width;
    const double rx = picture.width * ey / picture.height;
    View view;
    if (ex > ey) {
        view.left = request.xMin;
        view.right = request.xMax;
        const double c = (request.yMax + request.yMin) / 2;
        view.top = c + ry / 2;
        view.bottom = c - ry / 2;
    } else {
        view.top = request.yMax;
        view.bottom = request.yMin;
        const double c = (request.xMax + request.xMin) / 2;
        view.right = c + rx / 2;
        view.left = c - rx / 2;
    }
    const double factor = angleFactor(xyScale);
    view.top /= factor;
    view.bottom /= factor;
    view.stepX = std::abs(view.right - view.left) / 8;
    view.stepY = std::abs(view.top - view.bottom) / 8;
    // In R-R both steps take the step of the axis computed from the proportions; in the example
    // above both become 0.90234375.
    if (xyScale == XyScale::RR) {
        if (ex > ey)
            view.stepX = view.stepY;
        else
            view.stepY = view.stepX;
    }

    GridDrawing drawing;
    drawing.scale = current;
    // With escapeScale, applied always holds current, so lastGood still takes the computed view.
    std::optional<Scale> applied = request.escapeScale ? std::optional<Scale>(current)
                                                       : scaleFor(view.left, view.top, view.right, view.bottom);
    if (!applied) {
        view = lastGood;
        applied = scaleFor(view.left, view.top, view.right, view.bottom);
        drawing.warning = true;
    } else {
        lastGood = view;
    }
    // When lastGood is refused too, the drawing keeps the current scale.
    if (applied)
        drawing.scale = *applied;
    drawing.stepX = view.stepX;
    drawing.stepY = view.stepY;

    try {
        drawGrid(drawing, picture, textWidth);
    } catch (const Failure &) {
        // Everything drawn so far is dropped; only the scale and steps survive, marked cleared and
        // warning.
        const Scale scale = drawing.scale;
        drawing = GridDrawing();
        drawing.scale = scale;
        drawing.stepX = view.stepX;
        drawing.stepY = view.stepY;
        drawing.cleared = true;
        drawing.warning = true;
    }
    return drawing;
}

QString areaText(double area)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Example: 8.999996 rounds to 9, so the text is "Area: 9.00000"; the 'f' format keeps the five
    // trailing zeros.
    double rounded = std::nearbyint(area * 1e5) / 1e5;
    std::fesetround(mode);
    if (rounded == 0)
        rounded = 0; // no "-0.00000"
    return QStringLiteral("Area: ") + QString::number(rounded, 'f', 5);
}

QString slopeText(double slope)
{
    return u"Slope:" % roundedText(slope, 3);
}

QString pointText(double x, double y)
{
    return u'(' % roundedText(x, 3) % u',' % roundedText(y, 3) % u')';
}

Hatching hatching(double start, double end, const Scale &scale, bool fromView)
{
    const double w = std::abs(double(scale.width)) / 100;
    const bool rightwards = fromView ? end > start : end - start > 0;
    if (fromView) {
        // Only a start outside on the side it hatches from moves, to that edge.
        if (rightwards && start < scale.left)
            start = scale.left;
        else if (!rightwards && start > scale.right())
            start = scale.right();
    }
    Hatching h{start, rightwards ? w : -w, {}};
    h.inner.reserve(98);
    for (int k = 2; k <= 99; ++k) {
        const double x = start + h.step * (k - 1);
        const bool beyond = rightwards ? x > end : x < end;
        h.inner.push_back(beyond ? std::nullopt : std::optional<double>(x));
    }
    return h;
}

double slopeStep(const Scale &scale)
{
    return std::abs(double(scale.width)) / 1000;
}

SlopeMarks slopeMarks(double x, double y0, double y1, const Scale &scale)
{
    const double d = slopeStep(scale);
    SlopeMarks m;
    // Example: width 2 gives d 0.002; y0 1 and y1 1.004 give slope 2.
    m.slope = (y1 - y0) / d;
    const double width = scale.width;
    const double reach = std::abs(width);
    // The tangent's ends lie one view width to either side of x.
    m.tangent = {{x + width, y0 + reach * m.slope}, {x - width, y0 - reach * m.slope}};
    const double r = reach / 70;
    // Radius a seventieth of the view; the top of the box is y0 + r because larger y is up.
    m.circleTopLeft = {x - r, y0 + r};
    m.circleSize = 2 * r;
    m.labelTopLeft = {x + r, y0};
    // With zero width the slope is not finite, so only the text is shown.
    m.marks = d != 0;
    return m;
}

} // namespace Plot
