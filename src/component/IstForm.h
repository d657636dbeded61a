#pragma once

#include "component/LabelButton.h"
#include "component/ToolWindow.h"
#include "core/CalculatorSettings.h"
#include "core/CalculatorWindow.h"
#include "history/SequenceFile.h"

#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

class Dialogs;
class StartupTable;

// frm_ist: the start-up table's editor, a small frameless tool window with the
// table as a checked list (Active, Sequence). The stored file is the truth:
// the editor loads it when opened and writes it back when it closes.
class IstForm final : public QWidget
{
    Q_OBJECT

public:
    IstForm(StartupTable &table, const CalculatorSettings &settings, CalculatorWindow &calculator, Dialogs &dialogs);
    ~IstForm() override;

    // Fills the list from the file and places the window (centred where the
    // file knows no place).
    void ist_load();
    // Writes the list to the file, only while the window is shown.
    void ist_save();
    // Selects the last entry and shows it, the list taking the focus.
    void ist_lastone_ensuredvisible();
    // The calculator's background colour, taken over now (also every tick).
    void refreshSettings();
    // Above other windows, at the top or at the bottom, as the calculator is set.
    void applyStacking();

    // The actions of the label buttons.
    void addAction();
    void editAction();
    void copyAction();
    void deleteAction();
    void deleteAllAction();
    void upAction();
    void downAction();
    void quitAction();

    // TimerBT: the calculator's colour, opacity by the pointer.
    void windowTick();

    QTreeWidget &ListView1() { return list_; }
    // The table as the list holds it now.
    QList<SequenceEntry> entries() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Row i shows i, and the selected row "i #"; markers of Copy and Delete # go.
    void ReNumber();
    QTreeWidgetItem *currentRow() const;
    QTreeWidgetItem *appendRow(bool active, const QString &statement);
    // For the input boxes: in front, and at least 3000 twips from the top.
    void comeForward();
    QPoint inputBoxPlace() const;
    // The answer of an input box, or nothing when it is blank, cancelled or
    // too long for the table (which says so).
    std::optional<QString> ask(const QString &title, const QString &prompt, const QString &text);
    void swapWith(int offset);
    void checkChanged(QTreeWidgetItem *item);

    StartupTable &table_;
    Dialogs &dialogs_;

    QLabel title_;
    LabelButton add_;
    LabelButton edit_;
    LabelButton copy_;
    QTreeWidget list_;
    LabelButton delete_;
    LabelButton deleteAll_;
    LabelButton up_;
    LabelButton down_;
    LabelButton quit_;
    bool renumbering_ = false;
    ToolWindow tool_;
};
