#pragma once

#include <QtGlobal>

class QWidget;

// Puts a top-level window where the calculator's ZOrder setting asks: -1 above
// other windows, 0 at the top of the normal ones, 1 at the bottom. Other values
// leave it where it is. Neither moves nor resizes it.
void stackWindow(QWidget &window, qint16 zOrder);
