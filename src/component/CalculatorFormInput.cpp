// The calculator window's answers to the pointer and the keyboard: the mode
// label, the input line, the history list, the wheel, the hot keys and the
// popup menu.
#include "component/CalculatorForm.h"

#include "common/Version.h"
#include "component/BackgroundForm.h"
#include "component/ClipboardCopy.h"
#include "component/Dialogs.h"
#include "common/ErrorReport.h"
#include "history/PopupMenu.h"
#include "platform/ScrollLockKey.h"
#include "platform/SoundPlayer.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

#include <utility>

using Sound = CalculatorWindow::Sound;

namespace {

// Converts a pixel point to twips, scaling each axis by its own factor, so pointer positions can
// be compared with the rectangles kept in twips.
QPointF twipsOf(const QPointF &pixels)
{
    return {pixels.x() * Twips::perPixelX(), pixels.y() * Twips::perPixelY()};
}

// Reduces a key event to the key code and modifiers the core's key handling takes; the event's
// text is not carried.
KeyStroke strokeOf(const QKeyEvent &event)
{
    return {event.key(), event.modifiers()};
}

} // namespace

// --- Keys outside the input line ---

void CalculatorForm::parkFocus()
{
    // Docked, the input line's text cursor would blink (and wake the program)
    // behind a point nobody reads. The window keeps the keyboard and hands the
    // next key to the line.
    if (text_.hasFocus()) {
        // The flag is set before focus moves, so keyPressEvent knows the next key belongs to the
        // line.
        focusParked_ = true;
        setFocus();
    }
}

// std::exchange clears the flag in every case; the line gets focus back only while the window
// still holds it, so focus that went elsewhere stays there.
void CalculatorForm::unparkFocus()
{
    if (std::exchange(focusParked_, false) && hasFocus())
        text_.setFocus();
}

// When parked, the key is forwarded unchanged to the line, which now has focus for the keys after
// it; otherwise a key reaching the window itself goes to the core as a hot key.
void CalculatorForm::keyPressEvent(QKeyEvent *event)
{
    if (focusParked_) {
        unparkFocus(); // docked: the key is the input line's, as ever
        QCoreApplication::sendEvent(&text_, event);
        return;
    }
    core_.hotKey(strokeOf(*event));
}

// --- Wheel ---

void CalculatorForm::wheelTurned(int delta, QPoint globalPixels)
{
    // Anything thrown by the conversion or the core is swallowed, so a wheel turn never escapes
    // the Qt event handler.
    try {
        constexpr double margin = 200;
        const QPointF pointer = twipsOf(globalPixels);
        // The rectangle grows by 200 twips on each side: with rect_ at (1000, 1000, 3000 wide, 400
        // high) the pointer counts anywhere from (800, 800) to (4200, 1600).
        const QRectF around = rect_.adjusted(-margin, -margin, margin, margin);
        if (!around.contains(pointer))
            return;
        core_.wheelTurned(delta);
    } catch (const std::exception &) {
        // The wheel reports nothing; the turn is consumed either way.
    }
}

void CalculatorForm::wheelEvent(QWheelEvent *event)
{
    // Only the vertical angle delta is passed, so a purely horizontal turn reaches the core as 0.
    wheelTurned(event->angleDelta().y(), event->globalPosition().toPoint());
    event->accept();
}

// --- Dragging ---

void CalculatorForm::dragWindowBy(double dx, double dy)
{
    // The new corner is the current one plus the offset; the window is not moved here. The flag
    // stays set until a release, or a move without the drag button.
    settings_.form_dragging = true;
    emit dragged({rect_.left() + dx, rect_.top() + dy});
}

// --- Event filter: label, input line, list ---

bool CalculatorForm::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events of every watched object are answered and consumed here, before the per-control
    // handlers, so no watched control scrolls itself.
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        wheelTurned(wheel->angleDelta().y(), wheel->globalPosition().toPoint());
        return true;
    }
    // Letting go of the button ends a drag wherever the pointer is (the widget
    // pressed keeps the pointer until then), so docking applies at the next tick.
    if (event->type() == QEvent::MouseButtonRelease)
        settings_.form_dragging = false;
    // A failure is reported under the control's name and leaves the event to it.
    const auto handled = [this, event](QStringView where, bool (CalculatorForm::*handler)(QEvent *)) {
        return ErrorReport::guardedOr(where, false, [&] { return (this->*handler)(event); });
    };
    // The list and its viewport share listEvent: Qt delivers a list's mouse events to the viewport
    // and its keys to the view itself.
    if (watched == &label_)
        return handled(u"frm_cal:Label1_Event", &CalculatorForm::labelEvent);
    if (watched == &text_)
        return handled(u"frm_cal:Text1_Event", &CalculatorForm::inputEvent);
    if (watched == &list_)
        return handled(u"frm_cal:ListView1_Event", &CalculatorForm::listEvent);
    if (watched == listViewport_) // under the name Qt gives a list's viewport
        return handled(u"frm_cal:qt_scrollarea_viewport_Event", &CalculatorForm::listEvent);
    // Unmatched objects fall to the base filter, which lets the event through.
    return QWidget::eventFilter(watched, event);
}

QString CalculatorForm::labelToolTip() const
{
    return core_.modeToolTip(label_.toolTip());
}

void CalculatorForm::toggleScrollLock()
{
    // The core hears of the switch only when toggling succeeded, and is given the state read back
    // from the key.
    if (ScrollLockKey::toggle())
        core_.scrollLockSwitched(ScrollLockKey::isOn());
}

// Enter and move events go on to the label (false); presses, double clicks and drops are consumed
// here.
bool CalculatorForm::labelEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: {
        if (!isSharpoutnow)
            SharpOut();
        core_.pointerOverModeLabel();
        if (event->type() == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPointF at = twipsOf(mouse->position());
            // grab_ is the press point within the label in twips: pressed at (300, 100) and now at
            // (500, 160), the corner moves by (200, 60).
            if ((mouse->buttons() & Qt::LeftButton) && settings_.form_movable)
                dragWindowBy(at.x() - grab_.x(), at.y() - grab_.y());
            else
                settings_.form_dragging = false;
        }
        QString tip = labelToolTip();
        if (!ScrollLockKey::available() || !textCapture_.available())
            tip += QStringLiteral(" (Scroll Lock switching and text capture need an X11 session)");
        label_.setToolTip(tip);
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Buttons are coded 1 left, 2 right, 4 any other; the double-click test below accepts only
        // 1.
        lastLabelButton_ = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
        grab_ = twipsOf(mouse->position());
        labelPressScreen_ = mouse->globalPosition().toPoint();
        const Qt::MouseButtons held = mouse->buttons();
        // `held` includes the button just pressed, so a right press while the left is held (or the
        // reverse) is a chord: no popup, no acknowledgement, and Scroll Lock toggles instead.
        if (mouse->button() == Qt::RightButton && !(held & Qt::LeftButton))
            showPopup(u'F', mouse->globalPosition().toPoint());
        if (mouse->button() == Qt::LeftButton && !(held & Qt::RightButton))
            core_.acknowledgeWarning();
        if (mouse->button() == Qt::MiddleButton)
            core_.enter();
        if ((held & Qt::LeftButton) && (held & Qt::RightButton))
            toggleScrollLock();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A double click counts only with the left button and with the pointer on the exact screen
        // pixel of the press.
        if (mouse->globalPosition().toPoint() == labelPressScreen_ && lastLabelButton_ == 1)
            core_.modeLabelDoubleClicked();
        return true;
    }
    case QEvent::DragEnter:
        // Accepting the proposed action is what lets a Drop event follow; the window slides out
        // first.
        SharpOut();
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop: {
        const auto *drop = static_cast<QDropEvent *>(event);
        // Only text payloads reach the core; any other drop is consumed with no effect.
        if (drop->mimeData()->hasText())
            core_.dropOnModeLabel(drop->mimeData()->text());
        return true;
    }
    default:
        return false;
    }
}

bool CalculatorForm::inputEvent(QEvent *event)
{
    switch (event->type()) {
    // Focus changes recolour the line and still reach it, so its caret behaves as usual.
    case QEvent::FocusIn:
        applyInputColours(true);
        return false;
    case QEvent::FocusOut:
        applyInputColours(false);
        return false;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        takeFocus(text_);
        grab_ = twipsOf(mouse->position());
        // The core gets the line's text and caret before it hears of the press, so it acts on what
        // is shown.
        core_.setInput(text_.text(), text_.cursorPosition());
        core_.inputPressed();
        // A double click armed this; the left press clears the line and is consumed, so the line
        // places no caret.
        if (mouse->button() == Qt::LeftButton && tripleClickArmed_) {
            core_.setInput(QString()); // a third click clears the line
            tripleClickArmed_ = false;
            return true;
        }
        // The right button pastes the clipboard through the core, not the line, then the line's
        // font style is re-evaluated.
        if (mouse->button() == Qt::RightButton) {
            core_.paste(QGuiApplication::clipboard()->text());
            text1_font_style_control();
            return true;
        }
        if (mouse->button() == Qt::MiddleButton) {
            copyKeepingCaret(text_, core_.copy());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The core is told whether this was a plain left click with nothing selected.
        core_.inputReleased(mouse->button() == Qt::LeftButton && !text_.hasSelectedText());
        // The middle button copies the line: on X11 the line edit would also
        // paste the selection at its release.
        return mouse->button() == Qt::MiddleButton;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        takeFocus(text_);
        const QPointF at = twipsOf(mouse->position());
        // In the line the right button drags the window, since the left one selects text; the
        // label drags with the left.
        if ((mouse->buttons() & Qt::RightButton) && settings_.form_movable)
            dragWindowBy(at.x() - grab_.x(), at.y() - grab_.y());
        else
            settings_.form_dragging = false;
        // Each move syncs the core with the line and strips control characters before the tip is
        // built from the result.
        core_.setInput(text_.text(), text_.cursorPosition());
        core_.stripControlCharacters();
        const QString &line = core_.inputText();
        text_.setToolTip(line == core_.softwareTitle() ? line + versionSuffix_ : line);
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Selects all and arms a third-click clear for 500 ms; consumed so the line runs no
        // selection of its own.
        text_.selectAll();
        tripleClickArmed_ = true;
        tripleClickTimer_.start(500);
        return true;
    case QEvent::Drop:
        // The core hears of the drop first; the drop still reaches the line.
        core_.dropIntoInput();
        return false;
    default:
        return false;
    }
}

// --- The history list ---

void CalculatorForm::listItemClicked(const QModelIndex &index)
{
    // A click beside the rows gives an invalid index and is ignored.
    if (!index.isValid())
        return;
    // Rows go to the core 1-based: the first row is 1.
    core_.rowClicked(index.row() + 1);
    text1_font_style_control();
    // Ends the hold on retraction that a right press sets.
    force_Timer_autoretract_stop = false;
}

void CalculatorForm::listKeyDown(const KeyStroke &key)
{
    // The current row 1-based, or 0 when there is none.
    const int current = list_.currentIndex().isValid() ? list_.currentIndex().row() + 1 : 0;
    core_.listKeyDown(key, current);
    text1_font_style_control();
}

bool CalculatorForm::listEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        const int position = lvwCoordinate::lvw_row(list_, twipsOf(at).x(), twipsOf(at).y());
        listPress_ = twipsOf(at);
        core_.listPressed(position, mouse->button());
        if (mouse->button() == Qt::RightButton) {
            // Retraction is held off while the menu is open; showPopup clears the flag once the
            // menu closes.
            force_Timer_autoretract_stop = true;
            // A right press on selected row 3 gives set B with menu_row 3; on an unselected row
            // set C; off the rows (0 or less) set A.
            if (position > 0 && core_.history().isSelected(position)) {
                menu_row = position;
                showPopup(u'B', mouse->globalPosition().toPoint());
            } else {
                showPopup(position > 0 ? u'C' : u'A', mouse->globalPosition().toPoint());
            }
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        takeFocus(list_);
        const QPointF at = twipsOf(mouse->position());
        // With listRect_ at (0, 1000, 3000 wide, 2000 high), a drag starts only from a left press
        // left of x 2900 and above y 2900.
        if ((mouse->buttons() & Qt::LeftButton) && settings_.form_movable
            && listPress_.x() < listRect_.left() + listRect_.width() - 100
            && listPress_.y() < listRect_.top() + listRect_.height() - 100) {
            // The offset is taken from listPress_, not grab_, as the press in the list recorded
            // that point.
            dragWindowBy(at.x() - listPress_.x(), at.y() - listPress_.y());
        } else {
            settings_.form_dragging = false;
        }
        const int position = lvwCoordinate::lvw_row(list_, at.x(), at.y());
        list_.setToolTip(core_.rowToolTip(position));
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The core always sees the key first; a printable one then moves focus to the input line,
        // caret at its end, and is kept from the list.
        listKeyDown(strokeOf(*key));
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            // A character typed in the list goes on in the input line.
            takeFocus(text_);
            text_.end(false);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// --- The popup menu ---

void CalculatorForm::showPopup(QChar marker, QPoint globalPixels)
{
    // The marker is kept so popupMarker() reports which set is open.
    popupMarker_ = marker;
    const InterfaceTexts &texts = core_.texts();
    PopupMenuSet set;
    // Any marker other than A, B or C builds the main set F, which the label's right button asks
    // for.
    if (marker == u'A')
        set = buildSetA(core_.history(), texts);
    else if (marker == u'B')
        set = buildSetB(core_.history(), texts, menu_row);
    else if (marker == u'C')
        set = buildSetC(core_.history(), texts);
    else
        set = buildSetF(texts, MainSetInfo{core_.softwareTitle(), QString::number(Version::Patch),
                                           !settings_.main_control_form.isNull()});
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("popmain"));
    // Entries are read from index 1; index 0 never becomes a menu item.
    for (int index = 1; index < int(set.entries.size()); ++index) {
        const MenuEntry &entry = set.entries[index];
        if (!entry.visible)
            continue;
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(entry.caption);
        action->setEnabled(entry.enabled);
        // A checked entry is made checkable and ticked; an unchecked one gets no tick box at all.
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
        const Commands::Id command = entry.command;
        // Each action captures its command by value; menu_row is read when the command runs, not
        // when the menu is built.
        connect(action, &QAction::triggered, this, [this, command] { runMenuCommand(command); });
    }
    // exec blocks until the menu closes, and a chosen action's command has already run when it
    // returns.
    menu.exec(globalPixels);
    force_Timer_autoretract_stop = false;
}

void CalculatorForm::runMenuCommand(Commands::Id command)
{
    // menu_row keeps the row of the last set-B press; commands from the other sets receive it as
    // it stands.
    core_.runMenuCommand(command, menu_row);
    // Quitting leaves the retraction flag as it is.
    if (command != Commands::Id::Quit)
        force_Timer_autoretract_stop = false;
}

void CalculatorForm::mousePressEvent(QMouseEvent *event)
{
    // Records the press point for drags begun on the window itself; presses on the label and the
    // line set grab_ in their own handlers.
    grab_ = twipsOf(event->position());
}
