#pragma once

#include <QLocale>
#include <QString>

namespace TimeFormat {

// The locale's long time format as Qt can write it, without the time zone:
// CLDR's day period "B" (the Chinese locales' 上午/下午) becomes Qt's "AP",
// and a bracketed zone ("[zzzz]") and "t" go.
QString longTime(const QLocale &locale);

} // namespace TimeFormat
