#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

class TextSourceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The reviewable source of a text table: UTF-8 lines "I<TAB>GB<TAB>ENG<TAB>TW",
// where TW is the built-in Traditional Chinese text the index stands for (kept
// for review and checks; it is not written to the table). An empty field is
// null. Blank lines and lines starting with "#" are comments.
struct TextSourceRow
{
    int index = 0;
    QString gb;
    QString eng;
    QString traditional;
};

// Rows in ascending index order; throws TextSourceError naming the line at fault.
QList<TextSourceRow> readTextSource(const QString &path);
QList<TextSourceRow> parseTextSource(const QString &text, const QString &name);
