#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

// The middle button's copy in a text box: `text` goes to the clipboard, and the
// box keeps its caret with nothing selected (no paste of the X selection).
inline void copyKeepingCaret(QLineEdit &box, const QString &text)
{
    const int caret = box.cursorPosition();
    QGuiApplication::clipboard()->setText(text);
    box.deselect();
    box.setCursorPosition(caret);
}
