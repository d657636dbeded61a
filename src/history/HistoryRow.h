#pragma once

#include "engine/CommandTable.h"

#include <QString>

#include <array>

// One row of the history list. `category` is one of the seven keys below; every
// filter, loader, menu and the history file go by it alone, never by the label.
struct HistoryRow
{
    QString label;
    QString content;
    QString category;

    friend bool operator==(const HistoryRow &, const HistoryRow &) = default;
};

namespace HistoryCategory {
inline const QString Expression = QStringLiteral("expression");
inline const QString Define = QStringLiteral("define");
inline const QString Program = QStringLiteral("program");
inline const QString Note = QStringLiteral("note");
inline const QString Warning = QStringLiteral("warning");
inline const QString Error = QStringLiteral("error");
inline const QString System = QStringLiteral("system");

// Category names and the bits the command table uses for them.
inline constexpr std::array<Commands::Category, 7> categoryBits()
{
    return {Commands::Warning, Commands::Error,  Commands::System, Commands::Expression,
            Commands::Note,    Commands::Define, Commands::Program};
}
const QString &categoryName(Commands::Category bit);
// 0 for a name that is none of the seven.
Commands::Categories categoryBit(const QString &name);
} // namespace HistoryCategory
