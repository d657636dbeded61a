#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <cmath>

// Sizes are kept in twips (1/1440 inch) and turned into pixels only where a
// widget is placed: 15 twips per pixel at 96 dots per inch.
namespace Twips {

inline double perPixelX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? 1440.0 / screen->logicalDotsPerInchX() : 15.0;
}

inline double perPixelY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? 1440.0 / screen->logicalDotsPerInchY() : 15.0;
}

inline int toPixelsX(double twips) { return int(std::lround(twips / perPixelX())); }
inline int toPixelsY(double twips) { return int(std::lround(twips / perPixelY())); }
inline double fromPixelsX(int pixels) { return pixels * perPixelX(); }
inline double fromPixelsY(int pixels) { return pixels * perPixelY(); }

inline QRect toPixels(double left, double top, double width, double height)
{
    return {toPixelsX(left), toPixelsY(top), std::max(toPixelsX(width), 1), std::max(toPixelsY(height), 1)};
}

// The screen's size in twips.
inline double screenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? fromPixelsX(screen->geometry().width()) : 0;
}
inline double screenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? fromPixelsY(screen->geometry().height()) : 0;
}

} // namespace Twips
