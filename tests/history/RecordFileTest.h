#pragma once

#include "common/CodePage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A record file of the given name in a folder of its own, written and read
// back as bytes.
class RecordFileTest : public ::testing::Test
{
protected:
    explicit RecordFileTest(const char *name)
        : name_(QString::fromLatin1(name))
    {
    }

    QString path() const { return folder.filePath(name_); }

    void store(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray stored() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const QTemporaryDir folder;
    const CodePage utf8{"UTF-8"};

private:
    const QString name_;
};
