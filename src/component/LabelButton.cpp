/*
 * A QLabel that acts as a push button. Its caption's '&' letter is shown underlined in rich text,
 * and clicked fires on a left-button release inside the label. addAccessKey can also bind Alt plus
 * that letter to the same signal.
 */
#include "component/LabelButton.h"

#include <QMouseEvent>
#include <QShortcut>

namespace {

// "&Zoom Fit" as rich text with its access key underlined.
QString accessCaption(const QString &text)
{
    // Only the first '&' counts, and the '&' itself is dropped: "&Zoom Fit" becomes "<u>Z</u>oom
    // Fit". Without an '&', or with '&' as the last character, the text is escaped as it is.
    // Escaping keeps characters such as '<' literal in rich text.
    const qsizetype amp = text.indexOf(u'&');
    if (amp < 0 || amp + 1 >= text.size())
        return text.toHtmlEscaped();
    return text.left(amp).toHtmlEscaped() + QStringLiteral("<u>") + text.mid(amp + 1, 1).toHtmlEscaped()
        + QStringLiteral("</u>") + text.mid(amp + 2).toHtmlEscaped();
}

} // namespace

LabelButton::LabelButton(const QString &caption, QWidget *parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
    setCaption(caption);
}

void LabelButton::setCaption(const QString &caption)
{
    caption_ = caption;
    setText(accessCaption(caption));
}

void LabelButton::addAccessKey()
{
    const qsizetype amp = caption_.indexOf(u'&');
    if (amp < 0 || amp + 1 >= caption_.size())
        return;
    // The label's own underlined letter does nothing by itself.
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + caption_.at(amp + 1).toUpper()), window());
    connect(shortcut, &QShortcut::activated, this, &LabelButton::clicked);
}

void LabelButton::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes the matching release come back to this label.
    event->accept();
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
