/*
 * Builds a window's interface texts from its text table. A table that cannot be read becomes an
 * error report and an empty result instead of an exception.
 */
#include "common/InterfaceTexts.h"

#include "common/ErrorReport.h"

std::optional<InterfaceTexts> InterfaceTexts::loadForWindow(int language, const QString &tablePath,
                                                            QStringView where)
{
    try {
        return InterfaceTexts(language, TextTable::read(tablePath));
    } catch (const TextTableError &failure) {
        ErrorReport::report(where, QString::fromUtf8(failure.what()));
    }
    return std::nullopt;
}
