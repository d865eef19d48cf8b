#pragma once

#include "platform/RegistryTypes.h"

#include <functional>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One value as Windows keeps it: its type and raw bytes (strings UTF-16LE with the NUL).
struct TRegValue
{
    QString Name;
    quint32 Type = REG_NONE;
    QByteArray Data;
};

// One key: names keep their spelling but compare without case, as on Windows.
struct TRegKey
{
    QString Name;
    // What the key's security would allow anyone opening it.
    REGSAM Granted = KEY_ALL_ACCESS;
    QList<TRegValue> Values;
    QList<TRegKey> SubKeys;

    TRegKey* SubKey(const QString& name);
    const TRegKey* SubKey(const QString& name) const;
    TRegValue* Value(const QString& name);
    const TRegValue* Value(const QString& name) const;
};

// The keys of one root, kept in a JSON file. Every change is written whole to a new file that
// replaces the old one. The file is read again when another writer has replaced it. A missing
// or unreadable file reads as an empty root. An unreadable one (not JSON of a store, not a
// regular file, over 16 MiB) is renamed to "<name>.corrupt-<yyyyMMdd-HHmmss>" beside it, with a
// warning, before the first change writes a new file; a change fails rather than replace it.
// Not guarded against threads itself: the registry calls guard every store they use.
class TRegistryStore
{
public:
    // An empty path gives a root without a file that keeps nothing.
    explicit TRegistryStore(QString filePath = {}, bool readOnly = false);

    QString FilePath() const { return fFilePath; }
    bool IsReadOnly() const { return fReadOnly; }
    // The file was there but could not be read as a store at the last reading.
    bool IsCorrupt();

    // The current keys, read from the file when it changed.
    const TRegKey& Root();
    // The key at path below the root, or null.
    const TRegKey* Key(const QStringList& path);
    // What opening the key grants; a read-only root grants reading at most.
    REGSAM Granted(const TRegKey& key) const;
    // Applies change to a copy of the keys and writes it; the copy is kept only when the change
    // returns ERROR_SUCCESS and the file was written.
    LSTATUS Change(const std::function<LSTATUS(TRegKey& root)>& change);

    // Where a root's file lives unless a test or caller says otherwise; empty for roots
    // without a file.
    static QString DefaultFile(HKEY root);

    // The clock that names a corrupt file kept aside, replaceable for tests.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    struct TStamp
    {
        bool Exists = false;
        qint64 Size = 0;
        qint64 ModifiedNs = 0;
        quint64 Inode = 0;
        bool operator==(const TStamp&) const = default;
    };
    TStamp StampNow() const;
    void Refresh();
    LSTATUS Save(const TRegKey& root);
    bool MoveCorruptFileAside();

    QString fFilePath;
    bool fReadOnly;
    bool fLoaded = false;
    bool fCorrupt = false;
    TStamp fStamp;
    TRegKey fRoot;
};

// The raw bytes of a string value: UTF-16LE with a terminating NUL.
QByteArray RegStringBytes(const QString& text);
// The text of UTF-16LE bytes up to the first NUL.
QString RegStringFromBytes(const QByteArray& bytes);
