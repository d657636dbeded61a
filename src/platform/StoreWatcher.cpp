// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreWatcher.h"

#include "platform/XdgPaths.h"

#include <QDir>
#include <QFileInfo>

StoreWatcher::StoreWatcher(QObject *parent)
    : QObject(parent)
    , folder_(XdgPaths::configFolder())
    , file_(folder_ + QStringLiteral("/registry.conf"))
{
    // The store makes its folder at its first write; the watch needs it now.
    QDir().mkpath(folder_);
    watcher_.addPath(folder_);
    watchFile();
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &StoreWatcher::folderChanged);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        watchFile(); // a rename over the file ends its watch
        emit changed();
    });
}

void StoreWatcher::folderChanged()
{
    watchFile();
    emit changed();
}

void StoreWatcher::watchFile()
{
    if (QFileInfo::exists(file_) && !watcher_.files().contains(file_))
        watcher_.addPath(file_);
}
