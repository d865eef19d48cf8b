#pragma once

#include <array>
#include <functional>
#include <memory>
#include <QString>
#include <vector>

// Digests kept between runs, so that an unchanged file is not read again. A file is known by
// its device, inode, size and its modification, status-change and birth times in nanoseconds
// (any write changes the change time, which no one can set back), and by the file system and
// the mount it was found on: device and inode numbers are reused by another disk, image or
// network share, and a file system can be changed elsewhere while it is not mounted here.
enum class TDigestKind : quint8
{
    Whole = 0,   // MD5 of the whole content
    Partial = 1, // MD5 of the first and last 1024 bytes
    Picture = 2, // a picture's fingerprint and pixel size, or that it is none
};

struct TDigestKey
{
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;
    qint64 BornNs = 0;      // birth time, or the modification time where none is kept
    quint64 FileSystem = 0; // statfs's file system id
    quint64 Mount = 0;      // the mount's id, unique since boot where the kernel has one
};

using TDigestBytes = std::array<quint8, 16>;

// The order of keys in the table: size, then the other fields as declared, each as a signed
// number.
bool KeyBefore(const TDigestKey& a, const TDigestKey& b);

class TDigestCache
{
public:
    // digests.sqlite in the program's folder of the user's cache ($XDG_CACHE_HOME/twinscout,
    // normally ~/.cache/twinscout).
    static QString DefaultPath();

    explicit TDigestCache(const QString& path);
    ~TDigestCache();
    TDigestCache(const TDigestCache&) = delete;
    TDigestCache& operator=(const TDigestCache&) = delete;

    // Opens or creates the database. One of the first layout is emptied in place; a corrupt,
    // locked or unknown one, or anything but a regular file in its place or in that of SQLite's
    // files beside it (a link is moved, never followed), is set aside and a new one made, with
    // a line on stderr; false when even that fails, and the cache then does nothing. The folder
    // is reached only through links that no one but the user or root can change, and must not
    // be writable by others.
    bool Open();
    using THit = std::function<void(size_t index, const TDigestBytes& digest, quint32 sample)>;
    // The stored digests of `kind` for `keys`, read in bulk: `hit` is called for each key
    // found, with its index in `keys` and the sample stored with it. False when reading failed
    // part way; the hits reported before are then not to be trusted.
    // A search may ask in parts, each a run of keys in the table's order (see KeyBefore);
    // `expected` is how many keys all parts hold together, so that each part is read the way
    // that suits the whole.
    bool Lookup(TDigestKind kind, const std::vector<TDigestKey>& keys, const THit& hit,
                size_t expected = 0);
    // The same into arrays: hits[i] tells whether digests[i] holds one.
    void Lookup(TDigestKind kind, const std::vector<TDigestKey>& keys,
                std::vector<TDigestBytes>& digests, std::vector<bool>& hits);
    // A digest to store at the next Commit. `sample` is kept beside it: a fingerprint of what
    // the search compared before it digested the file (see ContentSample.h), 0 for none.
    void Remember(TDigestKind kind, const TDigestKey& key, const TDigestBytes& digest,
                  quint32 sample = 0);
    // Writes the remembered digests and marks the looked-up hits as seen, in one transaction;
    // drops entries not seen for 90 days. False when the database refused: the cache is then
    // left as it was, and off for the rest of the run.
    bool Commit();
    // The same without dropping anything: a search that looks up or remembers many digests
    // writes them part by part, so that it never holds them all.
    bool Flush();

    struct TStats
    {
        QString Path;
        qint64 Bytes = 0;
        qint64 Entries = 0;
    };
    TStats Stats();
    // Removes every entry; false when the database could not be changed.
    bool Clear();

private:
    struct TImpl;
    std::unique_ptr<TImpl> fImpl;
};
