#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cmath>

namespace Colors {

// An RGB value (red + 256 green + 65536 blue), as the settings hold colours.
inline QColor fromRgbValue(float value)
{
    const auto rgb = static_cast<quint32>(std::lround(value)) & 0xFFFFFFu;
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

inline QFont font(const QString &family, int pointSize, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSize(std::max(pointSize, 1));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace Colors
