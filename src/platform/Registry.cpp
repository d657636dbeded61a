#include "platform/Registry.h"

#include "platform/XdgPaths.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLatin1String>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <QTime>

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <variant>

// The settings store of our own (Registry.h says why not QSettings): one file,
// parsed whole by every read; every change re-reads it under an flock on a lock
// file beside it and replaces it whole through a rename. The file, UTF-8, one
// line per value:
//
//   count=int:1234             values of the root key come before any key line
//   [brindlework]              a key; keys without values are kept too
//   sound=text:/home/me/ring.wav
//
// Texts and names escape "\" "\n" "\r" with a backslash; names also escape "="
// and a leading "[", ";" or "#", which would otherwise start a key or comment line.
// The type tag keeps a text that looks like a number apart from an integer.
// A value without either tag ("count=1", as another program or a person
// may write it) reads by the typing rules of WriteValue; an "int:" that is no
// 32-bit integer reads as missing.

namespace basRegistry {

namespace {

constexpr QChar KeySeparator = u'\\';
constexpr QLatin1String IntegerTag("int:");
constexpr QLatin1String TextTag("text:");

// A value in a form this module does not write; kept as found, so a rewrite
// does not lose it.
struct ForeignValue
{
    QString stored;
};

using Value = std::variant<qint32, QString, ForeignValue>;
using Values = std::map<QString, Value>;
// Key path -> its values; "" is the root. Every key's parents are present too,
// so a lookup answers whether a key exists.
using Store = std::map<QString, Values>;

QString storeFolder()
{
    return XdgPaths::configFolder();
}

QString storeFileIn(const QString &folder)
{
    return folder + QStringLiteral("/registry.conf");
}

// "a\\\\b\\" names the same key as "a\\b".
QString canonicalPath(QStringView keyPath)
{
    QStringList parts;
    for (const QStringView part : keyPath.split(KeySeparator, Qt::SkipEmptyParts))
        parts.append(part.toString());
    return parts.join(KeySeparator);
}

// Nothing for a path that cannot be a key: a line break would split its key line.
std::optional<QString> keyFromPath(const QString &keyPath)
{
    if (keyPath.contains(u'\n') || keyPath.contains(u'\r'))
        return std::nullopt;
    return canonicalPath(keyPath);
}

QString joinedPath(const QString &parent, const QString &child)
{
    return parent.isEmpty() ? child : parent + KeySeparator + child;
}

// True when the key was new.
bool addKeyWithParents(Store &store, QString path)
{
    const bool added = store.try_emplace(path).second;
    // Stops at the first parent already there: its own parents are there as well.
    for (bool parentAdded = added; parentAdded && !path.isEmpty();) {
        const qsizetype cut = path.lastIndexOf(KeySeparator);
        path = cut < 0 ? QString() : path.left(cut);
        parentAdded = store.try_emplace(path).second;
    }
    return added;
}

bool hasSubkeys(const Store &store, const QString &path)
{
    const QString prefix = path + KeySeparator;
    const auto next = store.lower_bound(prefix);
    return next != store.end() && next->first.startsWith(prefix);
}

QString escaped(QStringView text, bool isName)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            out.append(QLatin1String("\\n"));
        } else if (c == u'\r') {
            out.append(QLatin1String("\\r"));
        } else {
            const bool lineStart = i == 0 && (c == u'[' || c == u';' || c == u'#');
            if (c == u'\\' || (isName && (c == u'=' || lineStart)))
                out.append(u'\\');
            out.append(c);
        }
    }
    return out;
}

QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out.append(text[i]);
            continue;
        }
        const QChar next = text[++i];
        out.append(next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next);
    }
    return out;
}

// Where the name ends: the first "=" that is not escaped; -1 when there is none.
qsizetype nameEnd(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'=')
            return i;
    }
    return -1;
}

Value parsedValue(QStringView stored)
{
    if (stored.startsWith(IntegerTag)) {
        bool ok = false;
        const int number = stored.mid(IntegerTag.size()).toInt(&ok);
        if (ok)
            return number;
    } else if (stored.startsWith(TextTag)) {
        return unescaped(stored.mid(TextTag.size()));
    }
    return ForeignValue{stored.toString()};
}

QString storedForm(const Value &value)
{
    if (const auto *number = std::get_if<qint32>(&value))
        return QString(IntegerTag).append(QString::number(*number));
    if (const auto *text = std::get_if<QString>(&value))
        return QString(TextTag).append(escaped(*text, false));
    return std::get<ForeignValue>(value).stored;
}

// Lenient: a line that is neither a key, a value, a comment nor blank is skipped.
Store parsedStore(const QString &content)
{
    Store store{{QString(), Values()}};
    QString key;
    for (QStringView line : content.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            key = canonicalPath(line.mid(1, line.size() - 2));
            addKeyWithParents(store, key);
            continue;
        }
        const qsizetype equals = nameEnd(line);
        if (equals < 0)
            continue;
        // An overlong value is no setting of ours; it is dropped, as if missing.
        // (Escapes at most double a text.)
        const QStringView stored = line.mid(equals + 1);
        if (stored.size() > 2 * MaxValueLength + TextTag.size())
            continue;
        Value value = parsedValue(stored);
        if (const auto *text = std::get_if<QString>(&value); text && text->size() > MaxValueLength)
            continue;
        store[key].insert_or_assign(unescaped(line.left(equals)), std::move(value));
    }
    return store;
}

QByteArray serialized(const Store &store)
{
    QString out = QStringLiteral("; Per-user settings, rewritten whole on every change.\n");
    for (const auto &[key, values] : store) {
        if (!key.isEmpty()) // the root sorts first and needs no key line
            out.append(u'\n').append(u'[').append(key).append(QLatin1String("]\n"));
        for (const auto &[name, value] : values)
            out.append(escaped(name, true)).append(u'=').append(storedForm(value)).append(u'\n');
    }
    return out.toUtf8();
}

struct RawStore
{
    bool exists = false;
    QByteArray bytes;
    QString problem; // empty when it could be read
};

RawStore readStoreFile(const QString &fileName)
{
    RawStore raw;
    const QFileInfo info(fileName);
    if (!info.exists())
        return raw;
    raw.exists = true;
    QFile file(fileName);
    if (!info.isFile()) {
        raw.problem = QStringLiteral("%1 is not a file").arg(fileName);
    } else if (info.size() > MaxStoreBytes) {
        raw.problem = QStringLiteral("%1 is %2 bytes, more than a settings store can be (%3)")
                          .arg(fileName)
                          .arg(info.size())
                          .arg(MaxStoreBytes);
    } else if (!file.open(QIODevice::ReadOnly)) {
        raw.problem = QStringLiteral("%1 cannot be opened: %2").arg(fileName, file.errorString());
    } else {
        raw.bytes = file.read(MaxStoreBytes + 1);
        if (file.error() != QFileDevice::NoError)
            raw.problem = QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString());
        else if (raw.bytes.size() > MaxStoreBytes)
            raw.problem = QStringLiteral("%1 is larger than a settings store can be").arg(fileName);
    }
    return raw;
}

// A missing file is an empty store; nothing when the file is there but unreadable.
std::optional<Store> loadStore(const QString &fileName)
{
    const RawStore raw = readStoreFile(fileName);
    if (!raw.problem.isEmpty())
        return std::nullopt;
    return parsedStore(QString::fromUtf8(raw.bytes));
}


bool saveStore(const QString &fileName, const Store &store)
{
    // QSaveFile replaces the file in one rename, so a reader or a crash never
    // sees half a store.
    QSaveFile file(fileName);
    const QByteArray bytes = serialized(store);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Serialises the read-modify-write cycles of all processes and threads. flock
// rather than a lock file with a process id: the kernel drops the lock with the
// descriptor, so a crashed writer never leaves a stale lock behind.
class StoreLock
{
public:
    explicit StoreLock(const QString &lockFileName) : file_(lockFileName)
    {
        if (!file_.open(QIODevice::ReadWrite))
            return;
        int result = 0;
        do
            result = ::flock(file_.handle(), LOCK_EX);
        while (result != 0 && errno == EINTR);
        locked_ = result == 0;
    }

    bool locked() const { return locked_; }

private:
    QFile file_;
    bool locked_ = false;
};

// Re-reads the store under the lock, so that values others wrote meanwhile are
// kept, applies change and saves when change reports that it changed something.
// True when a change was saved.
bool modifyStore(const std::function<bool(Store &)> &change)
{
    const QString folder = storeFolder();
    if (!QDir().mkpath(folder))
        return false;
    const QString fileName = storeFileIn(folder);
    const StoreLock lock(fileName + QStringLiteral(".lock"));
    if (!lock.locked())
        return false;
    std::optional<Store> store = loadStore(fileName);
    return store && change(*store) && saveStore(fileName, *store);
}

bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isDateOrTime(int typeId)
{
    return typeId == QMetaType::QDateTime || typeId == QMetaType::QDate || typeId == QMetaType::QTime;
}

// Nothing for a value with no text form.
std::optional<QString> textOf(const QVariant &value)
{
    const QLocale locale = QLocale::system();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    case QMetaType::Bool:
        return QString(value.toBool() ? u'1' : u'0');
    default:
        break;
    }
    if (!value.isValid()) // a missing value read back and written again stays empty
        return QString();
    QVariant text = value;
    if (!text.convert(QMetaType::fromType<QString>()))
        return std::nullopt;
    return text.toString();
}

std::optional<double> numberOf(const QVariant &value, const QString &text)
{
    if (isNumberType(value.typeId()))
        return value.toDouble();
    if (isDateOrTime(value.typeId()))
        return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok); // ignores surrounding white space
    if (!ok || !std::isfinite(number)) // QString::toDouble accepts "inf" and "nan"
        return std::nullopt;
    return number;
}

double roundHalfToEven(double number)
{
    const double down = std::floor(number);
    if (number - down != 0.5)
        return std::round(number);
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// Nothing when the number is beyond 32 bits: the caller then keeps its text,
// which loses nothing, where clamping would store a different setting.
std::optional<qint32> nearestInt32(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    const double rounded = roundHalfToEven(number);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded); // -0.0 becomes 0
}

// Only spaces: tabs and line breaks at the ends are content.
QString withoutOuterSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first] == u' ')
        ++first;
    while (end > first && text[end - 1] == u' ')
        --end;
    return text.mid(first, end - first);
}

std::optional<Value> storedValue(const QVariant &value, bool forceText)
{
    const std::optional<QString> text = textOf(value);
    if (!text || text->size() > MaxValueLength)
        return std::nullopt;
    if (!forceText) {
        if (const std::optional<double> number = numberOf(value, *text)) {
            if (const std::optional<qint32> integer = nearestInt32(*number))
                return *integer;
        }
    }
    return withoutOuterSpaces(*text);
}

QVariant missing()
{
    return QString();
}

QVariant readable(const Value &value)
{
    if (const auto *number = std::get_if<qint32>(&value))
        return *number;
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    const QString &stored = std::get<ForeignValue>(value).stored;
    if (stored.startsWith(IntegerTag)) // a broken integer
        return missing();
    const std::optional<Value> typed = storedValue(stored, false);
    return typed ? readable(*typed) : missing();
}

QVariant readFrom(const Store &store, const QString &key, const QString &valueName)
{
    const auto values = store.find(key);
    if (values == store.end())
        return missing();
    const auto value = values->second.find(valueName);
    return value == values->second.end() ? missing() : readable(value->second);
}

// What tells one state of the store file from another without reading it.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp of(const QString &fileName)
    {
        FileStamp stamp;
        struct stat info = {};
        if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
        return stamp;
    }

    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

} // namespace

QVariant ReadValue(const QString &keyPath, const QString &valueName)
{
    const std::optional<QString> key = keyFromPath(keyPath);
    const std::optional<Store> store = key ? loadStore(storeFileIn(storeFolder())) : std::nullopt;
    return store ? readFrom(*store, *key, valueName) : missing();
}

std::optional<QString> storeProblem()
{
    const RawStore raw = readStoreFile(storeFileIn(storeFolder()));
    if (raw.problem.isEmpty())
        return std::nullopt;
    return raw.problem;
}

struct PolledStore::Snapshot
{
    QString fileName;
    FileStamp stamp;
    std::optional<Store> store;
    int parses = 0;
};

PolledStore::PolledStore() = default;
PolledStore::~PolledStore() = default;

QVariant PolledStore::ReadValue(const QString &keyPath, const QString &valueName)
{
    const std::optional<QString> key = keyFromPath(keyPath);
    if (!key)
        return missing();
    const QString fileName = storeFileIn(storeFolder());
    const FileStamp stamp = FileStamp::of(fileName);
    if (!snapshot_ || snapshot_->fileName != fileName || !(snapshot_->stamp == stamp)) {
        if (!snapshot_)
            snapshot_ = std::make_unique<Snapshot>();
        snapshot_->fileName = fileName;
        snapshot_->stamp = stamp;
        snapshot_->store = loadStore(fileName);
        ++snapshot_->parses;
    }
    return snapshot_->store ? readFrom(*snapshot_->store, *key, valueName) : missing();
}

int PolledStore::parses() const
{
    return snapshot_ ? snapshot_->parses : 0;
}

void WriteValue(const QString &keyPath, const QString &valueName, const QVariant &value, bool forceText)
{
    const std::optional<QString> key = keyFromPath(keyPath);
    const std::optional<Value> stored = storedValue(value, forceText);
    if (!key || !stored)
        return;
    modifyStore([&](Store &store) {
        addKeyWithParents(store, *key);
        store[*key].insert_or_assign(valueName, *stored);
        return true;
    });
}

bool KeyExists(const QString &keyPath)
{
    const std::optional<QString> key = keyFromPath(keyPath);
    const std::optional<Store> store = key ? loadStore(storeFileIn(storeFolder())) : std::nullopt;
    return store && store->contains(*key);
}

void CreateKey(const QString &keyPath)
{
    if (const std::optional<QString> key = keyFromPath(keyPath))
        modifyStore([&](Store &store) { return addKeyWithParents(store, *key); });
}

void DeleteValue(const QString &keyPath, const QString &valueName)
{
    const std::optional<QString> key = keyFromPath(keyPath);
    if (!key)
        return;
    modifyStore([&](Store &store) {
        const auto values = store.find(*key);
        return values != store.end() && values->second.erase(valueName) > 0;
    });
}

bool DeleteKey(const QString &keyPath, const QString &subkeyName)
{
    const std::optional<QString> parent = keyFromPath(keyPath);
    const std::optional<QString> child = keyFromPath(subkeyName);
    if (!parent || !child || child->isEmpty()) // an empty name would be the key itself
        return false;
    const QString target = joinedPath(*parent, *child);
    return modifyStore([&](Store &store) {
        const auto found = store.find(target);
        if (found == store.end() || hasSubkeys(store, target))
            return false;
        store.erase(found);
        return true;
    });
}

QString textOr(const QString &keyPath, const QString &valueName, const QString &fallback)
{
    const QVariant stored = ReadValue(keyPath, valueName);
    return stored.typeId() == QMetaType::QString && !stored.toString().isEmpty() ? stored.toString() : fallback;
}

qint64 numberOr(const QString &keyPath, const QString &valueName, qint64 least, qint64 most, qint64 fallback)
{
    bool ok = false;
    const qint64 number = ReadValue(keyPath, valueName).toLongLong(&ok);
    return ok && least <= number && number <= most ? number : fallback;
}

bool equalsNumber(const QVariant &read, qint32 number)
{
    if (read.typeId() == QMetaType::Int)
        return read.toInt() == number;
    if (read.typeId() != QMetaType::QString)
        return false;
    bool ok = false;
    const double value = read.toString().toDouble(&ok);
    return ok && value == number;
}

} // namespace basRegistry
