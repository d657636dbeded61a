#pragma once

#include "plotter/PlotMath.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

#include <vector>

// The plot as a retained image: Grid's drawing, the curve and the captions
// painted into a QImage that the plotter window shows and vlx-calc writes.
class PlotPicture
{
public:
    // An image of `pixels` standing for a picture of `twips`.
    PlotPicture(QSize pixels, Plot::PictureSize twips);

    const QImage &image() const { return image_; }
    QSize size() const { return image_.size(); }
    Plot::PictureSize twips() const { return twips_; }

    // Erases the picture to its background colour.
    void clear();
    // Axes, dotted grid and ticks; with `labels`, the axis labels too (the window
    // shows them as labels of its own).
    void drawGrid(const Plot::GridDrawing &grid, bool labels);
    // The red curve through the samples of `walk`, 2 pixels wide: the first
    // sample joins itself, then each the one before; a segment that cannot be
    // placed on the picture is left out.
    void drawCurve(const Plot::Scale &scale, const Plot::Walk &walk, const std::vector<double> &values);
    // A caption in Arial 9.75 bold at a place given in twips from the top left.
    void drawCaption(const QString &text, QPointF twips);

    // Where a point of the coordinate system lies on the image, in pixels.
    QPointF toPixels(const Plot::Scale &scale, Plot::Point point) const;
    // The label font's text widths in twips, for Grid.
    Plot::TextWidth textWidth() const;

    static QFont labelFont();
    static QFont captionFont();
    static const QColor background;
    static const QColor foreground;
    static const QColor labelColour;

private:
    QImage image_;
    Plot::PictureSize twips_;
};
