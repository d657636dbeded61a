/*
 * Shows the plotter core's current PlotFrame and turns mouse input on it into plot coordinates.
 * showFrame stores a copy of the frame, places its texts in child labels and schedules a paint.
 * paintEvent draws the image and overlays (hatching, tangent, ratio box, zoom box) through
 * toPixels. The mouse handlers map pixels back with toPoint and emit signals that the form passes
 * on to the core. Both conversions use the stored frame's scale, so positions mean something only
 * after a frame has been shown.
 */
#include "component/PlotterPicture.h"

#include "platform/Twips.h"
#include "plotter/PlotPicture.h"

#include <QMouseEvent>
#include <QPainter>

PlotterPicture::PlotterPicture(QWidget *parent)
    : QWidget(parent)
    , caption_(this)
    , title_(this)
    , marker_(this)
    , integral_(this)
    , slope_(this)
    , point_(this)
{
    setObjectName(QStringLiteral("pic"));
    // Tracking makes moves with no button held emit moved too.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // Labels over the picture pass the pointer on to it.
    for (QLabel *label : {&caption_, &title_, &marker_}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFont(PlotPicture::captionFont());
    }
    caption_.setObjectName(QStringLiteral("LabelFX"));
    title_.setObjectName(QStringLiteral("LabelVLXTitle"));
    title_.setAlignment(Qt::AlignRight);
    title_.setFont([] {
        QFont font = PlotPicture::captionFont();
        font.setBold(false);
        return font;
    }());
    marker_.setObjectName(QStringLiteral("LabelmvP"));
    marker_.setFont(PlotPicture::labelFont());
    QPalette grey = marker_.palette();
    grey.setColor(QPalette::WindowText, PlotPicture::labelColour);
    marker_.setPalette(grey);
    // Hidden until a frame carries a marker.
    marker_.hide();
    integral_.setObjectName(QStringLiteral("LabelIntegral"));
    slope_.setObjectName(QStringLiteral("LabelSlope"));
    point_.setObjectName(QStringLiteral("LabelmdP"));
    for (QLabel *label : {&integral_, &slope_, &point_})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    integral_.setFont(PlotPicture::captionFont());
    QPalette blue = integral_.palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    integral_.setPalette(blue);
    // The integral readout sits near the top left, placed in twips.
    integral_.move(Twips::toPixelsX(75), Twips::toPixelsY(270));
    slope_.setFont([] {
        QFont font = PlotPicture::captionFont();
        font.setBold(false);
        return font;
    }());
    // Same row as the title label that the form places at 3165 twips.
    slope_.move(Twips::toPixelsX(75), Twips::toPixelsY(3165));
    point_.setFont(PlotPicture::labelFont());
    point_.setPalette(grey);
    // Readouts stay hidden until a frame marks them as shown; the point marker stays hidden until
    // a frame has a tangent.
    for (QLabel *label : {&integral_, &slope_, &point_})
        label->hide();
}

void PlotterPicture::showFrame(const PlotFrame &frame)
{
    const auto pointOf = [](const PlotFrame &f) {
        return f.tangent ? std::optional(f.tangent->point) : std::nullopt;
    };
    // Texts are placed when they change, with the coordinate system then.
    const bool labelsMoved = !(frame.scale == frame_.scale) || frame.axisLabels != frame_.axisLabels;
    const bool markerMoved = frame.marker != frame_.marker;
    const bool pointMoved = pointOf(frame) != pointOf(frame_);
    // Assigned before the labels are placed, so toPixels uses the new scale.
    frame_ = frame;
    if (labelsMoved)
        showAxisLabels(frame_.axisLabels);
    if (markerMoved)
        showMarker(marker_, frame_.marker);
    if (pointMoved)
        showMarker(point_, pointOf(frame_));
    if (caption_.text() != frame_.caption) {
        caption_.setText(frame_.caption);
        caption_.adjustSize();
    }
    // Readouts are always passed on; showReadout itself skips unchanged texts.
    showReadout(integral_, frame_.area);
    showReadout(slope_, frame_.slope);
    // update only schedules a paint; paintNow on the form forces one.
    update();
}

void PlotterPicture::showReadout(QLabel &label, const PlotFrame::Readout &readout)
{
    if (label.text() != readout.text) {
        label.setText(readout.text);
        // An emptied readout keeps its size, as a cleared label does.
        if (!readout.text.isEmpty())
            label.adjustSize();
    }
    // isHidden equals shown only when they disagree. A hidden label with shown set is shown, and a
    // visible one with shown unset is hidden.
    if (label.isHidden() == readout.shown)
        label.setVisible(readout.shown);
}

void PlotterPicture::showMarker(QLabel &label, const std::optional<PlotFrame::Marker> &marker)
{
    if (!marker) {
        label.hide();
        return;
    }
    label.setText(marker->text);
    label.adjustSize();
    // The marker's top left is placed at its plot coordinates.
    label.move(toPixels(marker->topLeft).toPoint());
    label.show();
}

QLabel *PlotterPicture::labelAt(std::size_t index)
{
    // The pool grows to index + 1 labels and never shrinks; surplus labels are only hidden.
    while (labels_.size() <= index) {
        auto label = std::make_unique<QLabel>(this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFont(PlotPicture::labelFont());
        QPalette grey = label->palette();
        grey.setColor(QPalette::WindowText, PlotPicture::labelColour);
        label->setPalette(grey);
        labels_.push_back(std::move(label));
    }
    return labels_[index].get();
}

void PlotterPicture::showAxisLabels(const std::vector<Plot::Label> &labels)
{
    std::size_t used = 0;
    // Labels are reused by position in the list. Those past the list's length are hidden below.
    for (const Plot::Label &label : labels) {
        QLabel *widget = labelAt(used++);
        widget->setText(label.text);
        widget->adjustSize();
        widget->move(toPixels(label.topLeft).toPoint());
        widget->show();
        // Lowered beneath the picture's other child labels so they stay on top.
        widget->lower();
    }
    for (std::size_t i = used; i < labels_.size(); ++i)
        labels_[i]->hide();
}

QPointF PlotterPicture::toPixels(Plot::Point point) const
{
    const Plot::Scale &scale = frame_.scale;
    // A linear map from the scale's extent to the widget's size. With left −10, width 20 and 320
    // pixels, x = 0 gives (0 + 10) / 20 × 320 = 160.
    return {(point.x - double(scale.left)) / double(scale.width) * width(),
            (point.y - double(scale.top)) / double(scale.height) * height()};
}

Plot::Point PlotterPicture::toPoint(QPointF pixels) const
{
    const Plot::Scale &scale = frame_.scale;
    // As the picture's coordinate system gives positions: single precision.
    return {double(float(scale.left + pixels.x() / width() * scale.width)),
            double(float(scale.top + pixels.y() / height() * scale.height))};
}

void PlotterPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The frame's image is stretched to fill the widget.
    painter.drawImage(rect(), frame_.image);
    for (const PlotFrame::HatchLine &line : frame_.hatch) {
        painter.setPen(QPen(line.colour, 1));
        painter.drawLine(toPixels(line.segment.from), toPixels(line.segment.to));
    }
    if (const std::optional<PlotFrame::Tangent> &tangent = frame_.tangent) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(toPixels(tangent->line.from), toPixels(tangent->line.to));
        const QPointF corner = toPixels(tangent->circleTopLeft);
        // The circle's opposite corner lies circleSize away on x and minus circleSize on y.
        // normalized gives a valid rectangle whichever way the scale's y axis runs.
        const QPointF far = toPixels({tangent->circleTopLeft.x + tangent->circleSize,
                                      tangent->circleTopLeft.y - tangent->circleSize});
        painter.drawEllipse(QRectF(corner, far).normalized());
    }
    if (frame_.ratioBox) {
        // A fixed 720 × 555 twip box, centred on the ratio point.
        const QSizeF size(Twips::toPixelsX(720), Twips::toPixelsY(555));
        painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        painter.drawRect(QRectF(toPixels(*frame_.ratioBox) - QPointF(size.width() / 2, size.height() / 2), size));
    }
    if (const std::optional<PlotFrame::ZoomBox> &box = frame_.zoomBox) {
        // Black dash-dot when the zoom box is big enough, red dotted when it is not.
        painter.setPen(box->bigEnough ? QPen(Qt::black, 1, Qt::DashDotLine) : QPen(Qt::red, 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(toPixels(box->from), toPixels(box->to)).normalized(), 3, 3);
    }
}

void PlotterPicture::mousePressEvent(QMouseEvent *event)
{
    // Global pixels go with the press and the move; the release gives only the plot position.
    emit pressed(event->button(), toPoint(event->position()), event->globalPosition().toPoint());
}

void PlotterPicture::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event->buttons(), toPoint(event->position()), event->globalPosition().toPoint());
}

void PlotterPicture::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(event->button(), toPoint(event->position()));
}
