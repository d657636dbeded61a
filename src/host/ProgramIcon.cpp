/*
 * Paints the same design at five sizes into one QIcon, so that QIcon can hand out the size nearest
 * to the one asked for.
 */
#include "host/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace ProgramIcon {

QIcon icon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xC0, 0xC0, 0xFF));
        // The pen grows with the size: 1 pixel at 16 and 24, 2 at 32, 3 at 48 and 4 at 64.
        painter.setPen(QPen(QColor(0x30, 0x30, 0x60), std::max(1, size / 16)));
        // The half-pixel inset keeps the outline inside the pixmap.
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        painter.setBrush(QColor(0x30, 0x30, 0x60));
        painter.setPen(Qt::NoPen);
        const double bar = size / 10.0;
        painter.drawRect(QRectF(size * 0.25, size * 0.38, size * 0.5, bar));
        painter.drawRect(QRectF(size * 0.25, size * 0.56, size * 0.5, bar));
        // Painting must end before the pixmap is added to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace ProgramIcon
