#pragma once

class QAbstractItemView;

// Hit tests on a list view with points in twips in the view's coordinates.
namespace lvwCoordinate {

// The 1-based row under the point, or 0 when there is none.
int lvw_row(const QAbstractItemView &list, double x, double y);
// The 0-based column under the point, or 0 when no row is under it.
int lvw_column(const QAbstractItemView &list, double x, double y);

} // namespace lvwCoordinate
