#include "component/WindowStacking.h"

#include <QWidget>

void stackWindow(QWidget &window, qint16 zOrder)
{
    if (zOrder != -1 && zOrder != 0 && zOrder != 1)
        return;
    const bool topmost = zOrder == -1;
    // Changing the flag recreates the native window, which hides it: only when it differs.
    if (!window.testAttribute(Qt::WA_WState_Created) || bool(window.windowFlags() & Qt::WindowStaysOnTopHint) != topmost) {
        const bool wasVisible = window.isVisible();
        window.setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        if (wasVisible)
            window.show();
    }
    if (zOrder == 1)
        window.lower();
    else
        window.raise();
}
