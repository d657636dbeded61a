#include "component/BackgroundForm.h"

#include "component/CalculatorForm.h"
#include "common/ErrorReport.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/Colors.h"
#include "platform/Twips.h"
#include "component/VLX_Class.h"

BackgroundForm::BackgroundForm(VLX_Class &ori)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , ori_(ori)
{
    setObjectName(QStringLiteral("frm_bg"));
    setAutoFillBackground(true);
    setWindowOpacity(Alpha / 255.0);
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
    ori_.Refresh();
}

void BackgroundForm::mouseMoveEvent(QMouseEvent *event)
{
    ErrorReport::guarded(u"frm_bg:Form_MouseMove", [this, event] {
        if (event->buttons() & Qt::LeftButton) {
            ori_.setLeft(float(rect_.left()));
            ori_.setTop(float(rect_.top()));
            ori_.RefreshForeground();
        }
        // The pointer anywhere on the retracted calculator slides it out.
        if (rect_.width() == ori_.getWidthMin()) {
            ori_.Refresh();
            ori_.SharpOutNow();
        }
    });
}

void BackgroundForm::wheelEvent(QWheelEvent *event)
{
    if (CalculatorForm *form = ori_.frm_cal())
        form->wheelTurned(event->angleDelta().y(), event->globalPosition().toPoint());
    event->accept();
}
