#pragma once

#include "common/CodePage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Record bytes put together field by field from the file format, independently of
// the code under test. Counts, tags and flags are 16-bit little-endian.
template<qsizetype RecordSize>
class RecordBuilderOf
{
public:
    RecordBuilderOf &number(quint16 value)
    {
        bytes_.append(char(value & 0xff)).append(char(value >> 8));
        return *this;
    }
    RecordBuilderOf &raw(QByteArrayView bytes)
    {
        bytes_.append(bytes);
        return *this;
    }
    RecordBuilderOf &hex(const char *bytes) { return raw(QByteArray::fromHex(bytes)); }
    RecordBuilderOf &text(QByteArrayView bytes) { return number(quint16(bytes.size())).raw(bytes); }
    RecordBuilderOf &emptyCell() { return number(0); }
    RecordBuilderOf &textCell(QByteArrayView bytes) { return number(8).text(bytes); }
    RecordBuilderOf &emptyCells(int count)
    {
        for (int i = 0; i < count; ++i)
            emptyCell();
        return *this;
    }

    // The fields without padding.
    const QByteArray &fields() const { return bytes_; }

    // A whole record, padded with `fill`.
    QByteArray record(char fill = '\0') const
    {
        QByteArray whole = bytes_;
        whole.resize(RecordSize, fill);
        return whole;
    }

private:
    QByteArray bytes_;
};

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
