#include "host/HostSetup.h"

#include "platform/Registry.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSaveFile>
#include <QVariant>

namespace {

const QString Key = QStringLiteral("brindlework");

bool missing(const QString &name)
{
    const QVariant value = basRegistry::ReadValue(Key, name);
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

} // namespace

namespace HostSetup {

QString standaloneAccess()
{
    const QVariant stored = basRegistry::ReadValue(QStringLiteral("brindlework\\component"),
                                                   QStringLiteral("StandaloneAccess"));
    return stored.typeId() == QMetaType::QString && !stored.toString().isEmpty() ? stored.toString()
                                                                                  : QStringLiteral("BW-VLX-HOST-0001");
}

void writeMissingDefaults(double screenWidth, double screenHeight)
{
    const struct
    {
        const char *name;
        QVariant value;
    } defaults[] = {
        {"VLXi_minimized", 0},
        {"VLXi_left", int(screenWidth)},
        {"VLXi_top", int(screenHeight)},
        {"VLXi_color", 65535},
        {"VLXi_zorder", -1},
        {"VLXi_expandaserror", 0},
        {"VLXi_alarm", 0},
        {"VLXi_clock", 1},
        {"VLXi_set_time", 0},
    };
    for (const auto &entry : defaults) {
        if (missing(QLatin1String(entry.name)))
            basRegistry::WriteValue(Key, QLatin1String(entry.name), entry.value);
    }
    if (basRegistry::equalsNumber(basRegistry::ReadValue(Key, QStringLiteral("VLXi_left")), 0))
        basRegistry::WriteValue(Key, QStringLiteral("VLXi_left"), int(screenWidth));
    if (basRegistry::equalsNumber(basRegistry::ReadValue(Key, QStringLiteral("VLXi_top")), 0))
        basRegistry::WriteValue(Key, QStringLiteral("VLXi_top"), int(screenHeight));
}

QString dataFolder()
{
    return XdgPaths::dataFolder();
}

void handOver(QObject &component, QObject *settingsWindow, const QString &folder)
{
    QDir().mkpath(folder);
    component.setProperty("LinkAccess", standaloneAccess());
    component.setProperty("CountMaxHistory", 1000);
    component.setProperty("FilePathHistory", folder + QStringLiteral("/VorlinHistory.db"));
    component.setProperty("FilePathIST", folder + QStringLiteral("/VorlinISTable.db"));
    component.setProperty("VLXupdateURL", QStringLiteral("https://www.brindlework.example/VLX-update.htm"));
    component.setProperty("MainControlForm", QVariant::fromValue(settingsWindow));
}

QString autostartPath()
{
    return XdgPaths::configHome() + QStringLiteral("/autostart/VLX.desktop");
}

bool startsWithDesktop()
{
    QFile file(autostartPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    return !text.contains("\nHidden=true") && text.contains("\nExec=");
}

void setStartsWithDesktop(bool on, const QString &program)
{
    QDir().mkpath(XdgPaths::configHome() + QStringLiteral("/autostart"));
    QSaveFile file(autostartPath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=VLX\n";
    entry += "Exec=\"" + program.toUtf8() + "\"\n";
    // Switched off, the entry stays and is hidden, so that the desktop keeps it.
    entry += on ? "Hidden=false\n" : "Hidden=true\n";
    file.write(entry);
    file.commit();
}

} // namespace HostSetup
