/*
 * Adapts a locale's long time format to what Qt can write, stripping the zone parts and mapping
 * the day period.
 */
#include "common/TimeFormat.h"

#include <QRegularExpression>

namespace TimeFormat {

QString longTime(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression bracketed(QStringLiteral(R"(\[[^\]]*\])"));
    format.remove(bracketed);
    format.remove(u't');
    format.replace(u'B', QStringLiteral("AP"));
    return format.simplified();
}

} // namespace TimeFormat
