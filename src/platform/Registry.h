#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The per-user settings store. It is shaped like a registry: keys named by
// backslash paths ("brindlework", "brindlework\\sub") hold named values, each a
// 32-bit integer or a text. Everything lives in one UTF-8 file,
// $XDG_CONFIG_HOME/brindlework/registry.conf (~/.config when XDG_CONFIG_HOME is
// unset, empty or relative). Names are case-sensitive, as everywhere else in the
// file system; empty names are values like any other.
//
// How it works: every read parses the file afresh, so it sees what any process
// wrote last (PolledStore below is the cheap reader for a timer). Every change
// takes an flock on registry.conf.lock, parses the file again under it, changes
// the one value or key and writes the whole file to a temporary file that is
// renamed over the old one: writers never lose each other's values, readers
// never see half a file, and a crashed writer leaves no lock behind. Values in a
// form this store does not write are kept as they were found.
//
// Why our own and not QSettings (Qt 6.4): QSettings caches the file and trusts a
// millisecond modification time, so two writes within one millisecond can lose
// one; it accepts no empty key or value names; it checks for a key's subkeys
// outside its lock before a removal; it stalls 30 s on an old, empty lock file;
// and it would rewrite the file users have in its own format.
//
// Nothing is reported or thrown: a failed read gives the empty text, a failed
// write leaves the store as it was.
namespace basRegistry {

// Settings are short: a value longer than this many characters is not written,
// and one found in the file reads as missing.
constexpr qsizetype MaxValueLength = 32767;
// A store file larger than this is not a settings store of ours: it reads as
// unreadable (every value missing, nothing written over it).
constexpr qint64 MaxStoreBytes = 1 << 20;

// A stored integer as qint32 (QMetaType::Int), stored text as QString, and the
// empty QString when the key or the value is missing, the stored value is broken,
// or the store cannot be read. A value that another program or a person put in
// the file without a type reads by the typing rules of WriteValue.
QVariant ReadValue(const QString &keyPath, const QString &valueName);

// Creates the key (and missing parents) and stores the value:
// - a number, or text that reads as a number in C-locale form ("0042", " 1e3 "),
//   as the nearest 32-bit integer, halves going to the even neighbour;
//   a bool as 1 or 0;
// - a number beyond the 32-bit range as its text, so nothing is silently changed;
// - QDateTime, QDate and QTime as text in the system's short format;
// - anything else as its text without leading and trailing spaces.
// forceText stores the text form even of numbers (a bool as "1" or "0").
// A value with no text form (a list, say) is not written.
void WriteValue(const QString &keyPath, const QString &valueName, const QVariant &value,
                bool forceText = false);

bool KeyExists(const QString &keyPath);

// Creates the key and any missing parents.
void CreateKey(const QString &keyPath);

void DeleteValue(const QString &keyPath, const QString &valueName);

// Deletes keyPath\subkeyName with its values. False when either key is missing,
// when the subkey still has subkeys of its own (a whole tree never goes by
// accident), or when the store cannot be written.
bool DeleteKey(const QString &keyPath, const QString &subkeyName);

// Whether a ReadValue result is this number: a stored integer of that value, or a
// text that reads as exactly that number. The empty text (a missing value) equals
// no number.
bool equalsNumber(const QVariant &read, qint32 number);

// The rules by which the component reads its own settings: a stored text that is
// not empty, else `fallback`; a stored whole number (or text of one) within
// [least, most], else `fallback`.
QString textOr(const QString &keyPath, const QString &valueName, const QString &fallback);
qint64 numberOr(const QString &keyPath, const QString &valueName, qint64 least, qint64 most, qint64 fallback);

// Why the store file cannot be read (a folder in its place, no permission, too
// large), or nothing when it can be read or is simply not there yet.
std::optional<QString> storeProblem();

// A reader for values polled often (by a 100 ms timer, say): every read stats
// the file and parses it again only when that changed (another file, size or
// modification time to the nanosecond); otherwise it answers from what it read
// last. Reads as ReadValue does.
class PolledStore
{
public:
    PolledStore();
    ~PolledStore();
    PolledStore(const PolledStore &) = delete;
    PolledStore &operator=(const PolledStore &) = delete;

    QVariant ReadValue(const QString &keyPath, const QString &valueName);
    // How often the file was parsed; for the benchmark and tests.
    int parses() const;

private:
    struct Snapshot;
    std::unique_ptr<Snapshot> snapshot_;
};

} // namespace basRegistry
