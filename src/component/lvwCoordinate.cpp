/*
 * Converts a point given in twips into pixels and asks the list view which cell lies under it. The
 * row is reported 1-based and the column 0-based, and both give 0 where no cell is hit.
 */
#include "component/lvwCoordinate.h"

#include "platform/Twips.h"

#include <QAbstractItemView>

namespace lvwCoordinate {

namespace {
QModelIndex hit(const QAbstractItemView &list, double x, double y)
{
    // Each coordinate is rounded before it is divided by the rounded twips-per-pixel, in
    // whole-number division.
    const QPoint pixels(int(std::lround(x)) / int(std::lround(Twips::perPixelX())),
                        int(std::lround(y)) / int(std::lround(Twips::perPixelY())));
    return list.indexAt(pixels);
}
} // namespace

int lvw_row(const QAbstractItemView &list, double x, double y)
{
    const QModelIndex index = hit(list, x, y);
    return index.isValid() ? index.row() + 1 : 0;
}

int lvw_column(const QAbstractItemView &list, double x, double y)
{
    const QModelIndex index = hit(list, x, y);
    return index.isValid() ? index.column() : 0;
}

} // namespace lvwCoordinate
