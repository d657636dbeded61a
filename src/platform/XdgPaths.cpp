#include "platform/XdgPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Qt takes a relative variable as it stands; the rules say to ignore it.
QString absoluteOr(QStandardPaths::StandardLocation location, const QString &fallbackUnderHome)
{
    const QString folder = QStandardPaths::writableLocation(location);
    return QDir::isAbsolutePath(folder) ? folder : QDir::homePath() + fallbackUnderHome;
}

const QString Ours = QStringLiteral("/brindlework");

} // namespace

namespace XdgPaths {

QString configHome()
{
    return absoluteOr(QStandardPaths::GenericConfigLocation, QStringLiteral("/.config"));
}

QString dataHome()
{
    return absoluteOr(QStandardPaths::GenericDataLocation, QStringLiteral("/.local/share"));
}

QString configFolder()
{
    return configHome() + Ours;
}

QString dataFolder()
{
    return dataHome() + Ours;
}

} // namespace XdgPaths
