#pragma once

#include "plotter/PlotFrame.h"
#include "plotter/PlotMath.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

// The plotter's picture `pic`: paints the plotter core's frame (the image, the
// axis labels and texts over it, the markers, the hatching and the tangent) and
// turns the pointer into positions of the frame's coordinate system, which it
// reports. It holds no plot state of its own.
class PlotterPicture final : public QWidget
{
    Q_OBJECT

public:
    explicit PlotterPicture(QWidget *parent);

    void showFrame(const PlotFrame &frame);
    const Plot::Scale &scale() const { return frame_.scale; }
    // "f(x)=..." or the grid warning, top left.
    QLabel &captionLabel() { return caption_; }
    // The calculator's software title, bottom right.
    QLabel &titleLabel() { return title_; }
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
    void showAxisLabels(const std::vector<Plot::Label> &labels);
    // A text at a place of the coordinate system; none hides it.
    void showMarker(QLabel &label, const std::optional<PlotFrame::Marker> &marker);
    static void showReadout(QLabel &label, const PlotFrame::Readout &readout);

    PlotFrame frame_;
    QLabel caption_;
    QLabel title_;
    QLabel marker_;
    QLabel integral_;
    QLabel slope_;
    QLabel point_;
    std::vector<std::unique_ptr<QLabel>> labels_;
};
