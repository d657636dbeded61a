/*
 * Implements the calculator window, a frameless tool window holding a mode label, an input line
 * and the history list. Its twips rectangle slides out in width and expands in height by
 * timer-driven steps. Keys from the input line go to CalculatorCore, and the core's text and caret
 * come back through showCore. Four timers share the animation state. TimerSharpOut and TimerExpand
 * move an edge by AnimationStep each tick. TimerSharpBackAuto and Timer_autoretract, armed by
 * pointerCrossed once the pointer is off a settled window, start the slide back and the list
 * retraction. Commands arrive through request(), and window-level actions leave as signals.
 */
#include "component/CalculatorForm.h"

#include "platform/Colors.h"
#include "component/Dialogs.h"
#include "component/PlotterForm.h"
#include "common/ErrorReport.h"
#include "platform/Registry.h"
#include "platform/SoundPlayer.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QEnterEvent>

#include <utility>

namespace {

// At 50 ms a tick, a slide across 6000 twips takes four ticks: three steps of 1500, then a snap to
// the limit.
constexpr int AnimationStep = 1500; // twips per tick
constexpr int AnimationInterval = 50; // ms

// Starts `timer` with `interval` unless it already runs with it: a running
// timer keeps its count. (QTimer::setInterval would restart it.)
void enable(QTimer &timer, int interval)
{
    // A zero or negative interval, such as a setting of 0 or an interval saved while locked, means
    // off.
    if (interval <= 0) {
        timer.stop();
        return;
    }
    if (!timer.isActive() || timer.interval() != interval)
        timer.start(interval);
}

void restart(QTimer &timer)
{
    // Starts the count afresh with the current interval; a timer whose interval is 0 stays
    // stopped.
    timer.stop();
    if (timer.interval() > 0)
        timer.start();
}

} // namespace

void InputLine::keyReleaseEvent(QKeyEvent *event)
{
    emit keyUpReceived(event);
    QLineEdit::keyReleaseEvent(event);
}

void InputLine::keyPressEvent(QKeyEvent *event)
{
    bool consumed = false;
    // A receiver sets *consumed to keep the key from the line; otherwise the line edits as usual.
    emit keyDownReceived(event, &consumed);
    if (!consumed)
        QLineEdit::keyPressEvent(event);
}

CalculatorForm::CalculatorForm(CalculatorCore &core, SoundPlayer &player, Dialogs &dialogs)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , core_(core)
    , settings_(core.settings())
    , player_(player)
    , dialogs_(dialogs)
    , label_(this)
    , text_(this)
    , list_(this)
    , textCapture_(core, *this, makeX11CaptureDesktop())
{
    setObjectName(QStringLiteral("frm_cal"));
    // Unlike the pane below, this window may be activated when shown, so it can take keyboard
    // focus.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Qt shows tool tips only in the active window; without a window manager
    // this window is rarely the active one, and the tips are the only help its
    // mode label and catalogue rows give.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMouseTracking(true);
    label_.setObjectName(QStringLiteral("Label1"));
    label_.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_.setAutoFillBackground(true);
    label_.setMouseTracking(true);
    label_.installEventFilter(this);
    text_.setObjectName(QStringLiteral("Text1"));
    text_.setFrame(false);
    list_.setObjectName(QStringLiteral("ListView1"));
    list_.setModel(&core_.history());
    // The list shares the history's selection model, so rows selected here are the core's
    // selection.
    list_.setSelectionModel(core_.history().selection());
    list_.setRootIsDecorated(false);
    list_.setHeaderHidden(true);
    list_.setUniformRowHeights(true);
    list_.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_.hideColumn(HistoryModel::CategoryColumn);
    // The content column takes what the labels leave of the visible width, so
    // that no click on a row scrolls the list sideways.
    list_.header()->setStretchLastSection(true);
    list_.header()->setMinimumSectionSize(0);

    for (QTimer *timer : {&TimerSharpOut, &TimerSharpBackAuto, &TimerExpand, &Timer_autoretract})
        timer->setParent(this);
    // The intervals are set here so that restart(), which keeps the current interval, has one
    // before any enable() call.
    TimerSharpBackAuto.setInterval(settings_.form_sharpbacktime);
    Timer_autoretract.setInterval(settings_.form_retracttime);
    connect(&TimerSharpOut, &QTimer::timeout, this, &CalculatorForm::timerSharpOutTick);
    connect(&TimerSharpBackAuto, &QTimer::timeout, this, &CalculatorForm::timerSharpBackAutoTick);
    connect(&TimerExpand, &QTimer::timeout, this, &CalculatorForm::timerExpandTick);
    connect(&Timer_autoretract, &QTimer::timeout, this, &CalculatorForm::timerAutoretractTick);

    connect(&text_, &InputLine::keyDownReceived, this, &CalculatorForm::onKeyDown);
    connect(&text_, &InputLine::keyUpReceived, this, [this](QKeyEvent *event) {
        core_.keyUp(KeyStroke(event->key(), event->modifiers()));
    });
    // Every change, typed or set from the core, chooses the font again.
    connect(&text_, &QLineEdit::textChanged, this, [this] { text1_font_style_control(); });
    text_.setContextMenuPolicy(Qt::NoContextMenu); // the right button pastes
    text_.setMouseTracking(true);
    // The viewport is kept so that the destructor can remove its filter; the list and its viewport
    // deliver events separately, so both are watched.
    listViewport_ = list_.viewport();
    listViewport_->setMouseTracking(true);
    listViewport_->installEventFilter(this);
    list_.installEventFilter(this);
    connect(&list_, &QTreeView::clicked, this, &CalculatorForm::listItemClicked);
    // Turns just outside the window reach other programs' windows; Qt brings
    // those over the calculator and its pane itself.
    connect(&screenWheel_, &ScreenWheel::turned, this, [this](int delta, QPoint globalPixels) {
        // widgetAt gives null when the point lies over none of this program's widgets; the turn
        // then goes to both this window and the plotter.
        if (!QApplication::widgetAt(globalPixels)) {
            wheelTurned(delta, globalPixels);
            plotter_->wheelTurned(delta, globalPixels);
        }
    });
    tripleClickTimer_.setParent(this);
    // Single-shot, so the triple click is disarmed once, a while after it was armed.
    tripleClickTimer_.setSingleShot(true);
    connect(&tripleClickTimer_, &QTimer::timeout, this, [this] { tripleClickArmed_ = false; });
    // textEdited fires only for user edits, not for setText, so showCore writing the core's text
    // back does not loop into setInput.
    connect(&text_, &QLineEdit::textEdited, this,
            [this](const QString &text) { core_.setInput(text, text_.cursorPosition()); });
    connect(&core_, &CalculatorCore::inputChanged, this, &CalculatorForm::showCore);
    connect(&core_, &CalculatorCore::modeLabelChanged, this, [this] { label_.setText(core_.modeLabel()); });
    connect(&core_.history(), &HistoryModel::scrollToRequested, this, [this](int position) {
        // History positions start at 1, hence position - 1 for the model row.
        list_.scrollTo(core_.history().index(position - 1, 0));
    });
    text_.installEventFilter(this);
    // The core gets this window before the plotter is made; the destructor withdraws it again.
    core_.setWindow(this);
    plotter_ = std::make_unique<PlotterForm>(core_, *this, dialogs_);

    // The window starts retracted at the stored position, with the minimum width and height.
    rect_ = QRectF(settings_.form_left, settings_.form_top, settings_.form_width_min, settings_.form_height_min);
    label_.setText(core_.modeLabel());
    showCore();
}

CalculatorForm::~CalculatorForm()
{
    // The controls go before this object: no more of their events may reach it.
    for (QObject *watched : {static_cast<QObject *>(&label_), static_cast<QObject *>(&text_),
                             static_cast<QObject *>(&list_), static_cast<QObject *>(listViewport_)})
        if (watched)
            watched->removeEventFilter(this);
    core_.setWindow(nullptr);
}

void CalculatorForm::setRectTwips(const QRectF &rect)
{
    rect_ = rect;
    applyGeometry();
}

void CalculatorForm::moveTwips(double left, double top)
{
    rect_.moveTo(left, top);
    applyGeometry();
}

void CalculatorForm::resizeTwips(double width, double height)
{
    rect_.setSize({width, height});
    applyGeometry();
}

// The setters go through here, which moves the window, redraws the guide lines and rebuilds the
// mask; timer ticks change rect_ directly and only emit resized().
void CalculatorForm::applyGeometry()
{
    setGeometry(Twips::toPixels(rect_.left(), rect_.top(), rect_.width(), rect_.height()));
    guideLines();
    updateMask();
}

void CalculatorForm::showCore()
{
    // Compared first so nothing is set again needlessly: setText would also move the caret and
    // clear the line's undo history.
    if (text_.text() != core_.inputText())
        text_.setText(core_.inputText());
    if (text_.cursorPosition() != core_.caret())
        text_.setCursorPosition(core_.caret());
}

void CalculatorForm::onKeyDown(QKeyEvent *event, bool *consumed)
{
    const KeyStroke key(event->key(), event->modifiers());
    // The shown text and caret are handed to the core before the key, so the key acts on what the
    // user sees.
    core_.setInput(text_.text(), text_.cursorPosition());
    const bool hotKey = core_.keyDown(key);
    showCore();
    // Enter belongs to the calculator, Escape has emptied the line already, and
    // neither a hot key nor an Alt chord types a character.
    *consumed = hotKey || key.isEnter() || key.key == Qt::Key_Escape || (key.held() & KeyStroke::AltHeld);
}

// Rebuilds every colour, font and rectangle from the settings; sizes stay in twips until they are
// applied to widgets.
void CalculatorForm::layOut()
{
    const CalculatorSettings &s = settings_;
    const double margin = s.form_margin;
    setPalette(QPalette(Colors::fromRgbValue(s.form_backcolor)));
    // The current out and expanded flags choose the maximum or minimum size, so a relayout keeps
    // the window's state.
    rect_ = QRectF(s.form_left, s.form_top, isSharpoutnow ? s.form_width_max : s.form_width_min,
                   isExpandnow ? s.form_height_max : s.form_height_min);

    labelRect_ = QRectF(margin + 5, margin + 45, s.label_width, s.label_height);
    label_.setFont(Colors::font(s.label_font, s.label_fontsize, s.label_fontbold, s.label_fontitalic));
    QPalette labelPalette = label_.palette();
    labelPalette.setColor(QPalette::WindowText, Colors::fromRgbValue(s.label_forecolor));
    labelPalette.setColor(QPalette::Window, Colors::fromRgbValue(s.form_backcolor));
    label_.setPalette(labelPalette);

    // A report line in the input gets a fixed 9-point Arial instead of the configured font.
    const bool report = CalculatorCore::isReportLine(core_.inputText());
    textRect_ = QRectF(labelRect_.left() + labelRect_.width() + margin + 15, margin,
                       s.form_width_max - labelRect_.left() - labelRect_.width() - 3 * margin, labelRect_.height() + 10);
    text_.setFont(report ? Colors::font(QStringLiteral("Arial"), 9, false, false)
                         : Colors::font(s.text_font, s.text_fontsize, s.text_fontbold, s.text_fontitalic));
    applyInputColours(false);

    // Settings that ask for an out or expanded window start that animation now, unless the window
    // is already in that state.
    if (s.form_sharpout && s.form_visible && !isSharpoutnow)
        SharpOut();
    if (s.form_expand && s.form_visible && !isExpandnow)
        ExpandList();

    QPalette listPalette = list_.palette();
    listPalette.setColor(QPalette::Text, Colors::fromRgbValue(s.text_forecolor_notusing));
    listPalette.setColor(QPalette::Base, Colors::fromRgbValue(s.text_backcolor_notusing));
    list_.setPalette(listPalette);
    const double listTop = textRect_.top() + textRect_.height() + margin + 15;
    // For example, with a height of 1000, a margin of 60 and a label 300 high: 1000 - 60 - 300 -
    // 300 = 340. A result of zero or less keeps the list's previous height.
    const double h = rect_.height() - margin - labelRect_.height() - 5 * margin;
    listRect_ = QRectF(labelRect_.left(), listTop, s.form_width_max - 3 * margin,
                       h > 0 ? h : listRect_.height());

    label_.setGeometry(Twips::toPixels(labelRect_.left(), labelRect_.top(), labelRect_.width(), labelRect_.height()));
    text_.setGeometry(Twips::toPixels(textRect_.left(), textRect_.top(), textRect_.width(), textRect_.height()));
    list_.setGeometry(Twips::toPixels(listRect_.left(), listRect_.top(), listRect_.width(), listRect_.height()));
    list_.setColumnWidth(HistoryModel::LabelColumn, labelColumnPixels());
    // Done last, because the mask is built from the control rectangles set above.
    applyGeometry();
}

void CalculatorForm::applyInputColours(bool focused)
{
    QPalette palette = text_.palette();
    palette.setColor(QPalette::Text, Colors::fromRgbValue(focused ? settings_.text_forecolor_using
                                                                  : settings_.text_forecolor_notusing));
    palette.setColor(QPalette::Base, Colors::fromRgbValue(focused ? settings_.text_backcolor_using
                                                                  : settings_.text_backcolor_notusing));
    text_.setPalette(palette);
}

void CalculatorForm::guideLines()
{
    const double margin = settings_.form_margin;
    // Two 750-twip lines lie just under the input. line1_ runs right from the input's left; line2_
    // runs left from its right, so for line2_, x2 < x1.
    const double y = textRect_.top() + textRect_.height() + 10;
    const double x1 = textRect_.left() + margin;
    line1_ = QLineF(x1, y, x1 + 750, y);
    const double x2 = textRect_.left() + textRect_.width() - margin - 10;
    line2_ = QLineF(x2, y, x2 - 750, y);
    update();
}

void CalculatorForm::updateMask()
{
    // Only the controls and the guide lines belong to the window: elsewhere both
    // the picture and the pointer pass through to the pane below.
    QRegion region;
    for (const QRectF &control : {labelRect_, textRect_, listRect_})
        region += Twips::toPixels(control.left(), control.top(), control.width(), control.height());
    for (const QLineF &line : {line1_, line2_}) {
        const double left = std::min(line.x1(), line.x2());
        // Each line adds a 3-pixel band around it, so it stays visible and can take pointer moves.
        region += QRect(Twips::toPixelsX(left), Twips::toPixelsY(line.y1()) - 1,
                        Twips::toPixelsX(std::abs(line.dx())), 3);
    }
    setMask(region);
}

void CalculatorForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Colors::fromRgbValue(settings_.label_forecolor), 1));
    for (const QLineF &line : {line1_, line2_})
        painter.drawLine(Twips::toPixelsX(line.x1()), Twips::toPixelsY(line.y1()), Twips::toPixelsX(line.x2()),
                         Twips::toPixelsY(line.y2()));
}

void CalculatorForm::text1_font_style_control()
{
    const QString text = text_.text();
    // Any character beyond ASCII, such as a Chinese one, switches to 9 points and not bold;
    // otherwise the configured size and weight return.
    const bool wide = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 128; });
    QFont font = text_.font();
    font.setPointSize(wide ? 9 : settings_.text_fontsize);
    font.setBold(wide ? false : settings_.text_fontbold);
    text_.setFont(font);
}

bool CalculatorForm::pointerInside() const
{
    const QPoint pointer = QCursor::pos();
    // Pointer pixels are scaled to twips; the strict comparisons count a point on the edge as
    // outside.
    const double x = pointer.x() * Twips::perPixelX();
    const double y = pointer.y() * Twips::perPixelY();
    return rect_.left() < x && x < rect_.left() + rect_.width() && rect_.top() < y && y < rect_.top() + rect_.height();
}

void CalculatorForm::SharpOut()
{
    ErrorReport::guarded(u"frm_cal:SharpOut", [this] {
        unparkFocus();
        // The sound plays only when starting fully retracted, not when reversing a slide that is
        // under way.
        if (rect_.width() == settings_.form_width_min)
            playIfOn(*this, settings_, Sound::Sharpout);
        // The first slide-out ever shows the about box; an unreadable store says
        // nothing about that, and the box must not greet the user at every start.
        const QString key = SettingsKeys::Program.toString();
        const QString everUsed = SettingsKeys::EverUsed.toString();
        if (!basRegistry::equalsNumber(basRegistry::ReadValue(key, everUsed), 1) && !basRegistry::storeProblem()) {
            basRegistry::WriteValue(key, everUsed, 1);
            showAbout();
        }
        // This also reverses a slide back in progress: the running timer keeps ticking and only
        // the direction changes.
        slidingOut = true;
        enable(TimerSharpOut, AnimationInterval);
        core_.takeOverAngleMode();
    });
}

void CalculatorForm::sharpback()
{
    ErrorReport::guarded(u"frm_cal:sharpback", [this] {
        // The sound plays only when the window is fully out.
        if (rect_.width() == settings_.form_width_max)
            playIfOn(*this, settings_, Sound::Sharpout);
        // The width slides back only while the list is in; otherwise only the core is told.
        if (rect_.height() == settings_.form_height_min) {
            slidingOut = false;
            enable(TimerSharpOut, AnimationInterval);
        }
        core_.slidBack();
    });
}

void CalculatorForm::ExpandList()
{
    ErrorReport::guarded(u"frm_cal:ExpandList", [this] {
        playIfOn(*this, settings_, Sound::Expand);
        // The sound comes first; the list expands only when the window is at full width.
        if (rect_.width() != settings_.form_width_max)
            return;
        expandingList = true;
        enable(TimerExpand, AnimationInterval);
    });
}

void CalculatorForm::retractlist()
{
    ErrorReport::guarded(u"frm_cal:expandlist", [this] {
        if (rect_.height() == settings_.form_height_max)
            playIfOn(*this, settings_, Sound::Expand);
        // If the list is already in, the first tick finds the minimum height and stops the timer.
        expandingList = false;
        enable(TimerExpand, AnimationInterval);
    });
}

void CalculatorForm::standby()
{
    retractlist();
    // Runs the event loop, so the timers keep ticking, until the list is in or its timer stops;
    // the slide back needs the minimum height.
    while (rect_.height() != settings_.form_height_min && TimerExpand.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, AnimationInterval);
    sharpback();
}

void CalculatorForm::timerSharpOutTick()
{
    ErrorReport::guarded(u"frm_cal:TimerSharpOut_Timer", [this] {
        if (slidingOut) {
            // For example, with a maximum of 6000 and a width of 4800, 4800 + 1500 >= 6000, so the
            // width snaps to 6000 instead of overshooting to 6300.
            if (rect_.width() + AnimationStep >= settings_.form_width_max) {
                rect_.setWidth(settings_.form_width_max);
                isSharpoutnow = true;
                emit resized();
                // Out and steady: from now on the pointer's comings and goings
                // (enter and leave events) decide the slide back.
                TimerSharpOut.stop();
                pointerCrossed();
                text1_font_style_control();
            } else {
                rect_.setWidth(rect_.width() + AnimationStep);
                emit resized();
            }
            return;
        }
        // The slide back mirrors this, snapping to the minimum width on the last step.
        if (rect_.width() - AnimationStep <= settings_.form_width_min) {
            rect_.setWidth(settings_.form_width_min);
            isSharpoutnow = false;
            emit resized();
            TimerSharpOut.stop();
            // Cleared until pointerCrossed arms it again, so keyActivity stops restarting the list
            // retraction.
            sharpBackArmed = false;
            text1_font_style_control();
            parkFocus();
        } else {
            rect_.setWidth(rect_.width() - AnimationStep);
            emit resized();
        }
    });
}

void CalculatorForm::timerSharpBackAutoTick()
{
    ErrorReport::guarded(u"frm_cal:Timer_autoretract_Timer", [this] {
        if (rect_.height() == settings_.form_height_max) {
            // The slide back waits for the list; it comes when the list is in.
            TimerSharpBackAuto.stop();
            // timerExpandTick picks this flag up when the list reaches its minimum height, and
            // then arms this timer again.
            sharpBackAfterList_ = true;
            return;
        }
        TimerSharpOut.stop();
        sharpback();
        TimerSharpBackAuto.stop();
    });
}

void CalculatorForm::timerExpandTick()
{
    ErrorReport::guarded(u"frm_cal:TimerExpand_Timer", [this] {
        const double margin = settings_.form_margin;
        // While not fully out, the height is first forced to the label height plus four margins,
        // for example 300 + 4 × 60 = 540.
        if (settings_.form_width_max > rect_.width())
            rect_.setHeight(settings_.label_height + 4 * margin);
        // Fits the list to the height left below its top, less `extra`, but only while more than a
        // margin plus 20 twips remain.
        const auto fitList = [this, margin](double extra) {
            const double room = rect_.height() - listRect_.top() - margin - 20;
            if (room > 0) {
                listRect_.setHeight(rect_.height() - listRect_.top() - extra);
                list_.setGeometry(
                    Twips::toPixels(listRect_.left(), listRect_.top(), listRect_.width(), listRect_.height()));
            }
        };
        if (expandingList) {
            // Like the width, the height snaps to form_height_max on the last step.
            if (rect_.height() + AnimationStep >= settings_.form_height_max) {
                rect_.setHeight(settings_.form_height_max);
                isExpandnow = true;
                emit resized();
                listRect_.setHeight(rect_.height() - listRect_.top() - 2 * margin);
                list_.setGeometry(
                    Twips::toPixels(listRect_.left(), listRect_.top(), listRect_.width(), listRect_.height()));
                updateMask();
                // Expanded and steady: leaving it starts the retraction.
                TimerExpand.stop();
                pointerCrossed();
            } else {
                rect_.setHeight(rect_.height() + AnimationStep);
                emit resized();
                fitList(margin + 20);
            }
            return;
        }
        if (rect_.height() - AnimationStep <= settings_.form_height_min) {
            rect_.setHeight(settings_.form_height_min);
            isExpandnow = false;
            emit resized();
            TimerExpand.stop();
            // std::exchange reads the flag and clears it in one step; a deferred slide back
            // restarts only if the window is still out.
            if (std::exchange(sharpBackAfterList_, false) && isSharpoutnow)
                enable(TimerSharpBackAuto, settings_.form_sharpbacktime);
        } else {
            rect_.setHeight(rect_.height() - AnimationStep);
            emit resized();
            fitList(2 * margin);
        }
    });
}

void CalculatorForm::timerAutoretractTick()
{
    ErrorReport::guarded(u"frm_cal:Timer_autoretract_Timer", [this] {
        if (force_Timer_autoretract_stop) {
            Timer_autoretract.stop(); // the list is locked out; unlocking looks again
            return;
        }
        if (settings_.form_width_max > rect_.width())
            rect_.setHeight(settings_.label_height + 4 * settings_.form_margin);
        // Stops any expansion in progress, so that retractlist starts the timer again in the
        // retracting direction.
        TimerExpand.stop();
        retractlist();
        Timer_autoretract.stop();
    });
}

void CalculatorForm::pointerCrossed()
{
    ErrorReport::guarded(u"frm_cal:pointerCrossed", [this] {
        // Acts only on settled states: fully out after a slide out, or fully expanded after an
        // expansion, with no animation running.
        const bool out = slidingOut && isSharpoutnow && !TimerSharpOut.isActive();
        const bool expanded = expandingList && isExpandnow && !TimerExpand.isActive();
        if (!out && !expanded)
            return;
        const bool inside = pointerInside();
        // On the calculator it stays out; off it, it slides back after a while.
        if (out) {
            if (inside) {
                TimerSharpBackAuto.stop();
            } else {
                // enable keeps a count that is already running, so repeated leave events do not
                // postpone the slide back.
                enable(TimerSharpBackAuto, settings_.form_sharpbacktime);
                sharpBackArmed = true;
            }
        }
        // A locked list never arms its retraction.
        if (expanded && !inside && !force_Timer_autoretract_stop)
            enable(Timer_autoretract, settings_.form_retracttime);
    });
}

void CalculatorForm::enterEvent(QEnterEvent *event)
{
    pointerCrossed();
    QWidget::enterEvent(event);
}

void CalculatorForm::leaveEvent(QEvent *event)
{
    pointerCrossed();
    QWidget::leaveEvent(event);
}


int CalculatorForm::labelColumnPixels() const
{
    // 500 twips fit the two Chinese characters of a label; the labels of another
    // language get the width of the widest of them.
    const QFontMetrics metrics(list_.font());
    int widest = 0;
    for (const QString &label : core_.rowLabels())
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The padding covers the style's focus-frame margin on both sides, plus two pixels.
    const int padding = 2 * (list_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list_) + 1) + 2;
    // For example, where 500 twips come to 33 pixels and the widest label plus padding is 68, the
    // column gets 68.
    return std::max(Twips::toPixelsX(500), widest + padding);
}

void CalculatorForm::mouseReleaseEvent(QMouseEvent *event)
{
    settings_.form_dragging = false; // wherever the pointer is now
    QWidget::mouseReleaseEvent(event);
}

void CalculatorForm::mouseMoveEvent(QMouseEvent *event)
{
    ErrorReport::guarded(u"frm_cal:Form_MouseMove", [this, event] {
        // Positions relative to this window, in twips, compare directly with the line and control
        // rectangles.
        const double x = event->position().x() * Twips::perPixelX();
        const double y = event->position().y() * Twips::perPixelY();
        if ((event->buttons() & Qt::LeftButton) && settings_.form_movable) {
            settings_.form_dragging = true;
            // The new top-left keeps the grab point under the pointer: with the window at 1000,
            // the pointer 300 in and a grab at 200, it goes to 1100.
            emit dragged({rect_.left() + x - grab_.x(), rect_.top() + y - grab_.y()});
        } else {
            settings_.form_dragging = false;
        }
        // The hover zone reaches from the window top down to six margins plus the label height.
        const double zoneBottom = 6 * settings_.form_margin + settings_.label_height;
        // Hovering over line1_ expands the list, but only when the window is fully out.
        if (isSharpoutnow && line1_.x1() < x && x < line1_.x2() && y < zoneBottom)
            ExpandList();
        // For line2_, x runs from x2 to x1; hovering over it below the label lifts a list lock and
        // retracts the list.
        if (settings_.label_height < y && y < zoneBottom && line2_.x2() < x && x < line2_.x1()) {
            force_Timer_autoretract_stop = false;
            retractlist();
        }
        if (!isSharpoutnow) {
            SharpOut();
        } else {
            // restart starts the slide-back count afresh, and pointerCrossed then stops it while
            // the pointer is inside a settled window.
            restart(TimerSharpBackAuto);
            pointerCrossed(); // on the calculator it waits
        }
    });
}

void CalculatorForm::playSound(Sound sound)
{
    player_.play(settings_.soundPath(sound));
}

void CalculatorForm::playSoundAndWait(Sound sound)
{
    player_.playAndWait(settings_.soundPath(sound));
}

void CalculatorForm::keyActivity()
{
    // A key on a window that is out or moving restarts the slide-back count, and the list
    // retraction too once it is armed; on a retracted window a key slides it out.
    if (rect_.width() != settings_.form_width_min) {
        restart(TimerSharpBackAuto);
        if (sharpBackArmed)
            restart(Timer_autoretract);
        pointerCrossed(); // with the pointer on the calculator it waits
    } else {
        SharpOut();
    }
}

void CalculatorForm::updateInputFont()
{
    showCore();
    text1_font_style_control();
}

void CalculatorForm::lockOut()
{
    // The slide-back interval is saved for unlockOut; the zero intervals then keep restart() from
    // starting either timer.
    savedSharpBackInterval_ = qint16(TimerSharpBackAuto.interval());
    TimerSharpOut.stop();
    TimerSharpOut.setInterval(0);
    TimerSharpBackAuto.stop();
    TimerSharpBackAuto.setInterval(0);
}

void CalculatorForm::unlockOut()
{
    TimerSharpBackAuto.setInterval(savedSharpBackInterval_);
    // This restarts the count, or leaves the timer stopped when the saved interval was 0.
    enable(TimerSharpBackAuto, savedSharpBackInterval_);
    pointerCrossed();
}

void CalculatorForm::lockList()
{
    // Expands the list and blocks its automatic retraction; the current retraction interval is
    // saved for unlockList.
    ExpandList();
    force_Timer_autoretract_stop = true;
    savedRetractTime_ = qint16(Timer_autoretract.interval());
}

void CalculatorForm::unlockList()
{
    force_Timer_autoretract_stop = false;
    Timer_autoretract.setInterval(savedRetractTime_);
    // A saved interval of zero leaves the retraction off.
    if (savedRetractTime_ <= 0)
        Timer_autoretract.stop();
    else
        pointerCrossed(); // away from the list, it retracts after a while
}

void CalculatorForm::widen(int width)
{
    // The position is stored before form_width_max changes, so a relayout from the settings places
    // the window where it stands.
    settings_.form_left = float(rect_.left());
    settings_.form_top = float(rect_.top());
    const double screen = Twips::screenWidth();
    switch (width) {
    // Fractions are cut: a screen 28801 twips wide gives 7200 for a quarter.
    case Commands::QuarterScreen: settings_.form_width_max = float(int(screen / 4)); break;
    case Commands::ThirdScreen: settings_.form_width_max = float(int(screen / 3)); break;
    case Commands::HalfScreen: settings_.form_width_max = float(int(screen / 2)); break;
    case Commands::FullScreen:
        settings_.form_left = 0;
        moveTwips(0, rect_.top());
        // Full screen starts at the left edge and leaves 600 twips to spare.
        settings_.form_width_max = float(screen - 600);
        break;
    // Any other value is taken as a width in twips.
    default: settings_.form_width_max = float(width); break;
    }
    emit refreshRequested();
    // This animates toward the new maximum: a wider one grows step by step, a narrower one snaps
    // on the first tick.
    SharpOut();
}

void CalculatorForm::request(Commands::Request request, int argument)
{
    using enum Commands::Request;
    switch (request) {
    case None: break;
    case LockOut: lockOut(); break;
    case UnlockOut: unlockOut(); break;
    case Widen: widen(argument); break;
    case SetWidth:
        settings_.form_left = float(rect_.left());
        settings_.form_top = float(rect_.top());
        settings_.form_width_max = float(argument);
        emit refreshRequested();
        break;
    case RetractList: retractlist(); break;
    case ExpandList: this->ExpandList(); break;
    case ToggleList: isExpandnow ? retractlist() : this->ExpandList(); break;
    case LockList: lockList(); break;
    case UnlockList: unlockList(); break;
    case About: showAbout(); break;
    case SlideOut: SharpOut(); break;
    case Standby: standby(); break;
    case Minimize:
        standby();
        emit minimizeRequested();
        break;
    case StartupTable: emit startupTableRequested(false); break;
    case Plotter: plotter_->open(std::nullopt, rect_.topLeft()); break;
    case Settings: emit settingsRequested(); break;
    case UpdatePage: openManual(settings_.update_url); break;
    case AddToStartupTable:
        break; // addToStartupTable, with the row's content

    }
}

void CalculatorForm::bringToTop()
{
    emit restackRequested();
}

void CalculatorForm::addToStartupTable(const QString &statement)
{
    ErrorReport::guarded(u"frm_cal:ist_add", [this, &statement] {
        // An open editor's changes go to the file first, so the row joins them.
        emit startupTableSaveRequested();
        // A refusal is shown to the user and nothing is added.
        if (const std::optional<QString> why = core_.startupTable().refusal(statement)) {
            dialogs_.inform(core_.softwareTitle(), *why);
            return;
        }
        core_.startupTable().append(statement);
        emit startupTableRequested(true);
    });
}

void CalculatorForm::plot(const QString &line)
{
    plotter_->open(line, rect_.topLeft());
}

void CalculatorForm::deactivate()
{
    // The form is inside its own key handler now; it goes once that has returned.
    emit deactivateRequested();
}

bool CalculatorForm::askYesNo(const QString &question)
{
    return dialogs_.question(core_.softwareTitle(), question);
}

void CalculatorForm::showAbout()
{
    ErrorReport::guarded(u"frm_cal:poplvw_Click", [this] {
        // The list goes in and the window is hidden while the box is up; it is shown again
        // afterwards.
        retractlist();
        emit visibilityRequested(false);
        const InterfaceTexts &texts = core_.texts();
        const QString &title = core_.softwareTitle();
        QStringList lines;
        if (texts.language() == LanguageChoice::TraditionalChinese) {
            lines = QStringList{
                title + QStringLiteral("是一可程式、可繪圖、算式表示式之工程計算模組，超越眾多工程型計算器。"),
                QStringLiteral("本計算模組以 JavaScript 為運算核心，並重新修改其數學運算功能。"),
                QStringLiteral("啟動本模組後將自動判別語系，您不必特別設定。(目前支援繁體中文、簡體中文與英文)"),
                QString(),
                QStringLiteral("本模組新增了多項數學函數、科學常數，亦可自行編寫程式以進行高複雜度運算。"),
                QStringLiteral("包括省略乘號的習慣，您不用特別改變算式書寫順序，用一般數學慣用的算式書寫方式進行輸入即可。"),
                QStringLiteral("另外亦補足了 JavaScript 缺少冪次符號「^」、階乘符號「!」、百分符號「%」的缺憾。"),
                QStringLiteral("各項函數名稱皆以數學慣用表示方式呈現，您亦可直接於計算區自行定義常數與函數。"),
                QStringLiteral("計算區內鍵入「commands」、「functions」、「constants」可取得指令、函數與常數清單。"),
                QString(),
                QStringLiteral("請注意:不論任何數值計算工具，計算結果皆會有誤差。"),
                QStringLiteral("實際結果因您本身具備的 JavaScript 版本不同而有所差距。"),
                QStringLiteral("計算後請以解析解判斷答案合理性，運算能力極限請參閱 ECMA-262 規範。"),
                QString(),
                QStringLiteral("是否造訪「Brindlework」官方網站，取得更多操作說明?")};
        } else {
            const bool simplified = texts.language() == LanguageChoice::SimplifiedChinese;
            // 0 stands for an empty line.
            const std::vector<int> order = simplified
                ? std::vector<int>{86, 87, 0, 88, 89, 90, 91, 92, 0, 93, 94, 95, 0, 96}
                : std::vector<int>{86, 87, 88, 0, 89, 90, 91, 0, 93, 95, 96, 0, 97};
            const auto text = [&](int index) {
                return simplified ? texts.table().gbText(index) : texts.table().engText(index);
            };
            // The first line is the title joined with text 85, the same title-first opening as the
            // Traditional text.
            lines << title + text(85);
            for (const int index : order)
                lines << (index == 0 ? QString() : text(index));
        }
        // A yes opens the manual, or the software's web page when there is no manual.
        if (dialogs_.question(title, lines.join(u'\n')))
            openManual(settings_.software_url);
        emit visibilityRequested(true);
    });
}

void CalculatorForm::openManual(const QString &webAddress)
{
    // The manual installed with the program; without one, the web page.
    const QString &manual = settings_.manual_path;
    // A set manual path takes precedence; with no manual and an empty web address the URL is empty
    // and nothing happens.
    const QUrl url = manual.isEmpty() ? QUrl(webAddress) : QUrl::fromLocalFile(manual);
    // Only a failed openUrl leads to the message, which names what to open by hand.
    if (url.isEmpty() || dialogs_.openUrl(url))
        return;
    const InterfaceTexts &texts = core_.texts();
    dialogs_.inform(QStringLiteral("VLX"),
                    manual.isEmpty()
                        ? texts.localized(209, u"沒有程式能開啟網頁，請以網頁瀏覽器開啟此網址：") + webAddress
                        : texts.localized(208, u"沒有程式能開啟操作手冊，請以網頁瀏覽器開啟此檔案：") + manual);
}

void CalculatorForm::expandListForBrowsing()
{
    ExpandList();
    // restart starts the retraction count afresh, even when it was not running.
    restart(Timer_autoretract);
}

void CalculatorForm::focusInput()
{
    focusParked_ = false;
    takeFocus(text_);
}


void CalculatorForm::takeFocus(QWidget &widget)
{
    // An inactive window is activated before focus is set, and raised unless form_zorder is 1;
    // setFocus alone does not bring keyboard focus to another window.
    if (!isActiveWindow()) {
        if (settings_.form_zorder != 1)
            raise();
        activateWindow();
    }
    widget.setFocus();
}
