// The calculator window's answers to the pointer and the keyboard: the mode
// label, the input line, the history list, the wheel, the hot keys and the
// popup menu.
#include "component/CalculatorForm.h"

#include "component/BackgroundForm.h"
#include "component/Dialogs.h"
#include "common/ErrorReport.h"
#include "history/PopupMenu.h"
#include "platform/ScrollLockKey.h"
#include "platform/SoundPlayer.h"
#include "platform/Twips.h"
#include "component/VLX_Class.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

using Sound = CalculatorWindow::Sound;

namespace {

QPointF twipsOf(const QPointF &pixels)
{
    return {pixels.x() * Twips::perPixelX(), pixels.y() * Twips::perPixelY()};
}

bool isReport(const QString &line)
{
    return (!line.isEmpty() && line.startsWith(u'#') && line.endsWith(u'#'))
        || line.contains(QStringLiteral("start :")) || line.contains(QStringLiteral("quit :"));
}

bool hasNonAscii(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 128; });
}

} // namespace

// --- Hot keys ---

bool CalculatorForm::VLX_HotKey(int keyCode, int shift)
{
    bool handled = false;
    try {
        const QString mode = core_.lastmode();
        if (shift == 1 && (keyCode == 8 || keyCode == 37)) {
            handled = true;
            standby();
        } else if (shift == 4 && keyCode == 'H') {
            handled = true;
            isExpandnow ? retractlist() : ExpandList();
        } else if (shift == 4 && keyCode == 'M') {
            handled = true;
            const QChar last = core_.modeLabel().isEmpty() ? QChar() : core_.modeLabel().back();
            const QString next = last == u'R' ? QStringLiteral("D") : last == u'D' ? QStringLiteral("G") : QStringLiteral("R");
            core_.setModeLabel(next);
            core_.setLastmode(next);
            ori_.setDegreeMode(next);
        } else if (shift == 4 && keyCode == 'E') {
            handled = true;
            const bool on = !core_.engine().engineeringAnalysis();
            core_.engine().setEngineeringAnalysis(on);
            core_.setModeLabel((on ? u'+' : u'_') + mode);
        } else if (shift == 4 && keyCode == 'D') {
            handled = true;
            QString &type = core_.engine().formatter().digittype;
            if (type == u"normal")
                type = QStringLiteral("fixed");
            else if (type == u"fixed")
                type = QStringLiteral("science");
            else if (type == u"science")
                type = QStringLiteral("engineering");
            else
                type = QStringLiteral("normal");
            core_.setModeLabel(core_.engine().formatter().modeLetter() + mode);
        } else if (shift == 4 && keyCode >= '1' && keyCode <= '5') {
            handled = true;
            static constexpr float widths[] = {3500, 5500, 6500, 9500, 11500};
            settings_.form_left = float(rect_.left());
            settings_.form_top = float(rect_.top());
            settings_.form_width_max = widths[keyCode - '1'];
            ori_.Refresh();
        } else if (shift == 4 && keyCode == '9') {
            handled = true;
            moveTwips(0, rect_.top());
            settings_.form_left = 0;
            settings_.form_top = float(rect_.top());
            settings_.form_width_max = float(int(Twips::screenWidth()) - 600);
            ori_.Refresh();
            SharpOut();
        } else if (keyCode >= 112 && keyCode <= 120) {
            handled = true;
            core_.engine().formatter().digit = qint16(keyCode - 111);
            core_.setModeLabel(QString::number(keyCode - 111) + mode);
        } else if (keyCode == 123) {
            handled = true;
            core_.engine().formatter().digit = 0;
            core_.setModeLabel(u'0' + mode);
        } else if (shift == 4 && keyCode == 'P') {
            popupMarker_ = u'F';
            core_.runMenuCommand(Commands::Id::Reset);
        } else if (shift == 4 && keyCode == 'Q') {
            deactivate();
        }
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:VLX_HotKey", QString::fromUtf8(failure.what()));
    }
    return handled;
}

void CalculatorForm::keyPressEvent(QKeyEvent *event)
{
    const auto [keyCode, shift] = virtualKey(*event);
    VLX_HotKey(keyCode, shift);
}

// --- Wheel ---

void CalculatorForm::wheelTurned(int delta, QPoint globalPixels)
{
    try {
        constexpr double margin = 200;
        const QPointF pointer = twipsOf(globalPixels);
        const QRectF around = rect_.adjusted(-margin, -margin, margin, margin);
        if (!around.contains(pointer))
            return;
        wheelPosition_ = int(std::lround(wheelPosition_ - delta / 120.0));
        core_.MouseWheel(wheelPosition_);
    } catch (const std::exception &) {
        // The wheel reports nothing; the turn is consumed either way.
    }
}

void CalculatorForm::wheelEvent(QWheelEvent *event)
{
    wheelTurned(event->angleDelta().y(), event->globalPosition().toPoint());
    event->accept();
}

// --- Dragging ---

void CalculatorForm::dragWindowBy(double dx, double dy)
{
    settings_.form_dragging = true;
    ori_.setLeft(float(rect_.left() + dx));
    ori_.setTop(float(rect_.top() + dy));
    ori_.RefreshBackground();
}

// --- Event filter: label, input line, list ---

bool CalculatorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        wheelTurned(wheel->angleDelta().y(), wheel->globalPosition().toPoint());
        return true;
    }
    // Letting go of the button ends a drag wherever the pointer is (the widget
    // pressed keeps the pointer until then), so docking applies at the next tick.
    if (event->type() == QEvent::MouseButtonRelease)
        settings_.form_dragging = false;
    try {
        if (watched == &label_)
            return labelEvent(event);
        if (watched == &text_)
            return inputEvent(event);
        if (watched == listViewport_ || watched == &list_)
            return listEvent(event);
    } catch (const std::exception &failure) {
        ErrorReport::report(QStringLiteral("frm_cal:%1_Event").arg(watched->objectName()),
                            QString::fromUtf8(failure.what()));
    }
    return QWidget::eventFilter(watched, event);
}

QString CalculatorForm::labelToolTip() const
{
    const QString mode = core_.lastmode();
    QString tip = mode == u"R" ? QStringLiteral("Radian-Mode(dbl-click)")
        : mode == u"G"         ? QStringLiteral("Grad-Mode(dbl-click)")
        : mode == u"D"         ? QStringLiteral("Degree-Mode(dbl-click)")
                               : label_.toolTip();
    const QString &type = core_.engine().formatter().digittype;
    if (type == u"engineering")
        tip.prepend(QStringLiteral("Engineering-Mode/"));
    else if (type == u"normal")
        tip.prepend(QStringLiteral("Normal-Mode/"));
    else if (type == u"fixed")
        tip.prepend(QStringLiteral("Fixed-digits Mode/"));
    else if (type == u"science")
        tip.prepend(QStringLiteral("Science-Mode/"));
    if (core_.engine().engineeringAnalysis())
        tip.prepend(QStringLiteral("Engineering-Symbols-Analized/"));
    return tip;
}

void CalculatorForm::toggleScrollLock()
{
    if (!ScrollLockKey::toggle())
        return;
    if (!core_.settings.ifsound)
        return;
    player_.playAndWait(settings_.sound_path[int(Sound::Clear) - 1]);
    player_.play(settings_.sound_path[int(ScrollLockKey::isOn() ? Sound::Output : Sound::Input) - 1]);
}

bool CalculatorForm::labelEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: {
        if (!isSharpoutnow)
            SharpOut();
        if (core_.errorsign == u"!")
            core_.setModeLabel(core_.errorsign + u' ' + core_.lastmode());
        if (event->type() == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPointF at = twipsOf(mouse->position());
            if ((mouse->buttons() & Qt::LeftButton) && settings_.form_movable)
                dragWindowBy(at.x() - grab_.x(), at.y() - grab_.y());
            else
                settings_.form_dragging = false;
        }
        QString tip = labelToolTip();
        if (!ScrollLockKey::available())
            tip += QStringLiteral(" (Scroll Lock switching needs an X11 session)");
        label_.setToolTip(tip);
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        lastLabelButton_ = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
        grab_ = twipsOf(mouse->position());
        labelPressScreen_ = mouse->globalPosition().toPoint();
        const Qt::MouseButtons held = mouse->buttons();
        if (mouse->button() == Qt::RightButton && !(held & Qt::LeftButton))
            showPopup(u'F', mouse->globalPosition().toPoint());
        if (mouse->button() == Qt::LeftButton && !(held & Qt::RightButton) && core_.errorsign == u"!") {
            core_.setModeLabel(core_.lastmode());
            ExpandList();
            emit core_.history().scrollToRequested(1);
            core_.errorsign.clear();
        }
        if (mouse->button() == Qt::MiddleButton)
            core_.keyDown(CalculatorCore::KeyEnter, 0);
        if ((held & Qt::LeftButton) && (held & Qt::RightButton))
            toggleScrollLock();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->globalPosition().toPoint() != labelPressScreen_ || core_.modeLabel() == u"VX" || lastLabelButton_ != 1)
            return true;
        const QChar last = core_.modeLabel().isEmpty() ? QChar() : core_.modeLabel().back();
        const QString next = last == u'R' ? QStringLiteral("D") : last == u'D' ? QStringLiteral("G") : QStringLiteral("R");
        core_.setModeLabel(next);
        core_.setLastmode(next);
        ori_.setDegreeMode(next);
        return true;
    }
    case QEvent::DragEnter:
        SharpOut();
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop: {
        const auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasText()) {
            QString taken = drop->mimeData()->text();
            taken.removeIf([](QChar c) { return c.unicode() < 32; });
            core_.typed_text = core_.inputText();
            core_.setInput(taken);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CalculatorForm::inputEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        applyInputColours(true);
        return false;
    case QEvent::FocusOut:
        applyInputColours(false);
        return false;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        takeFocus(text_);
        core_.just_evaluated = false;
        grab_ = twipsOf(mouse->position());
        const QString line = text_.text();
        if (hasNonAscii(line) || isReport(line) || line == core_.software_title)
            core_.setInput(QString());
        if (mouse->button() == Qt::LeftButton && tripleClickArmed_) {
            core_.setInput(QString()); // a third click clears the line
            tripleClickArmed_ = false;
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            core_.typed_text = core_.inputText();
            core_.setInput(QGuiApplication::clipboard()->text());
            core_.setModeLabel(u'P' + core_.lastmode());
            if (core_.settings.ifsound)
                player_.play(settings_.sound_path[int(Sound::Datacopied) - 1]);
            text1_font_style_control();
            return true;
        }
        if (mouse->button() == Qt::MiddleButton) {
            const int caret = text_.cursorPosition();
            QGuiApplication::clipboard()->setText(text_.text());
            core_.setModeLabel(u'C' + core_.lastmode());
            text_.deselect();
            text_.setCursorPosition(caret);
            if (core_.settings.ifsound)
                player_.play(settings_.sound_path[int(Sound::Datapasted) - 1]);
            return true; // no paste of the X selection
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QString &label = core_.modeLabel();
        if (label.startsWith(u'C') || label.startsWith(u'P'))
            core_.setModeLabel(core_.errorsign + u' ' + core_.lastmode());
        if (mouse->button() == Qt::LeftButton && !text_.hasSelectedText() && core_.settings.ifsound)
            player_.play(settings_.sound_path[int(Sound::GotFocus) - 1]);
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        takeFocus(text_);
        const QPointF at = twipsOf(mouse->position());
        if ((mouse->buttons() & Qt::RightButton) && settings_.form_movable)
            dragWindowBy(at.x() - grab_.x(), at.y() - grab_.y());
        else
            settings_.form_dragging = false;
        QString line = text_.text();
        if (line.removeIf([](QChar c) { return c.unicode() < 32; }).size() != text_.text().size())
            core_.setInput(line);
        text_.setToolTip(line == core_.software_title ? line + ori_.LStr() : line);
        return false;
    }
    case QEvent::MouseButtonDblClick:
        text_.selectAll();
        tripleClickArmed_ = true;
        tripleClickTimer_.start(500);
        return true;
    case QEvent::Drop:
        core_.typed_text = core_.inputText();
        return false;
    default:
        return false;
    }
}

// --- The history list ---

QString CalculatorForm::listToolTip(int position) const
{
    if (position < 1 || position > core_.history().count())
        return {};
    const HistoryRow &row = core_.history().row(position);
    if (row.label.isEmpty())
        return row.content;
    bool isNumber = false;
    const double number = row.label.mid(1).toDouble(&isNumber);
    if (!isNumber || number <= 0)
        return row.content;
    const int n = int(number);
    const LibraryCatalogues &library = std::as_const(core_.engine()).library(); // no evaluator call in a tip
    const QList<CatalogueEntry> *catalogue = row.label.startsWith(u'M') ? &library.commandTable()
        : row.label.startsWith(u'F')                                    ? &library.functionCatalogue()
        : row.label.startsWith(u'C')                                    ? &library.constantCatalogue()
                                                                        : nullptr;
    if (!catalogue)
        return {};
    return n < catalogue->size() ? catalogue->at(n).description : QString();
}

void CalculatorForm::listItemClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int position = index.row() + 1;
    core_.setInput(core_.history().row(position).content);
    core_.recall_index = position;
    text1_font_style_control();
    force_Timer_autoretract_stop = false;
}

void CalculatorForm::listKeyDown(int keyCode, int shift)
{
    if (VLX_HotKey(keyCode, shift))
        return;
    const int current = list_.currentIndex().isValid() ? list_.currentIndex().row() + 1 : 0;
    const bool quiet = (keyCode == CalculatorCore::KeyUp && current == 1)
        || (keyCode == CalculatorCore::KeyDown && current == core_.history().count()) || shift != 0;
    if (core_.settings.ifsound && !quiet)
        player_.play(settings_.sound_path[int(Sound::Keydown) - 1]);
    if (keyCode == CalculatorCore::KeyUp && current == 1) {
        core_.setInput(core_.typed_text);
        text1_font_style_control();
    }
}

bool CalculatorForm::listEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        const int position = lvwCoordinate::lvw_row(list_, twipsOf(at).x(), twipsOf(at).y());
        if (core_.settings.ifsound && mouse->button() != Qt::RightButton && position > 0)
            player_.play(settings_.sound_path[int(Sound::Keydown) - 1]);
        listPress_ = twipsOf(at);
        if (mouse->button() == Qt::LeftButton && position == 0)
            core_.setInput(core_.typed_text);
        if (mouse->button() == Qt::RightButton) {
            force_Timer_autoretract_stop = true;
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
        if ((mouse->buttons() & Qt::LeftButton) && settings_.form_movable
            && listPress_.x() < listRect_.left() + listRect_.width() - 100
            && listPress_.y() < listRect_.top() + listRect_.height() - 100) {
            dragWindowBy(at.x() - listPress_.x(), at.y() - listPress_.y());
        } else {
            settings_.form_dragging = false;
        }
        const int position = lvwCoordinate::lvw_row(list_, at.x(), at.y());
        list_.setToolTip(listToolTip(position));
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto [keyCode, shift] = virtualKey(*key);
        listKeyDown(keyCode, shift);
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
    popupMarker_ = marker;
    const InterfaceTexts &texts = core_.texts();
    PopupMenuSet set;
    if (marker == u'A')
        set = buildSetA(core_.history(), texts);
    else if (marker == u'B')
        set = buildSetB(core_.history(), texts, menu_row);
    else if (marker == u'C')
        set = buildSetC(core_.history(), texts);
    else
        set = buildSetF(texts, MainSetInfo{core_.software_title, QString::number(VLX_VERSION_PATCH),
                                           ori_.getMainControlForm() != nullptr});
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("popmain"));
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
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
        const Commands::Id command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { runMenuCommand(command); });
    }
    menu.exec(globalPixels);
    force_Timer_autoretract_stop = false;
}

void CalculatorForm::runMenuCommand(Commands::Id command)
{
    core_.runMenuCommand(command, menu_row);
    // Quitting leaves the retraction flag as it is.
    if (command != Commands::Id::Quit)
        force_Timer_autoretract_stop = false;
}

void CalculatorForm::mousePressEvent(QMouseEvent *event)
{
    grab_ = twipsOf(event->position());
}
