/*
 * A frameless tool window that never takes focus and is filled with one colour at a fixed opacity.
 * Its rectangle is kept in twips, and a click anywhere on it refreshes the whole component.
 */
#include "BackgroundForm.h"

#include "Colors.h"
#include "Twips.h"
#include "VLX_Class.h"

BackgroundForm::BackgroundForm(VLX_Class &ori)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , ori_(ori)
{
    setObjectName(QStringLiteral("frm_bg"));
    setAutoFillBackground(true);
    setWindowOpacity(Alpha / 255.0);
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
