#pragma once

#include <QString>

class QObject;

// The settings the VLX program keeps in the store and hands to the calculator.
namespace HostSetup {

// The access string the VLX program hands to the component.
QString standaloneAccess();

// Writes every missing setting's default; a saved left or top of 0 counts as
// missing. Screen sizes in twips.
void writeMissingDefaults(double screenWidth, double screenHeight);

// Hands the program's settings to a freshly created component, in this order:
// LinkAccess, CountMaxHistory, FilePathHistory, FilePathIST, VLXupdateURL,
// MainControlForm.
void handOver(QObject &component, QObject *settingsWindow, const QString &dataFolder);

// The per-user folder for the history and start-up table files.
QString dataFolder();

// The XDG autostart entry that starts VLX with the desktop session.
QString autostartPath();
bool startsWithDesktop();
void setStartsWithDesktop(bool on, const QString &program);

} // namespace HostSetup
