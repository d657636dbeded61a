#pragma once

#include "history/HistoryRow.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QList>

// The history list: rows newest first, with the selection the user made in the
// list. Positions are counted from 1 (the top row), as the calculator speaks of
// them; the Qt model rows are those positions minus one. Columns: label, content
// and category (the view hides the category).
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { LabelColumn, ContentColumn, CategoryColumn, ColumnCount };

    explicit HistoryModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int count() const { return int(rows_.size()); }
    const HistoryRow &row(int position) const { return rows_.at(position - 1); }
    const QList<HistoryRow> &rows() const { return rows_; }

    // Inserts at position 1.
    void addRow(const HistoryRow &row);
    void addRow(const QString &label, const QString &content, const QString &category)
    {
        addRow(HistoryRow{label, content, category});
    }
    // Appends below the last row (loading the history file).
    void appendRow(const HistoryRow &row);
    void relabel(int position, const QString &label, const QString &category);
    void removeAt(int position);
    void clear();

    // When more than `limit` rows are held, removes rows count … limit, bottom up,
    // so that limit − 1 rows remain.
    void trimTo(int limit);
    // Removes, bottom up, every row of `category`; returns how many went.
    int removeCategory(const QString &category);
    // The same over the selected rows only; without a category every selected row.
    int removeSelected(const QString &category = {});

    // Whether some row (or some selected row) has the category.
    bool hasCategory(const QString &category) const;
    bool hasSelectedCategory(const QString &category) const;

    QItemSelectionModel *selection() { return &selection_; }
    bool isSelected(int position) const;
    void setSelected(int position, bool selected);
    void deselectAll();
    // Selects row 1 and asks the view to show it.
    void selectTopRow();

signals:
    // The view should scroll so that the row at `position` shows.
    void scrollToRequested(int position);

private:
    QList<HistoryRow> rows_;
    QItemSelectionModel selection_;
};
