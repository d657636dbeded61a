#pragma once

#include <QString>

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
} // namespace HistoryCategory
