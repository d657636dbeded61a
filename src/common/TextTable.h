#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// A text table could not be read; what() says which file and why.
class TextTableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The Simplified Chinese and English interface texts of one program, read from
// its text table file: an SQLite database with the table CODE (I, GB, ENG).
class TextTable
{
public:
    TextTable() = default;

    // Reads every record from index 1 to the record count. A missing or
    // unreadable file, or an index in that range without a record, throws.
    static TextTable read(const QString &path);

    int recordCount() const { return int(gb_.size()) - 1; }

    // Text i, or the empty text where the table leaves it null or has no record.
    QString gbText(int index) const { return at(gb_, index); }
    QString engText(int index) const { return at(eng_, index); }

private:
    static QString at(const QList<QString> &texts, int index)
    {
        return index > 0 && index < texts.size() ? texts.at(index) : QString();
    }

    QList<QString> gb_{QString()}; // index 0 unused
    QList<QString> eng_{QString()};
};
