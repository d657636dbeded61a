#pragma once

#include "plotter/PlotMath.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

// The plotter's picture `pic`: shows the retained image with the axis labels
// over it, the "M" marker and the zoom box, and turns the pointer into positions
// of the picture's coordinate system. It holds no plot state: the plotter window
// sets what it shows and answers what it reports.
class PlotterPicture final : public QWidget
{
    Q_OBJECT

public:
    explicit PlotterPicture(QWidget *parent);

    void setImage(const QImage &image);
    void setScale(const Plot::Scale &scale) { scale_ = scale; }
    const Plot::Scale &scale() const { return scale_; }
    // The axis labels of the last Grid; none after a failure.
    void setLabels(const std::vector<Plot::Label> &labels, const Plot::Label &origin, bool shown);
    // "f(x)=..." or the grid warning, top left.
    QLabel &captionLabel() { return caption_; }
    QLabel &titleLabel() { return title_; }
    // The "M" marker at a point, with its text; hidden with an empty text.
    void showMarker(Plot::Point topLeft, const QString &text);
    // The zoom box between two points; `bigEnough` draws it dash-dot black, else dotted red.
    void showZoomBox(Plot::Point a, Plot::Point b, bool bigEnough);
    void hideZoomBox();
    // The wheel's marker: a blue dotted box of 720 × 555 twips about a point, or none.
    void showRatioBox(std::optional<Plot::Point> centre);
    // The integral's lines (LineIntegral 1 to 100), each with its colour; none hides them.
    struct ColouredLine
    {
        Plot::Segment segment;
        QColor colour;
    };
    void setHatch(std::vector<ColouredLine> lines);
    // The slope's tangent, circle and "P" label; nothing hides them.
    struct SlopeOverlay
    {
        Plot::Segment tangent;
        Plot::Point circleTopLeft;
        double circleSize = 0;
        Plot::Point labelTopLeft;
        QString label;
    };
    void setSlope(std::optional<SlopeOverlay> slope);
    QLabel &integralLabel() { return integral_; }
    QLabel &slopeLabel() { return slope_; }

    // A place of the coordinate system on the widget, and back.
    QPointF toPixels(Plot::Point point) const;
    Plot::Point toPoint(QPointF pixels) const;

signals:
    void pressed(Qt::MouseButton button, Plot::Point at, QPoint globalPixels);
    void moved(Qt::MouseButtons buttons, Plot::Point at, QPoint globalPixels);
    void released(Qt::MouseButton button, Plot::Point at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *labelAt(std::size_t index);

    QImage image_;
    Plot::Scale scale_;
    QLabel caption_;
    QLabel title_;
    QLabel marker_;
    QLabel integral_;
    QLabel slope_;
    QLabel point_;
    std::vector<ColouredLine> hatch_;
    std::optional<SlopeOverlay> slopeOverlay_;
    std::vector<std::unique_ptr<QLabel>> labels_;
    std::optional<Plot::Point> ratioCentre_;
    bool boxShown_ = false;
    bool boxBigEnough_ = false;
    QRectF box_;
};
