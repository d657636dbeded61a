/*
 * Paints what PlotMath describes (grids, curves and captions) into an RGB32 QImage, holding
 * alongside it the picture's size in twips. toPixels maps picture units onto the image, and a
 * segment with an end that is not finite or beyond Reach pixels is skipped. textWidth measures
 * with the same label font that drawGrid paints with, so grid() places labels by their painted
 * widths. Each draw paints over what is already there; clear restores the background.
 */
#include "plotter/PlotPicture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Pixel coordinates the painter takes without trouble; farther points are not placed.
constexpr double Reach = 1e7;

bool placeable(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y()) && std::abs(point.x()) < Reach
        && std::abs(point.y()) < Reach;
}

} // namespace

const QColor PlotPicture::background = QColor(255, 255, 255);
const QColor PlotPicture::foreground = QColor(0, 0, 0);
const QColor PlotPicture::labelColour = QColor(128, 128, 128);

PlotPicture::PlotPicture(QSize pixels, Plot::PictureSize twips)
    : image_(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32)
    , twips_(twips)
{
    // A new QImage's pixels are not initialised.
    clear();
}

QFont PlotPicture::labelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    return font;
}

QFont PlotPicture::captionFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

void PlotPicture::clear()
{
    image_.fill(background);
}

QPointF PlotPicture::toPixels(const Plot::Scale &scale, Plot::Point point) const
{
    // The share of the view times the pixel size; a negative height puts larger y nearer the top.
    // Example: left -1, width 2, 320 pixels wide puts x 0 at 160.
    return {(point.x - double(scale.left)) / double(scale.width) * image_.width(),
            (point.y - double(scale.top)) / double(scale.height) * image_.height()};
}

Plot::TextWidth PlotPicture::textWidth() const
{
    const double twipsPerPixel = twips_.width / image_.width();
    // Example: 4800 twips over 320 pixels is 15 twips per pixel, so a text 20 pixels wide is 300
    // twips.
    return [twipsPerPixel, metrics = QFontMetricsF(labelFont(), &image_)](const QString &text) {
        return metrics.horizontalAdvance(text) * twipsPerPixel;
    };
}

void PlotPicture::drawGrid(const Plot::GridDrawing &grid, bool labels)
{
    if (grid.cleared)
        return;
    QPainter painter(&image_);
    const auto lines = [&](const std::vector<Plot::Segment> &segments, const QPen &pen) {
        painter.setPen(pen);
        for (const Plot::Segment &segment : segments) {
            const QPointF from = toPixels(grid.scale, segment.from);
            const QPointF to = toPixels(grid.scale, segment.to);
            if (placeable(from) && placeable(to))
                painter.drawLine(from, to);
        }
    };
    // Grid lines paint over the axes, and ticks over both.
    lines(grid.axes, QPen(foreground, 1));
    lines(grid.gridLines, QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    lines(grid.ticks, QPen(QColor(0, 0, 0), 2));
    if (!labels)
        return;
    painter.setFont(labelFont());
    painter.setPen(labelColour);
    const QFontMetricsF metrics(labelFont(), &image_);
    const auto text = [&](const Plot::Label &label) {
        const QPointF at = toPixels(grid.scale, label.topLeft);
        if (placeable(at))
            painter.drawText(at + QPointF(0, metrics.ascent()), label.text);
    };
    text(grid.origin);
    for (const Plot::Label &label : grid.labels)
        text(label);
}

void PlotPicture::drawCurve(const Plot::Scale &scale, const Plot::Walk &walk, const std::vector<double> &values)
{
    if (values.empty())
        return;
    QPainter painter(&image_);
    painter.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The first segment starts at the left edge at the first value; for a drawWalk, which starts
    // at the left edge, it has no length.
    QPointF previous = toPixels(scale, {double(scale.left), values.front()});
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QPointF point = toPixels(scale, {walk.from + double(i) * walk.step, values[i]});
        // A NaN sample is not placeable, so both segments touching it are skipped, leaving a gap.
        if (placeable(previous) && placeable(point))
            painter.drawLine(previous, point);
        previous = point;
    }
}

void PlotPicture::drawCaption(const QString &text, QPointF twips)
{
    QPainter painter(&image_);
    painter.setFont(captionFont());
    painter.setPen(foreground);
    // Twips become pixels by the picture's proportions each way.
    const QPointF at(twips.x() * image_.width() / twips_.width, twips.y() * image_.height() / twips_.height);
    painter.drawText(at + QPointF(0, QFontMetricsF(captionFont(), &image_).ascent()), text);
}
