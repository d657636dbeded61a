/*
 * Connects the settings store to the component. It reads the stored values and writes defaults for
 * missing ones, hands the component its folder, paths and settings as properties, and reads or
 * writes the XDG autostart entry.
 */
#include "host/HostSetup.h"

#include "host/HostStore.h"
#include "platform/Registry.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSaveFile>
#include <QVariant>

namespace HostSetup {

QString standaloneAccess()
{
    const SettingRow<QString> &row = SettingRows::standalone_access;
    // The access string lives under the component's key, not the program's, and falls back to the
    // row's default.
    return basRegistry::textOr(SettingsKeys::Component.toString(), row.store.valueName(), row.defaultValue());
}

void writeMissingDefaults(double screenWidth, double screenHeight)
{
    using HostStore::Default;
    for (const HostStore::Value &value : HostStore::All) {
        if (value.missing == Default::None)
            continue;
        const QVariant stored = HostStore::read(value);
        const bool onScreen = value.missing == Default::ScreenWidth || value.missing == Default::ScreenHeight;
        // An empty text counts as missing for every value. A stored 0 counts as missing only for
        // the two values whose default is the screen's width or height.
        const bool missing = (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
            || (onScreen && basRegistry::equalsNumber(stored, 0));
        if (!missing)
            continue;
        switch (value.missing) {
        // The twip sizes are truncated to int.
        case Default::ScreenWidth: HostStore::write(value, int(screenWidth)); break;
        case Default::ScreenHeight: HostStore::write(value, int(screenHeight)); break;
        default: HostStore::write(value, value.number); break;
        }
    }
}

QString dataFolder()
{
    return XdgPaths::dataFolder();
}

void handOver(QObject &component, QObject *settingsWindow, const QString &folder)
{
    // The folder is created first so that the history and table files at the paths handed below
    // can be made.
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
    // Both keys are matched only after a newline. This holds for the entry setStartsWithDesktop
    // writes, whose first line is the group header.
    return !text.contains("\nHidden=true") && text.contains("\nExec=");
}

void setStartsWithDesktop(bool on, const QString &program)
{
    QDir().mkpath(XdgPaths::configHome() + QStringLiteral("/autostart"));
    // QSaveFile writes to a temporary file and replaces the entry only at commit(). When the file
    // cannot be opened, nothing changes and no error is reported.
    QSaveFile file(autostartPath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=VLX\n";
    // The program path is quoted so that spaces in it survive.
    entry += "Exec=\"" + program.toUtf8() + "\"\n";
    // Switched off, the entry stays and is hidden, so that the desktop keeps it.
    entry += on ? "Hidden=false\n" : "Hidden=true\n";
    file.write(entry);
    file.commit();
}

} // namespace HostSetup
