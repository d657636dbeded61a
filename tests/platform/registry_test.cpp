/*
 * Tests the registry-style settings store against a real file on disk, using only the store's
 * public calls. Each test gets a fixture that points XDG_CONFIG_HOME at a fresh temporary
 * directory, so the store file starts out absent. Values are written and read back, then compared
 * through described(), which puts the type into the text so that the integer 5 and the text "5" do
 * not match. Some tests write the file by hand to feed in hand-edited, garbage, oversized or
 * folder-shaped stores, then compare the file's bytes to show whether a later write replaced them.
 */
#include "platform/Registry.h"

#include "QtPrinting.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace basRegistry;
using namespace Qt::StringLiterals;

namespace {

// Sets an environment variable for one scope and puts the old state back.
class EnvironmentOverride
{
public:
    // The old state is read before qputenv overwrites it. qgetenv gives an empty array both when
    // the variable is unset and when it is empty, so wasSet_ is what tells the two apart.
    EnvironmentOverride(const char *name, const QByteArray &value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name))
    {
        qputenv(name_, value);
    }
    ~EnvironmentOverride()
    {
        // An unset variable is unset again rather than set to empty, because an empty
        // XDG_CONFIG_HOME counts as set and picks a different store location.
        if (wasSet_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    // Copying is deleted so that two objects never both restore the same variable, where the later
    // restore would undo the earlier one.
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; every caller passes a string
    // literal.
    const char *name_;
    bool wasSet_;
    QByteArray previous_;
};

// Type and value in one readable string, so one comparison checks both.
QString described(const QVariant &value)
{
    // Other numeric types, such as qlonglong, become "other ..." and do not match "integer ...",
    // so a read that returns a 64-bit integer fails these comparisons.
    if (value.typeId() == QMetaType::Int)
        return u"integer "_s + QString::number(value.toInt());
    if (value.typeId() == QMetaType::QString)
        return u"text \""_s + value.toString() + u'"';
    return u"other "_s + QString::fromLatin1(value.typeName());
}

const QString Key = u"brindlework"_s;
// This is `text ""`, so in these tests a missing value and a stored empty text compare as equal.
const QString Missing = described(QString());

class Registry : public ::testing::Test
{
protected:
    QString storeFile() const { return configHome_.path() + u"/brindlework/registry.conf"_s; }

    // A failed ASSERT inside this void helper returns only from the helper, and the calling test
    // carries on.
    void writeStoreFile(const QByteArray &content) const
    {
        // The store's folder does not exist until the first write, so it is created before the
        // file is opened.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(storeFile()).path()));
        QFile file(storeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    QByteArray storeFileContent() const
    {
        QFile file(storeFile());
        // Returns an empty array when the file cannot be opened, for example when it is absent or
        // is a folder.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Declared before xdg_ so the directory exists before its path goes into the environment. xdg_
    // is destroyed first, which restores the variable before the directory is removed.
    QTemporaryDir configHome_;
    EnvironmentOverride xdg_{"XDG_CONFIG_HOME", configHome_.path().toLocal8Bit()};
};

TEST_F(Registry, MissingValuesAndKeysReadAsEmptyText)
{
    EXPECT_EQ(described(ReadValue(Key, u"VLXi_left"_s)), Missing) << "no store yet";
    // A read must not create the store as a side effect.
    EXPECT_FALSE(QFileInfo::exists(storeFile())) << "reading creates nothing";

    WriteValue(Key, u"VLXi_top"_s, 5);
    EXPECT_EQ(described(ReadValue(Key, u"VLXi_left"_s)), Missing);
    EXPECT_EQ(described(ReadValue(Key + u"\\absent"_s, u"VLXi_top"_s)), Missing);
    EXPECT_EQ(described(ReadValue(u"elsewhere"_s, u"VLXi_top"_s)), Missing);
}

TEST_F(Registry, ValuesAreTypedOnTheWayIn)
{
    constexpr qint32 Lowest = std::numeric_limits<qint32>::min();
    constexpr qint32 Highest = std::numeric_limits<qint32>::max();
    // forceText asks the write to keep the value as text. read is the value expected back, and its
    // type is part of the check.
    const struct
    {
        const char *what;
        QVariant written;
        bool forceText;
        QVariant read;
    } cases[] = {
        {"digits with leading zeros", u"0042"_s, false, 42},
        {"a number with blanks around", u"  -1 "_s, false, -1},
        {"an exponent", u"1e3"_s, false, 1000},
        {"decimal text", u"1234.5"_s, false, 1234},
        {"a half goes down to even", 1234.5, false, 1234},
        {"a half goes up to even", 1235.5, false, 1236},
        {"minus a half", -0.5, false, 0},
        {"a negative half", -2.5, false, -2},
        {"just below a half", 2.4999, false, 2},
        {"just beyond a negative half", -2.5001, false, -3},
        {"minus one", -1, false, -1},
        {"the lowest integer", qlonglong(Lowest), false, Lowest},
        {"the highest integer", qlonglong(Highest), false, Highest},
        {"unsigned", 7u, false, 7},
        {"float", 2.5f, false, 2},
        {"true", true, false, 1},
        {"false", false, false, 0},
        {"bytes that read as a number", QByteArray("17"), false, 17},
        {"beyond 32 bits", qlonglong(3000000000), false, u"3000000000"_s},
        {"beyond 32 bits once rounded", 2147483647.5, false, u"2147483647.5"_s},
        {"text beyond 32 bits", u" 99999999999 "_s, false, u"99999999999"_s},
        {"infinity is no number", u"inf"_s, false, u"inf"_s},
        {"nan is no number", u"nan"_s, false, u"nan"_s},
        {"hexadecimal is no number", u"0x10"_s, false, u"0x10"_s},
        {"a number followed by words", u"12 apples"_s, false, u"12 apples"_s},
        {"a file path", u"/home/user/alarm.wav"_s, false, u"/home/user/alarm.wav"_s},
        {"outer spaces go, inner stay", u"  two  words  "_s, false, u"two  words"_s},
        {"tabs and line breaks are content", u"\tindented\n"_s, false, u"\tindented\n"_s},
        {"empty text", u""_s, false, u""_s},
        {"no value at all", QVariant(), false, u""_s},
        {"forced digits", u"0042"_s, true, u"0042"_s},
        {"forced number", 42, true, u"42"_s},
        {"forced decimal", 1234.5, true, u"1234.5"_s},
        {"forced padded number", u" 7 "_s, true, u"7"_s},
        {"forced bool", true, true, u"1"_s},
    };
    // Every case overwrites the same name, so each read sees only what its own case wrote.
    // Rounding is half to even: 1234.5 reads 1234 and 1235.5 reads 1236. Values that do not fit in
    // 32 bits stay text, and only outer spaces are trimmed, not tabs or line breaks.
    for (const auto &c : cases) {
        WriteValue(Key, u"value"_s, c.written, c.forceText);
        EXPECT_EQ(described(ReadValue(Key, u"value"_s)), described(c.read)) << c.what;
    }
}

TEST_F(Registry, DatesAndTimesAreStoredAsShortText)
{
    // The expected text comes from the system locale's short format, so the test holds whatever
    // locale the machine uses.
    const QDateTime alarm(QDate(2024, 1, 2), QTime(7, 30));
    const QLocale locale = QLocale::system();
    const struct
    {
        QVariant written;
        QString text;
    } cases[] = {
        {alarm, locale.toString(alarm, QLocale::ShortFormat)},
        {alarm.date(), locale.toString(alarm.date(), QLocale::ShortFormat)},
        {alarm.time(), locale.toString(alarm.time(), QLocale::ShortFormat)},
    };
    for (const auto &c : cases) {
        WriteValue(Key, u"VLXi_set_time"_s, c.written);
        EXPECT_EQ(described(ReadValue(Key, u"VLXi_set_time"_s)), described(c.text)) << c.written.typeName();
    }
}

TEST_F(Registry, AwkwardNamesAndTextsRoundTrip)
{
    const QString awkward[] = {
        u"a=b"_s,
        u"=leading"_s,
        u"; no comment"_s,
        u"# nor this"_s,
        u"[no key]"_s,
        u"\"double\" and 'single' quotes"_s,
        u"C:\\Program Files\\VLX\\"_s,
        u"\\n is no line break"_s,
        u"line one\nline two"_s,
        u"cr\rand crlf\r\n"_s,
        u"工程計算機 计算器"_s,
        u"emoji \U0001F600"_s,
        u"int:5"_s,
        u"text:five"_s,
        u""_s,
    };
    // All side by side in one key, so that an escape that leaks into a neighbour shows.
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        // Each awkward string is used both as a value name, holding its index, and as a value,
        // under "text i". For example, index 2 writes name "; no comment" with 2 and name "text 2"
        // with that same string.
        WriteValue(Key, awkward[i], int(i));
        WriteValue(Key, u"text %1"_s.arg(i), awkward[i]);
    }
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        EXPECT_EQ(described(ReadValue(Key, awkward[i])), described(int(i))) << "name " << awkward[i];
        EXPECT_EQ(described(ReadValue(Key, u"text %1"_s.arg(i))), described(awkward[i]));
    }

    // Brackets, equals and semicolon in a key path must not be taken as section or comment syntax.
    const QString awkwardKey = Key + u"\\a]b [c]=d; 中文"_s;
    CreateKey(awkwardKey);
    EXPECT_TRUE(KeyExists(awkwardKey));

    const QByteArray before = storeFileContent();
    // A line break in the key must refuse the write entirely, leaving the file byte for byte as
    // before.
    WriteValue(u"brind\nlework"_s, u"v"_s, 1);
    EXPECT_EQ(storeFileContent(), before) << "a line break cannot be part of a key";
}

TEST_F(Registry, KeysComeWithTheirParentsAndGoOneAtATime)
{
    EXPECT_FALSE(KeyExists(Key));
    CreateKey(Key + u"\\a\\b"_s);
    // Leading, doubled and trailing backslashes are expected to resolve to the same path as the
    // plain form.
    for (const QString &path : {Key, Key + u"\\a"_s, Key + u"\\a\\b"_s, u"\\brindlework\\\\a\\"_s})
        EXPECT_TRUE(KeyExists(path)) << path;
    EXPECT_FALSE(KeyExists(Key + u"\\b"_s));

    WriteValue(u"fresh\\deep"_s, u"v"_s, 1);
    EXPECT_TRUE(KeyExists(u"fresh"_s)) << "writing creates the parents";

    // DeleteKey returns false, and deletes nothing, when the parent or the subkey is missing, when
    // the subkey is empty, or when the subkey still has subkeys of its own.
    EXPECT_FALSE(DeleteKey(u"absent"_s, u"a"_s)) << "the parent key is missing";
    EXPECT_FALSE(DeleteKey(Key, u"absent"_s));
    EXPECT_FALSE(DeleteKey(Key, u""_s)) << "that would be the key itself";
    EXPECT_FALSE(DeleteKey(Key, u"a"_s)) << "a still has a subkey";
    EXPECT_TRUE(KeyExists(Key + u"\\a\\b"_s));

    WriteValue(Key + u"\\a\\b"_s, u"v"_s, 1);
    // Deleting a key removes its values too. Recreating it at 228 and reading at 229 shows the old
    // value did not come back.
    EXPECT_TRUE(DeleteKey(Key + u"\\a"_s, u"b"_s));
    EXPECT_FALSE(KeyExists(Key + u"\\a\\b"_s));
    CreateKey(Key + u"\\a\\b"_s);
    EXPECT_EQ(described(ReadValue(Key + u"\\a\\b"_s, u"v"_s)), Missing) << "values go with their key";

    // Neighbours whose names start like "a" are no subkeys of it.
    CreateKey(Key + u"\\a b"_s);
    CreateKey(Key + u"\\ab"_s);
    // a\b has to go before a, since a key with a subkey is refused. Matching must follow whole
    // path segments, so "a b" and "ab" survive.
    EXPECT_TRUE(DeleteKey(Key, u"a\\b"_s));
    EXPECT_TRUE(DeleteKey(Key, u"a"_s));
    EXPECT_TRUE(KeyExists(Key + u"\\a b"_s));
    EXPECT_TRUE(KeyExists(Key + u"\\ab"_s));
}

TEST_F(Registry, DeleteValueRemovesOnlyThatValue)
{
    WriteValue(Key, u"a"_s, 1);
    WriteValue(Key, u"b"_s, 2);
    DeleteValue(Key, u"a"_s);
    EXPECT_EQ(described(ReadValue(Key, u"a"_s)), Missing);
    EXPECT_EQ(described(ReadValue(Key, u"b"_s)), described(2));
    DeleteValue(Key, u"b"_s);
    EXPECT_TRUE(KeyExists(Key)) << "an empty key stays";

    // Deleting from an absent key must not create that key.
    DeleteValue(u"absent"_s, u"b"_s);
    EXPECT_FALSE(KeyExists(u"absent"_s));
}

TEST_F(Registry, WritersInTurnKeepEachOthersValues)
{
    WriteValue(Key, u"VLXi_left"_s, 100);
    WriteValue(Key, u"VLXi_top"_s, 200);
    {
        // Another process adds a value between our writes.
        QFile file(storeFile());
        // The append adds a second [brindlework] section at the end of the file. The later writes
        // keep it, so each write must merge with the file as it is now rather than with what was
        // read earlier.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("[brindlework]\nVLXi_color=int:65535\n");
    }
    WriteValue(Key, u"VLXi_zorder"_s, -1);
    WriteValue(Key, u"VLXi_left"_s, 300);

    EXPECT_EQ(described(ReadValue(Key, u"VLXi_left"_s)), described(300));
    EXPECT_EQ(described(ReadValue(Key, u"VLXi_top"_s)), described(200));
    EXPECT_EQ(described(ReadValue(Key, u"VLXi_color"_s)), described(65535));
    EXPECT_EQ(described(ReadValue(Key, u"VLXi_zorder"_s)), described(-1));
}

TEST_F(Registry, ConcurrentWritersLoseNothing)
{
    constexpr int Writers = 4;
    constexpr int WritesEach = 25;
    {
        // jthread joins in its destructor at the end of this block, so all 100 writes finish
        // before any read. Each value is w * 100 + i, for example 207 for writer 2, write 7.
        std::vector<std::jthread> writers;
        for (int w = 0; w < Writers; ++w) {
            writers.emplace_back([w] {
                for (int i = 0; i < WritesEach; ++i)
                    WriteValue(Key, u"w%1 %2"_s.arg(w).arg(i), w * 100 + i);
            });
        }
    }
    for (int w = 0; w < Writers; ++w) {
        for (int i = 0; i < WritesEach; ++i)
            EXPECT_EQ(described(ReadValue(Key, u"w%1 %2"_s.arg(w).arg(i))), described(w * 100 + i));
    }
}

TEST_F(Registry, UnreadableStoreReadsEmptyAndStaysUntouched)
{
    // A folder at the store's path makes the store unreadable. None of the calls below may replace
    // it or report a key.
    ASSERT_TRUE(QDir().mkpath(storeFile())) << "a folder where the file belongs";

    WriteValue(Key, u"VLXi_left"_s, 5);
    CreateKey(Key);
    DeleteValue(Key, u"VLXi_left"_s);
    // An empty parent puts the key itself at top level as the one to delete.
    EXPECT_FALSE(DeleteKey(QString(), Key));

    EXPECT_EQ(described(ReadValue(Key, u"VLXi_left"_s)), Missing);
    EXPECT_FALSE(KeyExists(Key));
    EXPECT_TRUE(QFileInfo(storeFile()).isDir());
}

TEST_F(Registry, AnOverlongValueIsNeitherWrittenNorRead)
{
    const QString longest(MaxValueLength, u'x');
    WriteValue(Key, u"fits"_s, longest);
    WriteValue(Key, u"overlong"_s, longest + u'x');
    // A value of exactly MaxValueLength characters is accepted, and one more character is refused.
    EXPECT_EQ(ReadValue(Key, u"fits"_s).toString().size(), MaxValueLength);
    EXPECT_EQ(described(ReadValue(Key, u"overlong"_s)), Missing) << "refused on the way in";

    // One put in the file by hand reads as missing; the others still read.
    writeStoreFile("[brindlework]\nVLXi_left=int:5\nhuge=text:" + QByteArray(4 * MaxValueLength, 'y') + "\nVLXi_top=int:6\n");
    // The hand-written value is four times the limit. Only that value reads as missing, and the
    // values on either side still read.
    EXPECT_EQ(described(ReadValue(Key, u"huge"_s)), Missing);
    EXPECT_EQ(described(ReadValue(Key, u"VLXi_left"_s)), described(5));
    EXPECT_EQ(described(ReadValue(Key, u"VLXi_top"_s)), described(6));
    // An overlong value inside the file does not make the whole store a problem.
    EXPECT_FALSE(storeProblem().has_value());
}

TEST_F(Registry, AnOversizedStoreIsAProblemAndIsNotOverwritten)
{
    EXPECT_FALSE(storeProblem().has_value()) << "no store yet is no problem";
    // The file is the header line plus MaxStoreBytes filler bytes, so it is over the limit by the
    // length of the header.
    const QByteArray oversized = "[brindlework]\nVLXi_left=int:5\n" + QByteArray(MaxStoreBytes, ';');
    writeStoreFile(oversized);
    const std::optional<QString> problem = storeProblem();
    ASSERT_TRUE(problem.has_value());
    // The reported problem names the file's path, so the user can find it.
    EXPECT_TRUE(problem->contains(storeFile())) << problem->toStdString();

    EXPECT_EQ(described(ReadValue(Key, u"VLXi_left"_s)), Missing);
    WriteValue(Key, u"VLXi_top"_s, 7);
    // Unlike garbage, an oversized store is kept. The write is dropped and the file stays
    // unchanged.
    EXPECT_EQ(storeFileContent(), oversized) << "a file we cannot read is never replaced";

    ASSERT_TRUE(QFile::remove(storeFile()));
    ASSERT_TRUE(QDir().mkpath(storeFile()));
    EXPECT_TRUE(storeProblem().has_value()) << "a folder in its place";
}

TEST_F(Registry, GarbageStoreReadsEmptyAndHealsOnWrite)
{
    // A fixed seed makes the garbage bytes the same on every run.
    std::mt19937 random(2024);
    QByteArray garbage;
    for (int i = 0; i < 8192; ++i)
        garbage.append(char(random()));
    // The tail holds an embedded NUL. Subtracting one drops only the literal's closing NUL, and
    // the append by length keeps the bytes after the embedded one.
    static const char tail[] = "\n[\n]\n=\n\\\n\0[brindlework";
    garbage.append(tail, sizeof tail - 1);
    writeStoreFile(garbage);

    EXPECT_EQ(described(ReadValue(Key, u"VLXi_left"_s)), Missing);
    EXPECT_FALSE(KeyExists(Key));

    // Garbage gives no value, and a write replaces it with a working store.
    WriteValue(Key, u"VLXi_left"_s, 5);
    EXPECT_EQ(described(ReadValue(Key, u"VLXi_left"_s)), described(5));
}

TEST_F(Registry, HandEditedStoreReadsSensibly)
{
    // These lines cover a value before any section, which reads under the empty key; an int tag
    // out of range or not a number, which reads empty; untagged lines, where "1" reads as an
    // integer and other text as text; an unknown tag, which reads as its whole text; a section
    // path written with extra backslashes; and a last line with no line end.
    writeStoreFile("; edited by hand, with CRLF line ends\r\n"
                   "top=int:7\r\n"
                   "[brindlework]\r\n"
                   "# a comment\r\n"
                   "lowest=int:-2147483648\r\n"
                   "huge=int:99999999999\r\n"
                   "word=int:twelve\r\n"
                   "untagged=1\r\n"
                   "untagged text=C:\\new folder\r\n"
                   "other type=hex:01,02\r\n"
                   "empty=text:\r\n"
                   "a line without a value\r\n"
                   "[\\brindlework\\\\sub\\]\r\n"
                   "last=text:read whole"); // no line end at all
    const struct
    {
        QString key;
        QString name;
        QVariant read;
    } cases[] = {
        {u""_s, u"top"_s, 7},
        {Key, u"lowest"_s, std::numeric_limits<qint32>::min()},
        {Key, u"huge"_s, u""_s},
        {Key, u"word"_s, u""_s},
        {Key, u"untagged"_s, 1},
        {Key, u"untagged text"_s, u"C:\\new folder"_s},
        {Key, u"other type"_s, u"hex:01,02"_s},
        {Key, u"empty"_s, u""_s},
        {Key, u"a line without a value"_s, u""_s},
        {Key + u"\\sub"_s, u"last"_s, u"read whole"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(described(ReadValue(c.key, c.name)), described(c.read)) << c.name;

    WriteValue(Key, u"new"_s, 1);
    const QByteArray rewritten = storeFileContent();
    // A write keeps hand-written lines the store does not tag itself exactly as they were.
    for (const char *kept : {"untagged=1", "untagged text=C:\\new folder", "other type=hex:01,02"})
        EXPECT_TRUE(rewritten.contains(kept)) << kept << " is lost in\n" << rewritten.constData();
}

TEST_F(Registry, StoreFollowsTheEnvironmentOnEveryCall)
{
    WriteValue(Key, u"where"_s, u"xdg"_s);
    ASSERT_TRUE(QFileInfo::exists(storeFile()));

    const QTemporaryDir home;
    const EnvironmentOverride homeOverride("HOME", home.path().toLocal8Bit());
    const QString homeStore = home.path() + u"/.config/brindlework/registry.conf"_s;
    {
        // An empty XDG_CONFIG_HOME falls back to HOME/.config, so the value written earlier under
        // the temporary directory is not seen.
        const EnvironmentOverride empty("XDG_CONFIG_HOME", "");
        EXPECT_EQ(described(ReadValue(Key, u"where"_s)), Missing);
        WriteValue(Key, u"where"_s, u"home"_s);
        EXPECT_TRUE(QFileInfo::exists(homeStore));
    }
    {
        const EnvironmentOverride relative("XDG_CONFIG_HOME", "relative/config");
        // A relative XDG_CONFIG_HOME also falls back to HOME, which is why the value written in
        // the previous block is read.
        EXPECT_EQ(described(ReadValue(Key, u"where"_s)), described(u"home"_s)) << "a relative path is ignored";
    }
    // With both overrides gone, the fixture's location and its first value are back, so the path
    // is worked out again on every call.
    EXPECT_EQ(described(ReadValue(Key, u"where"_s)), described(u"xdg"_s));
}

TEST_F(Registry, ComparingWithNumbers)
{
    WriteValue(Key, u"VLXi_zorder"_s, -1);
    EXPECT_TRUE(equalsNumber(ReadValue(Key, u"VLXi_zorder"_s), -1));
    // A missing value reads as empty text, and empty text equals no number, not even 0.
    EXPECT_FALSE(equalsNumber(ReadValue(Key, u"absent"_s), 0)) << "a missing value equals no number";

    const struct
    {
        QVariant read;
        qint32 number;
        bool equal;
    } cases[] = {
        {42, 42, true},     {41, 42, false},          {u""_s, 0, false},      {QString(), 0, false},
        {u"42"_s, 42, true}, {u"42.5"_s, 42, false}, {u"abc"_s, 0, false},   {QVariant(), 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(equalsNumber(c.read, c.number), c.equal) << described(c.read) << " vs " << c.number;
}

TEST_F(Registry, TextsAndNumbersWithAFallback)
{
    const struct
    {
        const char *why;
        QVariant stored;
        bool asText;
        QString text;  // textOr with the fallback "fallback"
        qint64 number; // numberOr within [10, 20] with the fallback -1
    } cases[] = {
        {"missing", QVariant(), false, u"fallback"_s, -1},
        {"empty text", u""_s, true, u"fallback"_s, -1},
        {"text", u"abc"_s, false, u"abc"_s, -1},
        {"a number in range", 15, false, u"fallback"_s, 15},
        {"the bounds", 10, false, u"fallback"_s, 10},
        {"the bounds", 20, false, u"fallback"_s, 20},
        {"below", 9, false, u"fallback"_s, -1},
        {"above", 21, false, u"fallback"_s, -1},
        {"a number as text", u"12"_s, true, u"12"_s, 12},
        {"not a whole number", u"12.5"_s, true, u"12.5"_s, -1},
    };
    for (const auto &c : cases) {
        // Each case starts with the value removed, so the missing case is not left holding an
        // earlier case's value.
        DeleteValue(Key, u"v"_s);
        // An invalid QVariant is not written, because writing it would store empty text instead of
        // leaving the value missing.
        if (c.stored.isValid())
            WriteValue(Key, u"v"_s, c.stored, c.asText);
        EXPECT_EQ(textOr(Key, u"v"_s, u"fallback"_s), c.text) << c.why;
        // Both bounds are inclusive, so 10 and 20 are kept while 9 and 21 give -1. The text "12"
        // counts as a number, and textOr gives the fallback for a value stored as a number.
        EXPECT_EQ(numberOr(Key, u"v"_s, 10, 20, -1), c.number) << c.why;
    }
}

} // namespace
