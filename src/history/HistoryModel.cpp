/*
 * A three-column table model (label, content, category) over a list of HistoryRow, plus helpers
 * that map category names to command bits. Public positions are 1-based; addRow prepends, so
 * position 1 is the newest row, while appendRow adds at the end. Each change is wrapped in the
 * matching begin/end calls or a dataChanged signal, so attached views stay in step. A selection
 * model owned by the model records which rows are selected.
 */
#include "history/HistoryModel.h"

const QString &HistoryCategory::categoryName(Commands::Category bit)
{
    // It is static so that a reference can be returned for an unknown bit.
    static const QString none;
    switch (bit) {
    case Commands::Warning: return Warning;
    case Commands::Error: return Error;
    case Commands::System: return System;
    case Commands::Expression: return Expression;
    case Commands::Note: return Note;
    case Commands::Define: return Define;
    case Commands::Program: return Program;
    default: return none;
    }
}

Commands::Categories HistoryCategory::categoryBit(const QString &name)
{
    for (const Commands::Category bit : categoryBits()) {
        if (categoryName(bit) == name)
            return bit;
    }
    // An unknown name yields 0, an empty set of categories.
    return 0;
}

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractTableModel(parent)
    , selection_(this)
{
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: no index has child rows.
    return parent.isValid() ? 0 : count();
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    // Only the display and edit roles carry data; any other role or a row past the end gives an
    // empty QVariant.
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const HistoryRow &row = rows_.at(index.row());
    switch (index.column()) {
    case LabelColumn:
        return row.label;
    case ContentColumn:
        return row.content;
    case CategoryColumn:
        return row.category;
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const names[] = {"label", "content", "category"};
    // A section outside the three columns gives an empty QVariant.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

void HistoryModel::addRow(const HistoryRow &row)
{
    beginInsertRows({}, 0, 0);
    rows_.prepend(row);
    endInsertRows();
}

void HistoryModel::appendRow(const HistoryRow &row)
{
    beginInsertRows({}, count(), count());
    rows_.append(row);
    endInsertRows();
}

void HistoryModel::relabel(int position, const QString &label, const QString &category)
{
    // Position 1 maps to rows_[0].
    HistoryRow &row = rows_[position - 1];
    row.label = label;
    row.category = category;
    // One signal covers every column of the row, from label to category.
    emit dataChanged(index(position - 1, LabelColumn), index(position - 1, CategoryColumn));
}

void HistoryModel::removeAt(int position)
{
    beginRemoveRows({}, position - 1, position - 1);
    rows_.removeAt(position - 1);
    endRemoveRows();
}

void HistoryModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void HistoryModel::trimTo(int limit)
{
    // Nothing changes while the list is within the limit.
    if (count() <= limit)
        return;
    const int first = std::max(limit, 1);
    beginRemoveRows({}, first - 1, count() - 1);
    rows_.remove(first - 1, count() - first + 1);
    endRemoveRows();
}

int HistoryModel::removeCategory(const QString &category)
{
    int removed = 0;
    // Counting down means a removal never shifts a position that is still to be checked.
    for (int position = count(); position >= 1; --position) {
        if (row(position).category == category) {
            removeAt(position);
            ++removed;
        }
    }
    return removed;
}

int HistoryModel::removeSelected(const QString &category)
{
    int removed = 0;
    for (int position = count(); position >= 1; --position) {
        // An empty category matches any selected row.
        if (isSelected(position) && (category.isEmpty() || row(position).category == category)) {
            removeAt(position);
            ++removed;
        }
    }
    return removed;
}

bool HistoryModel::hasCategory(const QString &category) const
{
    return std::any_of(rows_.cbegin(), rows_.cend(), [&](const HistoryRow &row) { return row.category == category; });
}

bool HistoryModel::hasSelectedCategory(const QString &category) const
{
    for (int position = 1; position <= count(); ++position) {
        // Scans from position 1 and stops at the first selected row of the category.
        if (row(position).category == category && isSelected(position))
            return true;
    }
    return false;
}

bool HistoryModel::isSelected(int position) const
{
    // Converts the 1-based position to the model's 0-based row.
    return selection_.isRowSelected(position - 1, {});
}

void HistoryModel::setSelected(int position, bool selected)
{
    // The Rows flag extends the selection from column 0 to the whole row.
    selection_.select(index(position - 1, 0), (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                                  | QItemSelectionModel::Rows);
}

void HistoryModel::deselectAll()
{
    selection_.clearSelection();
}

void HistoryModel::selectTopRow()
{
    if (count() == 0)
        return;
    selection_.select(index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without changing the selection just made.
    selection_.setCurrentIndex(index(0, 0), QItemSelectionModel::NoUpdate);
    // The request carries the 1-based position, so 1 is the top row.
    emit scrollToRequested(1);
}
