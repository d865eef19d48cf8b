#include "DigestCache.h"

#include "CacheFolder.h"
#include "DigestRows.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <numeric>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace digestrows;

namespace {

// Raised whenever the table changes; any other value is set aside and started anew.
constexpr int kSchemaVersion = 3;
// The first table knew files by device, inode, size and two times only. Its rows cannot tell
// which file system they came from, so they are dropped rather than trusted.
constexpr int kFirstSchemaVersion = 1;
// The second held the same rows ordered by device and inode first; they are moved over.
constexpr int kSecondSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 2000;
constexpr qint64 kKeepDays = 90;
// Above this many estimated table rows per key, seeking each key beats reading the kind whole
// (measured with keys in random order: a seek costs about as much as reading four rows).
constexpr qint64 kScanRowsPerKey = 4;
// Roughly what one row takes in a page, for the row estimate from the page count.
constexpr qint64 kBytesPerRow = 96;

// Size leads the key: a search digests its files in the order of their sizes, so the digests it
// writes while it runs go to the end of the table instead of to every page of it.
const char* const kTableColumns =
    "(kind INTEGER NOT NULL, device INTEGER NOT NULL, inode INTEGER NOT NULL,"
    " size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL, ctime_ns INTEGER NOT NULL,"
    " btime_ns INTEGER NOT NULL, fsid INTEGER NOT NULL, mount_id INTEGER NOT NULL,"
    " digest BLOB NOT NULL, sample INTEGER NOT NULL, seen_day INTEGER NOT NULL,"
    " PRIMARY KEY(kind, size, device, inode, mtime_ns, ctime_ns, btime_ns, fsid, mount_id))"
    " WITHOUT ROWID;";

// Also in place of the first table.
QByteArray CreateSchemaSql()
{
    return "DROP TABLE IF EXISTS digests; CREATE TABLE digests" + QByteArray(kTableColumns) +
           "PRAGMA user_version = " + QByteArray::number(kSchemaVersion) + ";";
}

// The second table's rows, moved into the new order.
QByteArray MoveSecondSchemaSql()
{
    return "CREATE TABLE digests_moved" + QByteArray(kTableColumns) +
           "INSERT INTO digests_moved SELECT kind, device, inode, size, mtime_ns, ctime_ns,"
           " btime_ns, fsid, mount_id, digest, sample, seen_day FROM digests"
           " ORDER BY kind, size, device, inode, mtime_ns, ctime_ns, btime_ns, fsid, mount_id;"
           "DROP TABLE digests; ALTER TABLE digests_moved RENAME TO digests;"
           "PRAGMA user_version = " +
           QByteArray::number(kSchemaVersion) + ";";
}

qint64 Today()
{
    return QDateTime::currentSecsSinceEpoch() / 86400;
}

struct TStoredKey
{
    TDigestKey Key;
    TDigestKind Kind;
};

// Key first: the kind after it packs with the sample instead of padding a word of its own.
struct TPendingDigest
{
    TDigestKey Key;
    TDigestBytes Digest;
    quint32 Sample;
    TDigestKind Kind;
};

// A key found: its index among the keys asked for and what is stored for it.
using TFound = std::function<void(quint32 index, const TStoredValue& value)>;

bool IsDamage(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What SQLite may leave beside the database.
const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

} // namespace

struct TDigestCache::TImpl
{
    QString Path;
    QString Name; // the database's name in Folder
    TCacheFolder Folder;
    sqlite3* Db = nullptr;
    bool Usable = false;
    // Remember may come from the threads that read files.
    std::mutex Lock;
    std::vector<TPendingDigest> Pending;
    // Hits whose last-seen day is older than today.
    std::vector<TStoredKey> Stale;

    ~TImpl() { Close(); }

    void Close()
    {
        if (Db)
            sqlite3_close_v2(Db);
        Db = nullptr;
        Usable = false;
    }

    QString Error() const
    {
        return Db ? QString::fromUtf8(sqlite3_errmsg(Db)) : QStringLiteral("out of memory");
    }

    bool Exec(const char* sql)
    {
        return sqlite3_exec(Db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    int ReadInt(const char* sql, int* rc = nullptr)
    {
        TStatement statement(Db, sql);
        int value = -1;
        const int step = statement.Valid() ? sqlite3_step(statement.Get()) : sqlite3_errcode(Db);
        if (step == SQLITE_ROW)
            value = sqlite3_column_int(statement.Get(), 0);
        if (rc)
            *rc = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(Db);
        return value;
    }

    // Opens the file and brings its schema to ours; empty on success, else what was wrong.
    QString Connect()
    {
        Close();
        // Only regular files of our own are opened: nothing is written through a link, and a
        // FIFO would block the first read.
        for (const char* suffix : kCompanions) {
            const QString kind = Folder.Foreign(Name + QLatin1String(suffix));
            if (!kind.isEmpty())
                return Name + QLatin1String(suffix) + QStringLiteral(" is ") + kind;
        }
        dev_t device = 0;
        ino_t inode = 0;
        QString why;
        if (!Folder.Prepare(Name, &device, &inode, &why))
            return why;
        // By the folder's resolved path, refusing any link on it; then the file SQLite opened
        // must still be the one checked.
        const QByteArray name = QFile::encodeName(Folder.RealPath() + QLatin1Char('/') + Name);
        // Every call comes under Lock, so SQLite's own lock around each call (a dozen for each
        // row read) is left out.
        if (sqlite3_open_v2(name.constData(), &Db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                                SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return Error();
        if (!Folder.StillHolds(Name, device, inode))
            return QStringLiteral("replaced while it was opened");
        sqlite3_busy_timeout(Db, kBusyTimeoutMs);
        sqlite3_extended_result_codes(Db, 1);
        int rc = SQLITE_OK;
        const int version = ReadInt("PRAGMA user_version", &rc);
        if (rc != SQLITE_OK)
            return Error();
        // WAL lets a second run read while one writes; NORMAL is safe with WAL, only the
        // last commits can be lost in a power cut, and a cache may lose them.
        if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL"))
            return Error();
        const int objects = ReadInt("SELECT count(*) FROM sqlite_master", &rc);
        if (rc != SQLITE_OK)
            return Error();
        const int ours = ReadInt(
            "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='digests'", &rc);
        if (rc != SQLITE_OK)
            return Error();
        if ((version == 0 && objects == 0) ||
            ((version == kFirstSchemaVersion || version == kSecondSchemaVersion) && ours == 1)) {
            const QString error = MakeTable();
            if (!error.isEmpty())
                return error;
        } else if (version != kSchemaVersion || ours != 1) {
            return QStringLiteral("unknown layout (version %1)").arg(version);
        }
        // The schema is read lazily; make sure the table itself answers.
        ReadInt("SELECT 1 FROM digests LIMIT 1", &rc);
        if (rc != SQLITE_OK)
            return Error();
        Usable = true;
        return QString();
    }

    // Makes the table in a new database, or in place of the first one; empty on success.
    QString MakeTable()
    {
        if (!Exec("BEGIN IMMEDIATE"))
            return Error();
        // Another run may have done it since the version was read; both make the same.
        int rc = SQLITE_OK;
        const int version = ReadInt("PRAGMA user_version", &rc);
        const bool move = version == kSecondSchemaVersion;
        const bool make = version == 0 || version == kFirstSchemaVersion;
        if (rc != SQLITE_OK || (make && !Exec(CreateSchemaSql().constData())) ||
            (move && !Exec(MoveSecondSchemaSql().constData()))) {
            const QString error = Error();
            Exec("ROLLBACK");
            return error;
        }
        if (!make && !move && version != kSchemaVersion) {
            Exec("ROLLBACK");
            return QStringLiteral("unknown layout (version %1)").arg(version);
        }
        if (!Exec("COMMIT"))
            return Error();
        // The old rows' pages go back to the file system; a cache may stay large otherwise.
        if ((make && version == kFirstSchemaVersion) || move)
            Exec("VACUUM");
        return QString();
    }

    // Moves the database and its companions out of the way; false when it stays.
    bool SetAside(QString* aside)
    {
        Close();
        const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // Within the folder held open, never through a link: a link is moved, not its target.
        QString name = Name + QStringLiteral(".broken-") + stamp;
        for (int n = 2; Folder.Exists(name); ++n)
            name =
                Name + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
        *aside = Folder.RealPath() + QLatin1Char('/') + name;
        if (Folder.Exists(Name) && !Folder.Rename(Name, name))
            return false;
        for (const char* suffix : kCompanions) {
            if (Folder.Exists(Name + QLatin1String(suffix)))
                Folder.Rename(Name + QLatin1String(suffix), name + QLatin1String(suffix));
        }
        return true;
    }

    // A damaged, foreign or locked database is kept for a look and replaced by an empty one.
    bool Rebuild(const QString& reason)
    {
        QString aside;
        if (!SetAside(&aside)) {
            qWarning("twinscout: digest cache %s unusable (%s) and cannot be moved aside: %s",
                     qUtf8Printable(Path), qUtf8Printable(reason), std::strerror(errno));
            return false;
        }
        const QString error = Connect();
        if (!error.isEmpty()) {
            qWarning("twinscout: digest cache %s unusable (%s), moved to %s; a new one failed: %s",
                     qUtf8Printable(Path), qUtf8Printable(reason), qUtf8Printable(aside),
                     qUtf8Printable(error));
            Close();
            return false;
        }
        qWarning("twinscout: digest cache %s unusable (%s), moved to %s; started a new one",
                 qUtf8Printable(Path), qUtf8Printable(reason), qUtf8Printable(aside));
        return true;
    }

    void Disable(const char* what)
    {
        qWarning("twinscout: digest cache %s: %s failed (%s); the cache is off for this run",
                 qUtf8Printable(Path), what, qUtf8Printable(Error()));
        Close();
    }

    // Writes what is remembered; `prune` also drops the entries not seen for long. After a
    // failure the cache is off for the rest of the run.
    bool WriteRemembered(bool prune)
    {
        if (!Usable)
            return false;
        std::vector<TPendingDigest> pending;
        std::vector<TStoredKey> stale;
        pending.swap(Pending);
        stale.swap(Stale);
        if (pending.empty() && stale.empty() && !prune)
            return true;
        std::sort(pending.begin(), pending.end(),
                  [](const TPendingDigest& a, const TPendingDigest& b) {
                      return StoredBefore(a.Kind, a.Key, b.Kind, b.Key);
                  });
        std::sort(stale.begin(), stale.end(), [](const TStoredKey& a, const TStoredKey& b) {
            return StoredBefore(a.Kind, a.Key, b.Kind, b.Key);
        });
        int rc = WriteAll(pending, stale, prune);
        if (rc == SQLITE_OK) {
            // Its room serves the next part.
            pending.clear();
            Pending.swap(pending);
            return true;
        }
        const QString reason = QString::fromUtf8(sqlite3_errstr(rc));
        if (IsDamage(rc) && Rebuild(reason)) {
            // The new database is empty: the new digests still belong in it.
            rc = WriteAll(pending, {}, prune);
            if (rc == SQLITE_OK)
                return true;
        }
        qWarning("twinscout: digest cache %s: the digests of this run were not kept (%s)",
                 qUtf8Printable(Path), sqlite3_errstr(rc));
        Close();
        return false;
    }

    qint64 EstimatedRows()
    {
        // Free pages hold no rows.
        const int pages =
            ReadInt("PRAGMA page_count") - std::max(0, ReadInt("PRAGMA freelist_count"));
        const int pageSize = ReadInt("PRAGMA page_size");
        return pages > 0 && pageSize > 0 ? qint64{pages} * pageSize / kBytesPerRow : 0;
    }

    // Seeks each key; `order` lists them in the table's order, so the seeks walk the tree
    // forward and equal keys follow each other.
    int LookupBySeek(TDigestKind kind, const std::vector<TDigestKey>& keys,
                     const std::vector<quint32>& order, const TFound& found)
    {
        TStatement select(Db, "SELECT digest, sample, seen_day FROM digests WHERE kind=?1"
                              " AND device=?2 AND inode=?3 AND size=?4 AND mtime_ns=?5"
                              " AND ctime_ns=?6 AND btime_ns=?7 AND fsid=?8 AND mount_id=?9");
        if (!select.Valid())
            return sqlite3_errcode(Db);
        bool hit = false;
        TStoredValue value;
        for (size_t k = 0; k < order.size(); ++k) {
            const quint32 i = order[k];
            // A key asked again has the answer of the one before it.
            if (k > 0 && SameKey(keys[order[k - 1]], keys[i])) {
                if (hit)
                    found(i, value);
                continue;
            }
            select.BindKey(1, kind, keys[i]);
            const int rc = sqlite3_step(select.Get());
            hit = rc == SQLITE_ROW && ReadValue(select.Get(), 0, value);
            if (hit)
                found(i, value);
            sqlite3_reset(select.Get());
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                return rc;
        }
        return SQLITE_OK;
    }

    // Reads the kind's rows in the table's order beside the keys in the same order, as a merge:
    // no structure beyond `order` is built, however many keys are asked for. It starts at the
    // first key's file and ends past the last key, so parts of one search read each row once.
    int LookupByScan(TDigestKind kind, const std::vector<TDigestKey>& keys,
                     const std::vector<quint32>& order, const TFound& found)
    {
        TStatement scan(Db, "SELECT device, inode, size, mtime_ns, ctime_ns, btime_ns, fsid,"
                            " mount_id, digest, sample, seen_day FROM digests WHERE kind=?1"
                            " AND (size, device, inode) >= (?2, ?3, ?4)"
                            " ORDER BY kind, size, device, inode, mtime_ns, ctime_ns, btime_ns,"
                            " fsid, mount_id");
        if (!scan.Valid())
            return sqlite3_errcode(Db);
        sqlite3_bind_int(scan.Get(), 1, static_cast<int>(kind));
        sqlite3_bind_int64(scan.Get(), 2, keys[order.front()].Size);
        sqlite3_bind_int64(scan.Get(), 3, AsStored(keys[order.front()].Device));
        sqlite3_bind_int64(scan.Get(), 4, AsStored(keys[order.front()].Inode));
        size_t next = 0;
        int rc = SQLITE_ROW;
        while (next < order.size() && (rc = sqlite3_step(scan.Get())) == SQLITE_ROW) {
            sqlite3_stmt* row = scan.Get();
            const TDigestKey stored = KeyAt(row, 0);
            while (next < order.size() && KeyBefore(keys[order[next]], stored))
                ++next;
            if (next == order.size() || !SameKey(keys[order[next]], stored))
                continue;
            TStoredValue value;
            const bool valid = ReadValue(row, 8, value);
            for (; next < order.size() && SameKey(keys[order[next]], stored); ++next) {
                if (valid)
                    found(order[next], value);
            }
        }
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int WriteAll(const std::vector<TPendingDigest>& pending, const std::vector<TStoredKey>& stale,
                 bool prune)
    {
        const qint64 today = Today();
        int rc = sqlite3_exec(Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        {
            TStatement insert(Db, "INSERT OR REPLACE INTO digests(kind, device, inode, size,"
                                  " mtime_ns, ctime_ns, btime_ns, fsid, mount_id, digest,"
                                  " sample, seen_day)"
                                  " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
            TStatement touch(Db, "UPDATE digests SET seen_day=?10 WHERE kind=?1 AND device=?2"
                                 " AND inode=?3 AND size=?4 AND mtime_ns=?5 AND ctime_ns=?6"
                                 " AND btime_ns=?7 AND fsid=?8 AND mount_id=?9");
            TStatement old(Db, "DELETE FROM digests WHERE seen_day < ?1");
            if (!insert.Valid() || !touch.Valid() || !old.Valid())
                rc = sqlite3_errcode(Db) != SQLITE_OK ? sqlite3_errcode(Db) : SQLITE_ERROR;
            for (size_t i = 0; rc == SQLITE_OK && i < pending.size(); ++i) {
                const TPendingDigest& entry = pending[i];
                insert.BindKey(1, entry.Kind, entry.Key);
                sqlite3_bind_blob(insert.Get(), 10, entry.Digest.data(),
                                  static_cast<int>(entry.Digest.size()), nullptr);
                sqlite3_bind_int64(insert.Get(), 11, entry.Sample);
                sqlite3_bind_int64(insert.Get(), 12, today);
                rc = insert.Run();
            }
            for (size_t i = 0; rc == SQLITE_OK && i < stale.size(); ++i) {
                touch.BindKey(1, stale[i].Kind, stale[i].Key);
                sqlite3_bind_int64(touch.Get(), 10, today);
                rc = touch.Run();
            }
            if (rc == SQLITE_OK && prune) {
                sqlite3_bind_int64(old.Get(), 1, today - kKeepDays);
                rc = old.Run();
            }
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
};

QString TDigestCache::DefaultPath()
{
    const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    // The XDG rules ignore a relative value.
    const QString base = !cacheHome.isEmpty() && QDir::isAbsolutePath(cacheHome)
                             ? cacheHome
                             : QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(base + QStringLiteral("/twinscout/digests.sqlite"));
}

TDigestCache::TDigestCache(const QString& path) : fImpl(std::make_unique<TImpl>())
{
    fImpl->Path = path;
}

TDigestCache::~TDigestCache() = default;

bool TDigestCache::Open()
{
    TImpl& impl = *fImpl;
    std::lock_guard guard(impl.Lock);
    impl.Close();
    if (impl.Path.isEmpty())
        return false;
    const QFileInfo file(impl.Path);
    const QString folder = file.absolutePath();
    impl.Name = file.fileName();
    const QString folderError = impl.Folder.Open(folder);
    if (!folderError.isEmpty()) {
        qWarning("twinscout: digest cache folder %s cannot be used: %s; the cache is off",
                 qUtf8Printable(folder), qUtf8Printable(folderError));
        return false;
    }
    if (!impl.Folder.Writable()) {
        qWarning("twinscout: digest cache folder %s is not writable; the cache is off",
                 qUtf8Printable(folder));
        return false;
    }
    const QString error = impl.Connect();
    if (error.isEmpty())
        return true;
    return impl.Rebuild(error);
}

bool TDigestCache::Lookup(TDigestKind kind, const std::vector<TDigestKey>& keys, const THit& hit,
                          size_t expected)
{
    TImpl& impl = *fImpl;
    std::lock_guard guard(impl.Lock);
    if (!impl.Usable || keys.empty())
        return true;
    const size_t staleBefore = impl.Stale.size();
    const qint64 today = Today();
    const TFound found = [&](quint32 index, const TStoredValue& value) {
        if (value.SeenDay < today)
            impl.Stale.push_back({keys[index], kind});
        hit(index, value.Digest, value.Sample);
    };
    // One read transaction: one snapshot, and the locks are taken once.
    int rc = sqlite3_exec(impl.Db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // The keys in the table's order: a scan meets them in turn, seeks walk the tree forward.
        std::vector<quint32> order(keys.size());
        std::iota(order.begin(), order.end(), quint32{0});
        std::sort(order.begin(), order.end(),
                  [&keys](quint32 a, quint32 b) { return KeyBefore(keys[a], keys[b]); });
        const auto estimatedRows = impl.EstimatedRows();
        const auto keyCount = static_cast<qint64>(std::max(keys.size(), expected));
        rc = estimatedRows <= keyCount * kScanRowsPerKey
                 ? impl.LookupByScan(kind, keys, order, found)
                 : impl.LookupBySeek(kind, keys, order, found);
        sqlite3_exec(impl.Db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        return true;
    impl.Stale.resize(staleBefore);
    if (IsDamage(rc))
        impl.Rebuild(QString::fromUtf8(sqlite3_errstr(rc)));
    else
        impl.Disable("reading");
    return false;
}

void TDigestCache::Lookup(TDigestKind kind, const std::vector<TDigestKey>& keys,
                          std::vector<TDigestBytes>& digests, std::vector<bool>& hits)
{
    digests.assign(keys.size(), TDigestBytes{});
    hits.assign(keys.size(), false);
    const bool read = Lookup(kind, keys, [&](size_t index, const TDigestBytes& digest, quint32) {
        digests[index] = digest;
        hits[index] = true;
    });
    if (!read) {
        digests.assign(keys.size(), TDigestBytes{});
        hits.assign(keys.size(), false);
    }
}

void TDigestCache::Remember(TDigestKind kind, const TDigestKey& key, const TDigestBytes& digest,
                            quint32 sample)
{
    TImpl& impl = *fImpl;
    std::lock_guard guard(impl.Lock);
    if (impl.Usable)
        impl.Pending.push_back({key, digest, sample, kind});
}

bool TDigestCache::Flush()
{
    TImpl& impl = *fImpl;
    std::lock_guard guard(impl.Lock);
    return impl.WriteRemembered(false);
}

bool TDigestCache::Commit()
{
    TImpl& impl = *fImpl;
    std::lock_guard guard(impl.Lock);
    return impl.WriteRemembered(true);
}

TDigestCache::TStats TDigestCache::Stats()
{
    TImpl& impl = *fImpl;
    std::lock_guard guard(impl.Lock);
    TStats stats;
    stats.Path = impl.Path;
    stats.Bytes =
        impl.Folder.Size(impl.Name) + impl.Folder.Size(impl.Name + QStringLiteral("-wal"));
    if (impl.Usable) {
        TStatement count(impl.Db, "SELECT count(*) FROM digests");
        if (count.Valid() && sqlite3_step(count.Get()) == SQLITE_ROW)
            stats.Entries = sqlite3_column_int64(count.Get(), 0);
    }
    return stats;
}

bool TDigestCache::Clear()
{
    TImpl& impl = *fImpl;
    std::lock_guard guard(impl.Lock);
    impl.Pending.clear();
    impl.Stale.clear();
    if (!impl.Usable)
        return false;
    if (!impl.Exec("DELETE FROM digests")) {
        qWarning("twinscout: digest cache %s cannot be cleared: %s", qUtf8Printable(impl.Path),
                 qUtf8Printable(impl.Error()));
        return false;
    }
    // Give the space back: the file and the write-ahead log shrink to nearly nothing.
    impl.Exec("VACUUM");
    sqlite3_wal_checkpoint_v2(impl.Db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return true;
}
