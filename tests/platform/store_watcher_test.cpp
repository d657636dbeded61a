// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Registry.h"
#include "platform/StoreWatcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct OwnConfigHome
{
    QTemporaryDir home;
    QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    OwnConfigHome() { qputenv("XDG_CONFIG_HOME", home.path().toUtf8()); }
    ~OwnConfigHome() { qputenv("XDG_CONFIG_HOME", previous); }
};

} // namespace

// The reader is told of every way the store changes: a save (written aside and
// renamed over the file, also the first one, which makes the file), another
// program's edit in place, and the file's removal; and of nothing else.
TEST(StoreWatcher, ToldOfSavesEditsInPlaceAndRemoval)
{
    OwnConfigHome config;
    StoreWatcher watcher;
    ASSERT_TRUE(watcher.watching());
    QSignalSpy told(&watcher, &StoreWatcher::changed);
    EXPECT_FALSE(told.wait(200)) << "quiet while nothing changes";

    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_shutdown"), 0);
    EXPECT_TRUE(told.wait(2000)) << "the first save";
    told.clear();
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_minimized"), 1);
    EXPECT_TRUE(told.wait(2000)) << "a save renamed over the file";
    while (told.wait(200)) {
    }
    told.clear();

    QFile file(config.home.path() + QStringLiteral("/brindlework/registry.conf"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("VLXi_shutdown=1\n");
    file.close();
    EXPECT_TRUE(told.wait(2000)) << "an edit in place";
    EXPECT_TRUE(basRegistry::equalsNumber(basRegistry::ReadValue(QStringLiteral("brindlework"),
                                                                 QStringLiteral("VLXi_shutdown")),
                                          1));
    while (told.wait(200)) {
    }
    told.clear();

    ASSERT_TRUE(QFile::remove(file.fileName()));
    EXPECT_TRUE(told.wait(2000)) << "the file removed";
}
