#pragma once

#include "engine/CommandTable.h"
#include "history/HistoryModel.h"

#include <QChar>
#include <QString>

#include <array>

class InterfaceTexts;

// The popup menu of the history list, without widgets: one menu whose entries
// 0 to 18 are reused by four sets. Entry 0 is always hidden; its caption names the
// set now built. Each entry that is a command carries its command's id.
//   A  right-click on the list where there is no row
//   B  right-click on a selected row
//   C  right-click on a row that is not selected
//   F  the calculator's main menu

struct CategoryPresence
{
    bool present = false;  // some row has the category
    bool selected = false; // some selected row has it

    friend bool operator==(const CategoryPresence &, const CategoryPresence &) = default;
};

struct PresenceFlags
{
    CategoryPresence warning;
    CategoryPresence error;
    CategoryPresence system;
    CategoryPresence expression;
    CategoryPresence note;
    CategoryPresence define;
    CategoryPresence program;

    bool anyPresent() const;
    bool anySelected() const;

    friend bool operator==(const PresenceFlags &, const PresenceFlags &) = default;
};

// Scans the list once per category, top row first: the first row of the category
// sets `present`. Without `checkSelected` that scan ends there and `selected` stays
// false; with it the scan goes on to the first selected row of the category.
PresenceFlags pop_Prepare(const HistoryModel &list, bool checkSelected);

struct MenuEntry
{
    QString caption; // "-" for a separator
    bool visible = false;
    bool enabled = true;
    bool separator = false;
    bool checked = false;
    Commands::Id command = Commands::Id::None;
};

struct PopupMenuSet
{
    static constexpr int entryCount = 19;

    QChar marker; // 'A', 'B', 'C' or 'F': entry 0's caption
    std::array<MenuEntry, entryCount> entries;
};

PopupMenuSet buildSetA(const HistoryModel &list, const InterfaceTexts &texts);
PopupMenuSet buildSetC(const HistoryModel &list, const InterfaceTexts &texts);
// `menuRow` is the position of the selected row that was right-clicked; entry 1
// shows that row as a checked, disabled title.
PopupMenuSet buildSetB(const HistoryModel &list, const InterfaceTexts &texts, int menuRow);

struct MainSetInfo
{
    QString softwareTitle;
    QString revision;
    bool hostHasSettingsWindow = false; // the host's entries show only then
};

PopupMenuSet buildSetF(const InterfaceTexts &texts, const MainSetInfo &info);

// The command of entry `index`; None for titles, separators, unused entries and
// indices outside the menu.
Commands::Id commandOf(const PopupMenuSet &set, int index);
