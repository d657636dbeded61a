/*
 * Exercises the startup table editor window through the component fixture. Each test builds a
 * Table, which points the calculator at a table file in the test's data directory and activates it
 * visibly. It then drives the editor's actions and checks three things: the list rows, the entries
 * the editor holds and the file on disk. Answers for the input boxes and questions are queued on
 * the fixture's dialogs before an action that asks. The titles, prompts, notes and questions
 * recorded there are checked afterwards. In a row's number text, "#" marks the selected row and
 * "#C" the copied one.
 */
#include "ComponentFixture.h"

#include "component/IstForm.h"
#include "core/CalculatorCore.h"
#include "history/SequenceFile.h"
#include "platform/Twips.h"

#include "QtPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

struct Table : Component
{
    // The file need not exist; a missing file opens as an empty table.
    QString path = data.filePath(QStringLiteral("VorlinISTable.db"));
    // The same code page is used to write and to read, so stored() sees what store() wrote.
    CodePage codePage = CodePage::fromEnvironment();

    Table()
    {
        // The path is set before activation, which reads the table and runs its active entries
        // (see ActivationRunsTheTable).
        vlx.setFilePathIST(path);
        activateVisible();
    }
    // Writes the file directly, without the editor; tests call it before the editor opens, so the
    // editor loads these entries.
    void store(const QList<SequenceEntry> &entries) { SequenceFile::write(path, entries, 0, 0, codePage); }
    QList<SequenceEntry> stored() const { return SequenceFile::read(path, codePage).entries; }
    // Gives an empty array when the file cannot be opened.
    QByteArray bytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Opens the editor only the first time; after quitAction the same form is returned, hidden.
    IstForm &editor()
    {
        if (!vlx.frm_ist())
            vlx.OpenIST(false);
        return *vlx.frm_ist();
    }
    QTreeWidget &list() { return editor().ListView1(); }
    // Column 0 holds the row number plus any "#" or "#C" marker.
    QStringList numbers()
    {
        QStringList texts;
        for (int i = 0; i < list().topLevelItemCount(); ++i)
            texts << list().topLevelItem(i)->text(0);
        return texts;
    }
    // Read from the editor's entries, not the file; a ticked entry is prefixed with "+".
    QStringList statements()
    {
        QStringList texts;
        for (const SequenceEntry &entry : editor().entries())
            texts << (entry.active ? QStringLiteral("+") : QString()) + entry.statement;
        return texts;
    }
    void select(int row) { list().setCurrentItem(list().topLevelItem(row)); }
};

// Only the first entry is ticked, so the tests can see whether the tick moves with its statement.
const QList<SequenceEntry> threeEntries{{true, QStringLiteral("1"), QStringLiteral("var a=1")},
                                        {false, QStringLiteral("2"), QStringLiteral("var b=2")},
                                        {false, QStringLiteral("3"), QStringLiteral("var c=3")}};

} // namespace

TEST(StartupTableWindow, AddAsksAndAppendsAnInactiveEntry)
{
    Table t;
    IstForm &editor = t.editor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(t.numbers().isEmpty()) << "a missing file is an empty table";
    // Cancel, only blanks, 195 characters (one over the 194 the note names) and a statement with
    // leading spaces; only the last is added, spaces kept.
    const QList<std::optional<QString>> answers{std::nullopt, QStringLiteral("   "), QString(195, u'x'),
                                                QStringLiteral("  var a=1")};
    t.dialogs->answers = answers;
    for (int i = 0; i < answers.size(); ++i)
        editor.addAction();
    EXPECT_EQ(t.statements(), QStringList({QStringLiteral("  var a=1")})) << "blanks, cancel and too long add nothing";
    EXPECT_EQ(t.numbers(), QStringList({QStringLiteral("1 #")})) << "the new row is selected";
    ASSERT_EQ(t.dialogs->notes.size(), 1);
    EXPECT_TRUE(t.dialogs->notes[0].contains(QStringLiteral("194"))) << "says how long it may be";

    // The last input box shown, which is the Add box.
    const auto &asked = t.dialogs->texts.last();
    EXPECT_EQ(asked.title, QStringLiteral("VLX Initiation Sequence [Add]"));
    EXPECT_EQ(asked.prompt, QStringLiteral("eg. var myX=123; function myFx(x){return 2+3x}"));
    // The editor must sit at least 3000 twips down, less one pixel of rounding, so that the box
    // 2500 twips above it stays on screen.
    EXPECT_GE(Twips::fromPixelsY(editor.y()), 3000 - Twips::perPixelY()) << "moved down for the box";
    // The box is placed 500 twips right of the editor's left edge and 2500 twips above its top,
    // converted through twips as the editor's own position is.
    EXPECT_EQ(asked.at, QPoint(Twips::toPixelsX(Twips::fromPixelsX(editor.x()) + 500),
                               Twips::toPixelsY(Twips::fromPixelsY(editor.y()) - 2500)));

    // Edit shows the selected statement and replaces it with the answer.
    t.dialogs->answers = {QStringLiteral("var a=2")};
    editor.editAction();
    EXPECT_EQ(t.dialogs->texts.last().text, QStringLiteral("  var a=1")) << "the statement to start from";
    EXPECT_EQ(t.statements(), QStringList({QStringLiteral("var a=2")}));
}

// Up on the first row and Down on the last change nothing; a move carries the tick with the
// statement and the selection with the row.
TEST(StartupTableWindow, UpAndDownMoveTheStatementWithItsTick)
{
    Table t;
    t.store(threeEntries);
    IstForm &editor = t.editor();
    t.select(0);
    editor.upAction();
    EXPECT_EQ(t.statements(), QStringList({"+var a=1", "var b=2", "var c=3"})) << "Up on row 1";
    editor.downAction();
    EXPECT_EQ(t.statements(), QStringList({"var b=2", "+var a=1", "var c=3"}));
    EXPECT_EQ(t.numbers(), QStringList({"1", "2 #", "3"})) << "the selection follows";
    editor.downAction();
    editor.downAction();
    EXPECT_EQ(t.statements(), QStringList({"var b=2", "var c=3", "+var a=1"})) << "Down on the last row";
}

// Copy marks its row and puts its statement on the clipboard. Delete All asks first, and only when
// the list is not empty.
TEST(StartupTableWindow, CopyDeleteAndTheirMarkers)
{
    Table t;
    t.store(threeEntries);
    IstForm &editor = t.editor();
    t.select(2);
    editor.copyAction();
    EXPECT_EQ(t.numbers().last(), QStringLiteral("3 #C"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("var c=3"));

    t.select(1);
    editor.deleteAction();
    EXPECT_EQ(t.statements(), QStringList({"+var a=1", "var c=3"}));
    // After row 2 ("var b=2") goes, "var c=3" moves into that place and takes the selection.
    EXPECT_EQ(t.numbers(), QStringList({"1", "2 #"})) << "the next in line is marked";

    t.dialogs->answer = false;
    editor.deleteAllAction();
    EXPECT_EQ(t.dialogs->questions, QStringList({QStringLiteral("Delete All?")}));
    EXPECT_EQ(t.statements().size(), 2) << "No keeps them";
    t.dialogs->answer = true;
    editor.deleteAllAction();
    EXPECT_TRUE(t.statements().isEmpty());
    editor.deleteAllAction();
    EXPECT_EQ(t.dialogs->questions.size(), 2) << "an empty list asks nothing";
}

TEST(StartupTableWindow, TickingARowSelectsIt)
{
    Table t;
    t.store(threeEntries);
    t.editor();
    // Ticking row 3 also selects it; unticking row 1 clears its "+".
    t.list().topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(t.numbers(), QStringList({"1", "2", "3 #"}));
    t.list().topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(t.statements(), QStringList({"var a=1", "var b=2", "+var c=3"}));
}

// quitAction writes the table and hides the editor. Once it is closed, neither SaveIST nor
// DeactivateVLX touches the file, checked byte for byte.
TEST(StartupTableWindow, ExitWritesTheTableAndAClosedEditorWritesNothing)
{
    Table t;
    t.store(threeEntries);
    // list() opens the editor, so this tick is part of what quitAction writes.
    t.list().topLevelItem(1)->setCheckState(0, Qt::Checked);
    t.editor().quitAction();
    EXPECT_FALSE(t.editor().isVisible());
    EXPECT_TRUE(t.stored()[1].active);

    const QByteArray before = t.bytes();
    t.vlx.SaveIST();
    EXPECT_EQ(t.bytes(), before) << "SaveIST with the editor closed";
    t.vlx.DeactivateVLX();
    EXPECT_EQ(t.bytes(), before) << "closing the calculator with the editor closed";
}

// A history entry sent to the open table is appended ticked after the unsaved "var d=4". The whole
// table, all five entries, is then written.
TEST(StartupTableWindow, AHistoryRowJoinsTheOpenTableWithItsChanges)
{
    Table t;
    t.store(threeEntries);
    t.dialogs->answers = {QStringLiteral("var d=4")};
    t.editor().addAction(); // not saved yet
    t.vlx.core().setInput(QStringLiteral("function f(x){return 2x}"));
    t.vlx.core().enter(Qt::ControlModifier);
    t.vlx.core().runMenuCommand(Commands::Id::AddToStartupTable, 1);
    EXPECT_EQ(t.statements(), QStringList({"+var a=1", "var b=2", "var c=3", "var d=4", "+function f(x){return 2x}"}));
    EXPECT_EQ(t.numbers().last(), QStringLiteral("5 #")) << "the new entry is selected";
    EXPECT_EQ(t.stored().size(), 5);
}

// Reactivating runs the ticked entries. Each leaves a system row and defines its names: g*2 with
// g=9.81 gives 19.62.
TEST(StartupTableWindow, ActivationRunsTheTable)
{
    Table t;
    t.store({{true, QStringLiteral("1"), QStringLiteral("var g=9.81")}});
    t.vlx.DeactivateVLX();
    t.activateVisible();
    const HistoryRow top = t.vlx.core().history().row(1);
    EXPECT_EQ(top.category, QStringLiteral("system"));
    EXPECT_TRUE(top.content.endsWith(QStringLiteral("var g=9.81"))) << top.content.toStdString();
    t.vlx.core().setInput(QStringLiteral("g*2"));
    t.vlx.core().enter();
    EXPECT_EQ(t.vlx.core().inputText(), QStringLiteral("19.62"));
}

// The editor is fully opaque (255/255) only while the pointer is over it, otherwise 200/255. The
// opacity is updated on windowTick.
TEST(StartupTableWindow, OpaqueOnlyUnderThePointer)
{
    Table t;
    IstForm &editor = t.editor();
    QCursor::setPos(editor.screen(), editor.geometry().center());
    editor.windowTick();
    EXPECT_EQ(qRound(editor.windowOpacity() * 255), 255);
    // Five pixels up and left of the top-left corner lies outside the window.
    QCursor::setPos(editor.screen(), editor.geometry().topLeft() - QPoint(5, 5));
    editor.windowTick();
    EXPECT_EQ(qRound(editor.windowOpacity() * 255), 200);
}

TEST(StartupTableWindow, DraggedByItsTitleAndBackgroundOnlyAndColouredAsTheCalculator)
{
    Table t;
    IstForm &editor = t.editor();
    editor.move(100, 100);
    QWidget &title = *editor.findChild<QLabel *>(QStringLiteral("Label1"));
    const QPoint at(5, 5);
    const auto send = [](QWidget &widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                         Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, widget.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    // The title label and the form's own background both move the editor by the mouse offset, here
    // 30 by 20 pixels.
    for (QWidget *handle : {&title, static_cast<QWidget *>(&editor)}) {
        const QPoint start = editor.pos();
        send(*handle, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(*handle, QEvent::MouseMove, at + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(editor.pos(), start + QPoint(30, 20)) << handle->objectName().toStdString();
        send(*handle, QEvent::MouseButtonRelease, at + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    }
    const QPoint start = editor.pos();
    // A drag started in the list's viewport must not move the window.
    QWidget &list = *editor.ListView1().viewport();
    send(list, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(list, QEvent::MouseMove, at + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    send(list, QEvent::MouseButtonRelease, at + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(editor.pos(), start) << "the list is not a handle";

    // 0x0000ff read as 0xBBGGRR is red 255, green 0, blue 0. The palette follows on the next
    // windowTick.
    t.vlx.setBackColor(float(0x0000ff)); // stored as 0xBBGGRR
    editor.windowTick();
    EXPECT_EQ(editor.palette().color(QPalette::Window), QColor(255, 0, 0));
}
