// Checks over the text table sources and the code that looks texts up: every
// index in use has its Simplified Chinese and English text, and each index
// stands for one built-in Traditional Chinese text only.
#include "engine/BuiltinLibrary.h"
#include "engine/CommandTable.h"
#include "common/TextSource.h"
#include "common/TextTable.h"

#include "QtPrinting.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Builds the path of a source table under the directory compiled in as VLX_SOURCE_DIR; whether the
// file exists is not checked here.
QString sourceFile(const char *name)
{
    return QStringLiteral(VLX_SOURCE_DIR "/resources/text/") + QLatin1String(name);
}

// Indexes a source's rows by number; MalformedSourcesNameTheLine shows that a repeated index is
// already refused while reading.
QHash<int, TextSourceRow> rowsByIndex(const char *name)
{
    QHash<int, TextSourceRow> rows;
    for (const TextSourceRow &row : readTextSource(sourceFile(name)))
        rows.insert(row.index, row);
    return rows;
}

// One lookup found in the sources: the file it sits in, the index passed, and the literal passed
// beside it.
struct Use
{
    QString file;
    int index;
    QString traditional;
};

// Every `localized(N, u"...")` in the program's sources.
QList<Use> usesInSources()
{
    // Only calls whose second argument is a single u"..." literal without quotes inside are
    // matched; capture 1 is the index and capture 2 the literal.
    static const QRegularExpression call(QStringLiteral(R"re(localized\(\s*(\d+)\s*,\s*u"([^"]*)"\s*\))re"));
    QList<Use> uses;
    QDirIterator files(QStringLiteral(VLX_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened is skipped rather than failing the test.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Files are read as UTF-8 so that their literals compare equal to the table texts.
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : call.globalMatch(text))
            uses.append({file.fileName(), match.captured(1).toInt(), match.captured(2)});
    }
    return uses;
}

} // namespace

TEST(TextSources, EveryListedTextHasBothLanguages)
{
    for (const char *name : {"VorlinResource.tsv", "VorlinMainResource.tsv"}) {
        for (const TextSourceRow &row : readTextSource(sourceFile(name))) {
            EXPECT_FALSE(row.traditional.isEmpty()) << name << " " << row.index << ": what it stands for";
            EXPECT_FALSE(row.gb.isEmpty()) << name << " " << row.index;
            EXPECT_FALSE(row.eng.isEmpty()) << name << " " << row.index;
        }
    }
}

TEST(TextSources, AccessKeysAndMessageMarksSurviveTranslation)
{
    for (const char *name : {"VorlinResource.tsv", "VorlinMainResource.tsv"}) {
        for (const TextSourceRow &row : readTextSource(sourceFile(name))) {
            // An ampersand in the Traditional text must appear exactly once in each translation,
            // and a row without one must have none in its translations either.
            const bool hasKey = row.traditional.contains(u'&');
            EXPECT_EQ(row.gb.count(u'&'), hasKey ? 1 : 0) << name << " " << row.index;
            EXPECT_EQ(row.eng.count(u'&'), hasKey ? 1 : 0) << name << " " << row.index;
            // A leading or trailing # must sit at the same ends in each translation as in the
            // Traditional text.
            for (const QString &text : {row.gb, row.eng}) {
                EXPECT_EQ(text.startsWith(u'#'), row.traditional.startsWith(u'#')) << name << " " << row.index;
                EXPECT_EQ(text.endsWith(u'#'), row.traditional.endsWith(u'#')) << name << " " << row.index;
            }
        }
    }
}

TEST(TextSources, CodeLooksUpOnlyIndicesThatStandForItsText)
{
    // The VLX program (src/host) has its own table; everything else uses the component's.
    const QHash<int, TextSourceRow> component = rowsByIndex("VorlinResource.tsv");
    const QHash<int, TextSourceRow> program = rowsByIndex("VorlinMainResource.tsv");
    const QList<Use> uses = usesInSources();
    // With no uses the loop below would check nothing and pass, for example when the pattern or
    // the source path stops matching.
    ASSERT_FALSE(uses.isEmpty());
    for (const Use &use : uses) {
        // Files under /src/host/ are checked against the main table and all others against the
        // component table, so one index may stand for different texts in the two.
        const QHash<int, TextSourceRow> &table = use.file.contains(QStringLiteral("/src/host/")) ? program : component;
        const auto row = table.constFind(use.index);
        // ASSERT ends the test at the first missing index, since row must not be dereferenced when
        // it equals constEnd.
        ASSERT_NE(row, table.constEnd()) << use.file << ": text " << use.index << " is not in the table";
        EXPECT_EQ(row->traditional, use.traditional)
            << use.file << ": text " << use.index << " stands for another text";
    }
}

TEST(TextSources, CommandDescriptionsAreTexts1To40)
{
    const QHash<int, TextSourceRow> component = rowsByIndex("VorlinResource.tsv");
    int index = 1;
    // typed() must list its commands in table order: the first description is text 1, the second
    // text 2, and so on.
    for (const Commands::Command &command : Commands::typed()) {
        EXPECT_EQ(component.value(index).traditional, QString::fromUtf16(command.description)) << index;
        ++index;
    }
    // index ends one past the last text used, so 41 means exactly 40 typed commands.
    EXPECT_EQ(index, 41);
}

TEST(TextSources, CommandTableTextsStandForTheirTexts)
{
    const QHash<int, TextSourceRow> component = rowsByIndex("VorlinResource.tsv");
    for (const Commands::Command &command : Commands::table()) {
        // Each command carries up to five texts; empty ones are skipped, so a command without an
        // end message needs no row.
        for (const Commands::Text &text : {command.message, command.messageEnd, command.report[0], command.report[1],
                                           command.report[2]}) {
            if (!text.isEmpty()) {
                // value() on a missing index gives an empty row, so a missing row shows up as a
                // mismatch instead of stopping the test.
                EXPECT_EQ(component.value(text.index).traditional, QString::fromUtf16(text.traditional))
                    << "command " << int(command.id) << ": text " << text.index;
            }
        }
    }
}

TEST(TextSources, BuiltTablesHoldTheSources)
{
    for (const char *name : {"VorlinResource", "VorlinMainResource"}) {
        const QList<TextSourceRow> rows = readTextSource(sourceFile(name) + QStringLiteral(".tsv"));
        // The built .db under VLX_STAGE_DIR is read and compared with the .tsv it was made from.
        const TextTable table = TextTable::read(QStringLiteral(VLX_STAGE_DIR "/") + QLatin1String(name) +
                                                QStringLiteral(".db"));
        // The record count equals the last row's index, which holds only if rows come in ascending
        // order and gaps count as records.
        EXPECT_EQ(table.recordCount(), rows.last().index) << name;
        int expected = 1;
        for (const TextSourceRow &row : rows) {
            // Indices the source skips must exist in the table with both texts empty; for example,
            // rows 1 and 4 leave 2 and 3 blank.
            for (; expected < row.index; ++expected)
                EXPECT_TRUE(table.engText(expected).isEmpty() && table.gbText(expected).isEmpty()) << expected;
            EXPECT_EQ(table.gbText(row.index), row.gb) << name << " " << row.index;
            EXPECT_EQ(table.engText(row.index), row.eng) << name << " " << row.index;
            // Moving past row.index makes the next gap check start just after this row.
            ++expected;
        }
    }
}

TEST(TextSource, MalformedSourcesNameTheLine)
{
    // Returns the message of a refused source, or an empty string when parsing succeeds, so a
    // source that is accepted fails the startsWith checks below.
    const auto refusal = [](const char *text) -> QString {
        try {
            parseTextSource(QString::fromUtf8(text), QStringLiteral("t.tsv"));
        } catch (const TextSourceError &failure) {
            return QString::fromUtf8(failure.what());
        }
        return {};
    };
    EXPECT_TRUE(refusal("# c\n1\ta\tb\tc\n1\ta\tb\tc\n").startsWith(QStringLiteral("t.tsv:3:")));
    EXPECT_TRUE(refusal("x\ta\tb\tc\n").startsWith(QStringLiteral("t.tsv:1:")));
    EXPECT_TRUE(refusal("2\tonly\n").startsWith(QStringLiteral("t.tsv:1:")));
    // An empty gb column is accepted here by the parser, even though
    // EveryListedTextHasBothLanguages demands one in the real tables.
    const QList<TextSourceRow> rows = parseTextSource(QStringLiteral("3\t\t is\tx\r\n"), QStringLiteral("t"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].gb.isEmpty());
    EXPECT_EQ(rows[0].eng, QStringLiteral(" is")) << "blanks around a text are kept";
}
