/*
 * Implements the frameless tool window that lies under the calculator and never takes focus. Its
 * geometry is kept in twips and converted to pixels when set. Its colour comes from a settings
 * colour value. Each pointer event becomes a signal, and its owner moves the windows.
 */
#include "component/BackgroundForm.h"

#include "common/ErrorReport.h"
#include "core/CalculatorSettings.h"
#include "platform/Colors.h"
#include "platform/Twips.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWheelEvent>

BackgroundForm::BackgroundForm(const CalculatorSettings &settings)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , settings_(settings)
{
    setObjectName(QStringLiteral("frm_bg"));
    setAutoFillBackground(true);
    // An Alpha of 160 out of 255 makes the whole window about 63% opaque.
    setWindowOpacity(Alpha / 255.0);
    // Tracking delivers moves without a pressed button, which the slide-out check needs.
    setMouseTracking(true);
}

void BackgroundForm::setRectTwips(const QRectF &rect)
{
    rect_ = rect;
    setGeometry(Twips::toPixels(rect.left(), rect.top(), rect.width(), rect.height()));
}

void BackgroundForm::setColour(float rgbValue)
{
    setPalette(QPalette(Colors::fromRgbValue(rgbValue)));
}

void BackgroundForm::mousePressEvent(QMouseEvent *)
{
    emit pressed();
}

void BackgroundForm::mouseMoveEvent(QMouseEvent *event)
{
    ErrorReport::guarded(u"frm_bg:Form_MouseMove", [this, event] {
        if (event->buttons() & Qt::LeftButton)
            emit dragged(rect_.topLeft());
        // The pointer anywhere on the retracted calculator slides it out.
        if (rect_.width() == settings_.form_width_min)
            emit slideOutRequested();
    });
}

void BackgroundForm::wheelEvent(QWheelEvent *event)
{
    emit wheelTurned(event->angleDelta().y(), event->globalPosition().toPoint());
    // Accepted so the turn goes no further up the widget chain.
    event->accept();
}

void BackgroundForm::enterEvent(QEnterEvent *event)
{
    emit pointerCrossed();
    QWidget::enterEvent(event);
}

void BackgroundForm::leaveEvent(QEvent *event)
{
    emit pointerCrossed();
    QWidget::leaveEvent(event);
}
