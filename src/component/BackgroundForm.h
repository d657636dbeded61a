#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QWidget>

struct CalculatorSettings;

// frm_bg: the translucent pane in the background colour that always lies exactly
// under the calculator window. It reports what the pointer does on it; its
// owner moves the windows.
class BackgroundForm final : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundForm(const CalculatorSettings &settings);

    const QRectF &rectTwips() const { return rect_; }
    void setRectTwips(const QRectF &rect);
    void setColour(float rgbValue);

    static constexpr int Alpha = 160;

signals:
    void pressed();
    // Dragged with the left button: the calculator goes where the pane is.
    void dragged(QPointF topLeft);
    // The pointer is on the retracted calculator: it slides out.
    void slideOutRequested();
    // A wheel turn on the pane, for the calculator window.
    void wheelTurned(int delta, QPoint globalPixels);
    // The pointer came onto the pane or left it.
    void pointerCrossed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const CalculatorSettings &settings_;
    QRectF rect_;
};
