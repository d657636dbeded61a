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
    if (shown) {
        for (const Plot::Label *label : [&] {
                 std::vector<const Plot::Label *> all{&origin};
                 for (const Plot::Label &l : labels)
                     all.push_back(&l);
                 return all;
             }()) {
            QLabel *widget = labelAt(used++);
            widget->setText(label->text);
            widget->adjustSize();
            widget->move(toPixels(label->topLeft).toPoint());
            widget->show();
            widget->lower();
        }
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
