/*
 * Parses the tab-separated text source into rows, checking the field count and the index order
 * line by line. It can also read that source from a UTF-8 file. Every problem throws a
 * TextSourceError that names the file and the line.
 */
#include "common/TextSource.h"

#include <QFile>

QList<TextSourceRow> parseTextSource(const QString &text, const QString &name)
{
    QList<TextSourceRow> rows;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // Accepts CRLF files.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Skipped lines still advance n, so messages give the file's own line number.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        auto fail = [&](const QString &why) {
            throw TextSourceError(QStringLiteral("%1:%2: %3").arg(name).arg(n + 1).arg(why).toStdString());
        };
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3 || fields.size() > 4)
            fail(QStringLiteral("expected I, GB, ENG and TW separated by tabs"));
        bool isNumber = false;
        const int index = fields.at(0).toInt(&isNumber);
        if (!isNumber || index < 1)
            fail(QStringLiteral("the index must be a number from 1"));
        // Indexes must strictly rise: 3 after 3, or 2 after 5, fails.
        if (!rows.isEmpty() && index <= rows.last().index)
            fail(QStringLiteral("index %1 is out of order or repeated").arg(index));
        // With three fields, value(3) gives a null string for TW.
        rows.append({index, fields.at(1), fields.at(2), fields.value(3)});
    }
    return rows;
}

QList<TextSourceRow> readTextSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TextSourceError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    return parseTextSource(QString::fromUtf8(file.readAll()), path);
}
