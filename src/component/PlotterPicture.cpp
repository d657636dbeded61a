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
    integral_.move(Twips::toPixelsX(75), Twips::toPixelsY(270));
    slope_.setFont([] {
        QFont font = PlotPicture::captionFont();
        font.setBold(false);
        return font;
    }());
    slope_.move(Twips::toPixelsX(75), Twips::toPixelsY(3165));
    point_.setFont(PlotPicture::labelFont());
    point_.setPalette(grey);
    for (QLabel *label : {&integral_, &slope_, &point_})
        label->hide();
}

void PlotterPicture::setHatch(std::vector<ColouredLine> lines)
{
    hatch_ = std::move(lines);
    update();
}

void PlotterPicture::setSlope(std::optional<SlopeOverlay> slope)
{
    slopeOverlay_ = std::move(slope);
    if (slopeOverlay_) {
        point_.setText(slopeOverlay_->label);
        point_.adjustSize();
        point_.move(toPixels(slopeOverlay_->labelTopLeft).toPoint());
        point_.show();
    } else {
        point_.hide();
    }
    update();
}

void PlotterPicture::setImage(const QImage &image)
{
    image_ = image;
    update();
}

QLabel *PlotterPicture::labelAt(std::size_t index)
{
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

void PlotterPicture::setLabels(const std::vector<Plot::Label> &labels, const Plot::Label &origin, bool shown)
{
    std::size_t used = 0;
    const auto place = [&](const Plot::Label &label) {
        QLabel *widget = labelAt(used++);
        widget->setText(label.text);
        widget->adjustSize();
        widget->move(toPixels(label.topLeft).toPoint());
        widget->show();
        widget->lower();
    };
    if (shown) {
        place(origin);
        for (const Plot::Label &label : labels)
            place(label);
    }
    for (std::size_t i = used; i < labels_.size(); ++i)
        labels_[i]->hide();
}

void PlotterPicture::showMarker(Plot::Point topLeft, const QString &text)
{
    if (text.isEmpty()) {
        marker_.hide();
        return;
    }
    marker_.setText(text);
    marker_.adjustSize();
    marker_.move(toPixels(topLeft).toPoint());
    marker_.show();
}

void PlotterPicture::showZoomBox(Plot::Point a, Plot::Point b, bool bigEnough)
{
    box_ = QRectF(toPixels(a), toPixels(b)).normalized();
    boxShown_ = true;
    boxBigEnough_ = bigEnough;
    update();
}

void PlotterPicture::hideZoomBox()
{
    boxShown_ = false;
    update();
}

void PlotterPicture::showRatioBox(std::optional<Plot::Point> centre)
{
    ratioCentre_ = centre;
    update();
}

QPointF PlotterPicture::toPixels(Plot::Point point) const
{
    return {(point.x - double(scale_.left)) / double(scale_.width) * width(),
            (point.y - double(scale_.top)) / double(scale_.height) * height()};
}

Plot::Point PlotterPicture::toPoint(QPointF pixels) const
{
    // As the picture's coordinate system gives positions: single precision.
    return {double(float(scale_.left + pixels.x() / width() * scale_.width)),
            double(float(scale_.top + pixels.y() / height() * scale_.height))};
}

void PlotterPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(rect(), image_);
    for (const ColouredLine &line : hatch_) {
        painter.setPen(QPen(line.colour, 1));
        painter.drawLine(toPixels(line.segment.from), toPixels(line.segment.to));
    }
    if (slopeOverlay_) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(toPixels(slopeOverlay_->tangent.from), toPixels(slopeOverlay_->tangent.to));
        const QPointF corner = toPixels(slopeOverlay_->circleTopLeft);
        const QPointF far = toPixels({slopeOverlay_->circleTopLeft.x + slopeOverlay_->circleSize,
                                      slopeOverlay_->circleTopLeft.y - slopeOverlay_->circleSize});
        painter.drawEllipse(QRectF(corner, far).normalized());
    }
    if (ratioCentre_) {
        const QSizeF size(Twips::toPixelsX(720), Twips::toPixelsY(555));
        painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        painter.drawRect(QRectF(toPixels(*ratioCentre_) - QPointF(size.width() / 2, size.height() / 2), size));
    }
    if (boxShown_) {
        painter.setPen(boxBigEnough_ ? QPen(Qt::black, 1, Qt::DashDotLine) : QPen(Qt::red, 1, Qt::DotLine));
        painter.drawRoundedRect(box_, 3, 3);
    }
}

void PlotterPicture::mousePressEvent(QMouseEvent *event)
{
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
