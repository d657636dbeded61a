#pragma once

#include <QRectF>
#include <QWidget>

class VLX_Class;

// frm_bg: the translucent pane in the background colour that always lies exactly
// under the calculator window.
class BackgroundForm final : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundForm(VLX_Class &ori);

    const QRectF &rectTwips() const { return rect_; }
    void setRectTwips(const QRectF &rect);
    void setColour(float rgbValue);

    static constexpr int Alpha = 160;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    VLX_Class &ori_;
    QRectF rect_;
};
