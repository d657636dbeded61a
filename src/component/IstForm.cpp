/*
 * A frameless tool window that edits the start-up table as a two-column checked list, with the
 * number in the first column and the statement in the second. ist_load fills the list from
 * StartupTable and places the window; closing runs ist_save, which writes the entries and position
 * back. Each label button and list signal runs inside ErrorReport::guarded under a handler name.
 * The flag renumbering_ is raised while the code itself changes row text, ticks or data, so
 * itemChanged reaches checkChanged only for the user's ticks. tool_ does placement in twips,
 * colour, stacking, sounds and the timer tick that calls windowTick.
 */
#include "component/IstForm.h"

#include "common/ErrorReport.h"
#include "component/Dialogs.h"
#include "core/StartupTable.h"
#include "platform/Twips.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include <memory>

using Sound = CalculatorWindow::Sound;

namespace {

// The window's fixed size, in twips.
constexpr double WindowWidth = 7545;
constexpr double WindowHeight = 3615;
// The lowest top, in twips, that comeForward allows while an input box is shown.
constexpr double LowestTopForInput = 3000;
constexpr int ActiveColumn = 0;
constexpr int StatementColumn = 1;

QFont arial(bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(bold);
    return font;
}

} // namespace

// tool_ is declared last, so it is built after every widget it later places; its callback runs
// windowTick on each tick.
IstForm::IstForm(StartupTable &table, const CalculatorSettings &settings, CalculatorWindow &calculator,
                 Dialogs &dialogs)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , table_(table)
    , dialogs_(dialogs)
    , title_(QStringLiteral("VLX Initiation Sequence Table"), this)
    , add_(QStringLiteral("&Add"), this)
    , edit_(QStringLiteral("&Edit"), this)
    , copy_(QStringLiteral("&Copy"), this)
    , list_(this)
    , delete_(QStringLiteral("&Delete #"), this)
    , deleteAll_(QStringLiteral("Delete A&ll"), this)
    , up_(QStringLiteral("&Up"), this)
    , down_(QStringLiteral("Dow&n"), this)
    , quit_(QStringLiteral("E&xit"), this)
    , tool_(*this, settings, calculator, [this] { windowTick(); })
{
    setObjectName(QStringLiteral("frm_ist"));
    setWindowTitle(title_.text());
    setFont(arial(false));
    setAutoFillBackground(true);
    setFixedSize(Twips::toPixelsX(WindowWidth), Twips::toPixelsY(WindowHeight));

    title_.setObjectName(QStringLiteral("Label1"));
    title_.setFont(arial(true));
    tool_.place(title_, 195, 105, 2595, 270);
    // Each button's left, top and width are in twips; all share a height of 285. Its action is
    // connected to clicked in the loop below.
    const struct
    {
        LabelButton *button;
        const char *name;
        double left, top, width;
        void (IstForm::*action)();
    } buttons[] = {
        {&add_, "istAdd", 5100, 90, 675, &IstForm::addAction},
        {&edit_, "istEdit", 5887, 90, 675, &IstForm::editAction},
        {&copy_, "istCopy", 6675, 90, 675, &IstForm::copyAction},
        {&delete_, "istDel", 150, 3225, 840, &IstForm::deleteAction},
        {&deleteAll_, "istDelAll", 1115, 3225, 945, &IstForm::deleteAllAction},
        {&up_, "istUp", 2185, 3225, 675, &IstForm::upAction},
        {&down_, "istDown", 2985, 3225, 675, &IstForm::downAction},
        {&quit_, "istQuit", 6405, 3225, 945, &IstForm::quitAction},
    };
    for (const auto &b : buttons) {
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setFont(arial(true));
        tool_.place(*b.button, b.left, b.top, b.width, 285);
        // window() is already this form here, so the Alt shortcut belongs to the form.
        b.button->addAccessKey();
        connect(b.button, &LabelButton::clicked, this, b.action);
    }

    list_.setObjectName(QStringLiteral("ListView1"));
    tool_.place(list_, 90, 420, 7320, 2730);
    list_.setColumnCount(2);
    list_.setHeaderLabels({QStringLiteral("Active"), QStringLiteral("Sequence")});
    list_.setRootIsDecorated(false);
    list_.setUniformRowHeights(true);
    list_.setSelectionMode(QAbstractItemView::SingleSelection);
    list_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_.header()->setStretchLastSection(true);
    list_.setColumnWidth(ActiveColumn, Twips::toPixelsX(1000));
    // Mouse tracking sends moves with no button held, and the viewport filter passes them to
    // eventFilter for the hover tooltip.
    list_.setMouseTracking(true);
    list_.viewport()->installEventFilter(this);
    // A click moves the " #" marker to the clicked row, because ReNumber marks whichever row is
    // selected.
    connect(&list_, &QTreeWidget::itemClicked, this, [this] {
        ErrorReport::guarded(u"frm_ist:ListView1_Click", [this] {
            ReNumber();
            tool_.play(Sound::Expand);
        });
    });
    connect(&list_, &QTreeWidget::itemDoubleClicked, this, &IstForm::editAction);
    // itemChanged also fires for text and data set by code, including ReNumber's own writes; the
    // flag and the column test let only tick changes through.
    connect(&list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column == ActiveColumn && !renumbering_)
            checkChanged(item);
    });

    refreshSettings();
}

IstForm::~IstForm()
{
    // The list goes before this window's base: it must not report to a filter half gone.
    list_.viewport()->removeEventFilter(this);
}

void IstForm::refreshSettings()
{
    tool_.takeBackColour();
}

void IstForm::applyStacking()
{
    tool_.stack();
}

// --- The file ---

void IstForm::ist_load()
{
    ErrorReport::guarded(u"frm_ist:ist_load", [this] {
        // The flag is raised because appendRow's setCheckState fires itemChanged for rows already
        // in the list.
        renumbering_ = true;
        list_.clear();
        const SequenceFileContents contents = table_.load(u"ist_load");
        for (const SequenceEntry &entry : contents.entries)
            appendRow(entry.active, entry.statement);
        renumbering_ = false;
        // The stored position is used only when the file had entries.
        if (!contents.entries.isEmpty())
            move(Twips::toPixelsX(contents.left), Twips::toPixelsY(contents.top));
        if (list_.topLevelItemCount() > 0)
            list_.scrollToItem(list_.topLevelItem(0));
        ReNumber();
        // A window without a place of its own is centred on the screen.
        const double screenWidth = Twips::screenWidth();
        const double screenHeight = Twips::screenHeight();
        // A coordinate of 0 counts as having no place. Example: with a screen 11520 twips high,
        // the top becomes int(5760) - int(1807.5) = 3953 twips.
        if (y() == 0)
            move(x(), Twips::toPixelsY(double(int(screenHeight / 2) - int(Twips::fromPixelsY(height()) / 2))));
        if (x() == 0)
            move(Twips::toPixelsX(double(int(screenWidth / 2) - int(Twips::fromPixelsX(width()) / 2))), y());
    });
}

void IstForm::ist_save()
{
    ErrorReport::guarded(u"frm_ist:ist_save", [this] {
        // closeEvent calls this while the window is still shown, so a close saves and a hidden
        // window writes nothing.
        if (!isVisible())
            return;
        // The position is stored in twips.
        table_.save(entries(), float(Twips::fromPixelsX(x())), float(Twips::fromPixelsY(y())));
    });
}

void IstForm::ist_lastone_ensuredvisible()
{
    const int count = list_.topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem *last = list_.topLevelItem(count - 1);
    list_.setCurrentItem(last);
    // ReNumber after setCurrentItem, so the " #" marker lands on the last row.
    ReNumber();
    list_.scrollToItem(last);
    list_.setFocus();
}

QList<SequenceEntry> IstForm::entries() const
{
    QList<SequenceEntry> table;
    for (int i = 0; i < list_.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list_.topLevelItem(i);
        // The second field is column 0's shown text, whatever marker it carries at the moment.
        table.append({row->checkState(ActiveColumn) == Qt::Checked, row->text(ActiveColumn),
                      row->text(StatementColumn)});
    }
    return table;
}

// --- The list ---

QTreeWidgetItem *IstForm::appendRow(bool active, const QString &statement)
{
    auto *row = new QTreeWidgetItem(&list_); // owned by the list
    // Checkable and selectable but not editable in place; edits go through the Edit input box.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(ActiveColumn, active ? Qt::Checked : Qt::Unchecked);
    // UserRole keeps the last known tick, so checkChanged can tell a real tick change from other
    // changes on the row.
    row->setData(ActiveColumn, Qt::UserRole, active);
    row->setText(StatementColumn, statement);
    return row;
}

QTreeWidgetItem *IstForm::currentRow() const
{
    return list_.currentItem();
}

void IstForm::ReNumber()
{
    renumbering_ = true;
    for (int i = 0; i < list_.topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list_.topLevelItem(i);
        // Example: with three rows and the second selected, the column reads "1", "2 #", "3". The
        // rewrite also drops Copy's "C" and any hand-set marker.
        row->setText(ActiveColumn, QString::number(i + 1) + (row->isSelected() ? QStringLiteral(" #") : QString()));
    }
    renumbering_ = false;
}

void IstForm::checkChanged(QTreeWidgetItem *item)
{
    ErrorReport::guarded(u"frm_ist:ListView1_ItemCheck", [this, item] {
        const bool ticked = item->checkState(ActiveColumn) == Qt::Checked;
        if (item->data(ActiveColumn, Qt::UserRole).toBool() == ticked)
            return; // a text changed, not the tick
        renumbering_ = true;
        // setData fires itemChanged again, so it is guarded too.
        item->setData(ActiveColumn, Qt::UserRole, ticked);
        renumbering_ = false;
        // Ticking a row makes it current; clearing a tick does not move the selection.
        if (ticked)
            list_.setCurrentItem(item);
        ReNumber();
    });
}

// --- The actions ---

void IstForm::comeForward()
{
    raise();
    // Keeps the window low enough for the input box that inputBoxPlace puts 2500 twips above it. A
    // top of 1000 twips becomes 3000, so the box sits at 500.
    if (Twips::fromPixelsY(y()) < LowestTopForInput)
        move(x(), Twips::toPixelsY(LowestTopForInput));
}

QPoint IstForm::inputBoxPlace() const
{
    // 500 twips right of the window's left and 2500 twips above its top, converted back to pixels.
    // Example: a window at (2000, 4000) twips puts the box at (2500, 1500).
    return {Twips::toPixelsX(Twips::fromPixelsX(x()) + 500), Twips::toPixelsY(Twips::fromPixelsY(y()) - 2500)};
}

std::optional<QString> IstForm::ask(const QString &title, const QString &prompt, const QString &text)
{
    const std::optional<QString> answer = dialogs_.askText(this, title, prompt, text, inputBoxPlace());
    // The modal box can disturb the order of windows, so the calculator's stacking is restored.
    applyStacking();
    // An answer that is blank after trimming counts as a cancel.
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    // What the file cannot hold is refused here, while the table is unchanged.
    if (const std::optional<QString> why = table_.refusal(*answer)) {
        dialogs_.inform(title_.text(), *why);
        return std::nullopt;
    }
    return answer;
}

void IstForm::addAction()
{
    ErrorReport::guarded(u"frm_ist:istAdd_Click", [this] {
        tool_.play(Sound::Expand);
        comeForward();
        const std::optional<QString> answer = ask(QStringLiteral("VLX Initiation Sequence [Add]"),
                                                  QStringLiteral("eg. var myX=123; function myFx(x){return 2+3x}"),
                                                  QString());
        if (!answer)
            return;
        // Not run until the user ticks it.
        QTreeWidgetItem *row = appendRow(false, *answer);
        list_.scrollToItem(row);
        list_.setCurrentItem(row);
        ReNumber();
    });
}

void IstForm::editAction()
{
    ErrorReport::guarded(u"frm_ist:istEdit_Click", [this] {
        QTreeWidgetItem *row = currentRow();
        if (!row)
            return;
        tool_.play(Sound::Expand);
        comeForward();
        const QString statement = row->text(StatementColumn);
        // The old statement is both the prompt and the starting text. ReNumber below runs even
        // when the edit is cancelled.
        if (const std::optional<QString> answer =
                ask(QStringLiteral("VLX Initiation Sequence [Edit]"), statement, statement))
            row->setText(StatementColumn, *answer);
        ReNumber();
    });
}

void IstForm::copyAction()
{
    ErrorReport::guarded(u"frm_ist:istCopy_Click", [this] {
        QTreeWidgetItem *row = currentRow();
        if (!row)
            return;
        ReNumber();
        // The "C" after the number shows which row was copied, until the next ReNumber removes it.
        row->setText(ActiveColumn, row->text(ActiveColumn) + u'C');
        QGuiApplication::clipboard()->setText(row->text(StatementColumn));
        tool_.play(Sound::Datapasted);
    });
}

void IstForm::deleteAction()
{
    ErrorReport::guarded(u"frm_ist:istDel_Click", [this] {
        if (list_.topLevelItemCount() == 0)
            return;
        if (QTreeWidgetItem *row = currentRow()) {
            const int index = list_.indexOfTopLevelItem(row);
            // takeTopLevelItem hands over ownership of the row, and the unique_ptr deletes it at
            // once.
            std::unique_ptr<QTreeWidgetItem>(list_.takeTopLevelItem(index)).reset();
            const int count = list_.topLevelItemCount();
            // The row that took its place is next in line, marked but not selected.
            list_.clearSelection();
            if (count > 0) {
                // Example: deleting index 4 of 5 rows leaves 4 rows, so min(4, 3) = 3 becomes
                // current. NoUpdate makes it current without selecting it.
                const QModelIndex next = list_.model()->index(std::min(index, count - 1), 0);
                list_.selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
            }
            ReNumber();
            // The new current row is not selected, so ReNumber gave it no marker; this adds one by
            // hand.
            if (QTreeWidgetItem *now = currentRow(); now && count > 0)
                now->setText(ActiveColumn, now->text(ActiveColumn) + QStringLiteral(" #"));
            tool_.play(Sound::Expand);
        }
        list_.setFocus();
    });
}

void IstForm::deleteAllAction()
{
    ErrorReport::guarded(u"frm_ist:istDelAll_Click", [this] {
        if (list_.topLevelItemCount() == 0)
            return;
        lower(); // the question must not be hidden behind the window
        if (dialogs_.question(title_.text(), QStringLiteral("Delete All?")))
            list_.clear();
        applyStacking();
        // Clears a tooltip that may still show a deleted statement.
        list_.setToolTip(QString());
    });
}

void IstForm::swapWith(int offset)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    const int index = list_.indexOfTopLevelItem(row);
    // topLevelItem gives null for an index out of range, so Up on the first row or Down on the
    // last does nothing.
    QTreeWidgetItem *other = list_.topLevelItem(index + offset);
    if (!other)
        return;
    // The tick goes with its statement; the numbers stay where they are.
    renumbering_ = true;
    // The two rows swap their contents rather than their positions. UserRole is swapped together
    // with each tick, so checkChanged later sees nothing to act on.
    const Qt::CheckState check = row->checkState(ActiveColumn);
    const QString statement = row->text(StatementColumn);
    row->setCheckState(ActiveColumn, other->checkState(ActiveColumn));
    row->setData(ActiveColumn, Qt::UserRole, other->checkState(ActiveColumn) == Qt::Checked);
    row->setText(StatementColumn, other->text(StatementColumn));
    other->setCheckState(ActiveColumn, check);
    other->setData(ActiveColumn, Qt::UserRole, check == Qt::Checked);
    other->setText(StatementColumn, statement);
    renumbering_ = false;
    list_.clearSelection();
    // The selection follows the moved statement to its new row.
    list_.setCurrentItem(other);
    list_.scrollToItem(other);
    ReNumber();
    tool_.play(Sound::Expand);
    list_.setToolTip(QString());
}

void IstForm::upAction()
{
    ErrorReport::guarded(u"frm_ist:istUp_Click", [this] { swapWith(-1); });
}

void IstForm::downAction()
{
    ErrorReport::guarded(u"frm_ist:istDown_Click", [this] { swapWith(+1); });
}

void IstForm::quitAction()
{
    ErrorReport::guarded(u"frm_ist:istQuit_Click", [this] {
        tool_.play(Sound::Expand);
        close();
    });
}

void IstForm::closeEvent(QCloseEvent *event)
{
    // Still shown here, so the table is written.
    ist_save();
    QWidget::closeEvent(event);
}

// --- The window on the desktop ---

bool IstForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only pointer moves over the list's viewport are handled. The event is never consumed and
    // still goes on to the base filter.
    if (watched == list_.viewport() && event->type() == QEvent::MouseMove) {
        ErrorReport::guarded(u"frm_ist:ListView1_MouseMove", [this, event] {
            list_.setFocus();
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Hovering a row shows its full statement as the list's tooltip; empty space leaves
            // the last tooltip in place.
            if (const QTreeWidgetItem *row = list_.itemAt(mouse->position().toPoint()))
                list_.setToolTip(row->text(StatementColumn));
        });
    }
    return QWidget::eventFilter(watched, event);
}

void IstForm::windowTick()
{
    ErrorReport::guarded(u"frm_ist:TimerBT_Timer", [this] {
        refreshSettings();
        // frameGeometry includes the frame, so the pointer over the frame counts as over the
        // window and makes it opaque.
        const QRect r = frameGeometry();
        const QPoint p = QCursor::pos();
        // Strictly inside: the pointer on the edge counts as outside.
        const bool over = p.x() > r.left() && p.x() < r.left() + r.width() && p.y() > r.top()
            && p.y() < r.top() + r.height();
        tool_.setAlpha(over ? ToolWindow::OpaqueAlpha : ToolWindow::TranslucentAlpha);
    });
}
