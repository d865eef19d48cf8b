#pragma once

#include <array>
#include <functional>
#include <memory>
#include <QString>
#include <vector>

// Digests kept between runs, so that an unchanged file is not read again. A file is known by
// its device, inode, size and its modification and status-change times in nanoseconds: any
// write changes the change time, which no one can set back.
enum class TDigestKind : quint8
{
    Whole = 0,   // MD5 of the whole content
    Partial = 1, // MD5 of the first and last 1024 bytes
};

struct TDigestKey
{
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;
};

using TDigestBytes = std::array<quint8, 16>;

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

    // Opens or creates the database. A corrupt or locked one is set aside and a new one made,
    // with a line on stderr; false when even that fails, and the cache then does nothing.
    bool Open();
    using THit = std::function<void(size_t index, const TDigestBytes& digest)>;
    // The stored digests of `kind` for `keys`, read in bulk: `hit` is called for each key
    // found, with its index in `keys`. False when reading failed part way; the hits reported
    // before are then not to be trusted.
    bool Lookup(TDigestKind kind, const std::vector<TDigestKey>& keys, const THit& hit);
    // The same into arrays: hits[i] tells whether digests[i] holds one.
    void Lookup(TDigestKind kind, const std::vector<TDigestKey>& keys,
                std::vector<TDigestBytes>& digests, std::vector<bool>& hits);
    // Room for this many more digests to remember.
    void Reserve(size_t count);
    // A digest to store at the next Commit.
    void Remember(TDigestKind kind, const TDigestKey& key, const TDigestBytes& digest);
    // Writes the remembered digests and marks the looked-up hits as seen, in one transaction;
    // drops entries not seen for 90 days. False when the database refused (the cache is then
    // left as it was).
    bool Commit();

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
