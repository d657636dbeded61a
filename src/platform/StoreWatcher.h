// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QObject>

// Tells when the settings store file may have changed, through inotify: every
// save of the store writes a new file and renames it over the old one, which
// the folder's watch sees; an edit in place (another program appending a
// value) is seen by the file's own watch. Nothing is read here: a reader of
// the store reads again when told, and sleeps otherwise.
class StoreWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit StoreWatcher(QObject *parent = nullptr);

    // Whether the system gave the watches; without them nothing is ever told.
    bool watching() const { return !watcher_.directories().isEmpty(); }

signals:
    void changed();

private:
    void folderChanged();
    void watchFile();

    QString folder_;
    QString file_;
    QFileSystemWatcher watcher_;
};
