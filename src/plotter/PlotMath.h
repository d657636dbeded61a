#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The plotter's arithmetic, without widgets: the X-Y scale, the picture's
// coordinate system, the view that Grid computes with its steps, lines and
// labels, the number texts, and the sample positions of the passes. The window
// and the renderer draw what these functions describe; tests call them directly.
namespace Plot {

// The angle unit of the x axis: radians, degrees or grads.
enum class XyScale { RR, DR, GR };

// π as the plotter converts angles, to ten decimals.
constexpr double Pi = 3.1415926536;

// 1, 180/π or 200/π: y values times this compare with x extents.
double angleFactor(XyScale scale);
// "X-Y Scale: R-R" and so on.
QString scaleText(XyScale scale);

// The picture's coordinate system as the picture holds it, in single
// precision: the top edge holds the largest y and the height is negative.
struct Scale
{
    float left = 0;
    float top = 0;
    float width = 1;
    float height = 1;

    double right() const { return double(left) + double(width); }
    double bottom() const { return double(top) + double(height); }

    friend bool operator==(const Scale &, const Scale &) = default;
};

// The coordinate system with these edges, or nothing when the picture refuses
// it: an edge that is not finite or beyond single precision, or no extent.
std::optional<Scale> scaleFor(double left, double top, double right, double bottom);

// The picture's size in twips (4800 × 3465 in the window).
struct PictureSize
{
    double width = 4800;
    double height = 3465;
};

// The last view applied without error, with its grid steps.
struct View
{
    double right = 0;
    double left = 0;
    double top = 0;
    double bottom = 0;
    double stepX = 0;
    double stepY = 0;

    bool isZero() const;
};

// The view before any: right 1, left -1, top 1, bottom -1, steps 0.2.
View defaultView();

struct Point
{
    double x = 0;
    double y = 0;

    friend bool operator==(const Point &, const Point &) = default;
};

struct Segment
{
    Point from;
    Point to;
};

// An axis label: its top left corner in picture units, and its text.
struct Label
{
    Point topLeft;
    QString text;

    friend bool operator==(const Label &, const Label &) = default;
};

// What Grid draws, in picture units.
struct GridDrawing
{
    Scale scale;       // the coordinate system in force afterwards
    bool warning = false; // show "Please re-consider f(x) or lower(upper) limit!" for a second
    bool cleared = false; // drawing failed: the picture is cleared and shows nothing of the grid
    double stepX = 0;
    double stepY = 0;
    std::vector<Segment> axes;      // solid, 1 pixel, foreground colour
    std::vector<Segment> gridLines; // dotted, 1 pixel, grey 200
    std::vector<Segment> ticks;     // solid, 2 pixels, black
    Label origin;                   // "0"
    std::vector<Label> labels;      // the x labels right then left, the y labels up then down
};

// The request of one Grid call; y values already multiplied by the angle factor
// where the caller does so.
struct GridRequest
{
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    bool escapeScale = false;
};

// The width of a label's text in twips, as the window font draws it.
using TextWidth = std::function<double(const QString &text)>;

// Grid: the view that fits the request with equal scaling, applied unless
// escapeScale (then `current` stands), with its axes, grid, ticks and labels.
// Nothing when xMin equals xMax. `lastGood` is read for the fallback and
// updated after a view applied without error.
std::optional<GridDrawing> grid(const GridRequest &request, XyScale xyScale, PictureSize picture,
                                const Scale &current, View &lastGood, const TextWidth &textWidth);

// A number rounded half to even to `decimals`, in its shortest decimal form with
// a full stop; 0 for anything that rounds to zero.
QString roundedText(double value, int decimals);
// The text of an axis label (one decimal).
QString labelText(double value);
// "Zoom: 2x", "Zoom: 0.5x", "Zoom: 0.833x": three decimals below 1, else one.
QString zoomText(double factor);
// "Zoom: 1.0x", as after every completed plot.
QString fittedZoomText();
// "(x,y)" to one decimal.
QString pointerText(double x, double y);

// The positions of a pass: from + i·step for i = 0, 1, … while the position is
// at most `to` (by index, so that the walk always ends).
struct Walk
{
    double from = 0;
    double step = 0;
    int count = 0;
};
// The range pass between the limits: 300 intervals.
Walk rangeWalk(double a, double b);
// The draw pass across the visible width: 1000 intervals.
Walk drawWalk(const Scale &scale);

// The wheel: the view zoomed about the pointer by 1 − delta/120/5 (0.8 a notch
// away from the user, 1.2 towards).
struct Edges
{
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};
Edges wheelZoom(const Scale &scale, Point pointer, int delta);

// The zoom box between the press and the pointer: its corners in order, and
// whether it is large enough to zoom (more than a fifteenth of the view both ways).
struct ZoomBox
{
    double left = 0;
    double right = 0;
    double top = 0;    // the larger y
    double bottom = 0; // the smaller y
    bool bigEnough = false;
};
ZoomBox zoomBox(const Scale &scale, Point press, Point pointer);

// The pan: the view at the press moved by the pointer's way since the press,
// given in pixels (twips per pixel from the screen); nothing when the picture
// refuses the moved view.
std::optional<Scale> panned(const Scale &atPress, PictureSize picture, double dxPixels, double dyPixels,
                            double twipsPerPixelX, double twipsPerPixelY);

// "Area: 9.00000": rounded half to even, always five decimals.
QString areaText(double area);
// "Slope:2.01": rounded half to even to three decimals, shortest form.
QString slopeText(double slope);
// The text of a point to three decimals, "(1,-0.5)".
QString pointText(double x, double y);

// The hatching of an integral from `start` towards `end`: the x of lines 2 to
// 99 (nothing for a line beyond the end), one hundredth of the view apart.
// `fromView` first moves a start outside the view onto its near edge, as the
// Integral action does; the middle-button sweep hatches from where it began.
struct Hatching
{
    double start = 0;                        // line 1
    double step = 0;                         // from one line to the next, signed
    std::vector<std::optional<double>> inner; // lines 2 to 99
};
Hatching hatching(double start, double end, const Scale &scale, bool fromView);

// The slope readout at x: the forward difference over a thousandth of the view,
// the tangent through (x, y0) across the view, the circle about the point and
// the place of its "P" label.
struct SlopeMarks
{
    double slope = 0;
    Segment tangent;
    Point circleTopLeft; // the circle's bounding box: left, top (the larger y)
    double circleSize = 0;
    Point labelTopLeft;
    bool marks = true;   // false: the step is 0 and only the text shows
};
// The step of the slope's forward difference: a thousandth of the view's width.
double slopeStep(const Scale &scale);
SlopeMarks slopeMarks(double x, double y0, double y1, const Scale &scale);

} // namespace Plot
