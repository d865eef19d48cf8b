// The digest cache kept between runs: what counts as the same file, damaged databases and
// pruning.
#include "DigestCacheFixture.h"
#include "FixtureTree.h"
#include "search/DigestCache.h"
#include "ShiftedKey.h"

#include <algorithm>
#include <QDateTime>
#include <QRegularExpression>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every field at its extreme: the database stores them as signed numbers.
const TDigestKey kLargeKey{~quint64{0},     ~quint64{0} - 1, 1, -5, -6, -7,
                           ~quint64{0} - 2, quint64{1} << 63};

// Whole days since the Unix epoch, the unit the seen_day column holds; for example 1,700,000,000
// seconds divided by 86400 truncates to day 19675.
qint64 Today()
{
    return QDateTime::currentSecsSinceEpoch() / 86400;
}

// Runs one statement against the file directly, past the class under test.
bool ExecDirect(const QString& path, const QString& sql)
{
    // The handle is closed whether or not the open succeeded, since SQLite asks for a handle to be
    // released even after a failed open, and closing a null one does nothing.
    sqlite3* db = nullptr;
    // sqlite3_exec runs each statement in the string in turn, so a whole schema with several
    // semicolon-separated statements goes in one call; the && skips it when the open failed.
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The seen_day of the first row with this inode, or -1 when the file cannot be opened or no row
// has it; the pruning test reads -1 as a deleted row, so the keys it passes need distinct inodes.
qint64 SeenDay(const QString& path, const TDigestKey& key)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    qint64 day = -1;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT seen_day FROM digests WHERE inode=?1", -1, &statement,
                           nullptr) == SQLITE_OK) {
        // The inode is bound as a signed 64-bit value, the way the table stores unsigned fields.
        sqlite3_bind_int64(statement, 1, static_cast<qint64>(key.Inode));
        if (sqlite3_step(statement) == SQLITE_ROW)
            day = sqlite3_column_int64(statement, 0);
    }
    // Finalize and close both accept null, so these run whether the open and prepare succeeded or
    // not.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return day;
}

} // namespace

// Each test builds its own fixture tree and cache objects, so no state carries from one slot to
// the next.
class TestDigestCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameFileOnly_data();
    void sameFileOnly();
    void bulkLookup_data();
    void bulkLookup();
    void unusableDatabaseIsSetAside_data();
    void unusableDatabaseIsSetAside();
    void firstTableIsReplacedInPlace();
    void secondTableKeepsItsRows();
    void oldEntriesArePrunedAndHitsRefreshed();
    void clearAndStats();
};

// Each row asks for one kind and key against a cache holding four entries; a hit must give back
// exactly the digest and fingerprint stored with it, and fill names the expected digest.
void TestDigestCache::sameFileOnly_data()
{
    QTest::addColumn<TDigestKind>("kind");
    QTest::addColumn<TDigestKey>("key");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<quint8>("fill");
    // Digest(0x11) and fingerprint 0xFEEDF00D are stored under kKey as a whole digest below.
    QTest::newRow("same file, whole") << TDigestKind::Whole << kKey << true << quint8(0x11);
    QTest::newRow("same file, partial") << TDigestKind::Partial << kKey << true << quint8(0x22);
    // Each pair from EachKeyField names one field and a shift. Moving any single field of kKey
    // must miss, so a file counts as the same only when all the fields it checks agree.
    for (const auto& [field, by] : EachKeyField())
        QTest::addRow("other %s", field)
            << TDigestKind::Whole << Shifted(kKey, by) << false << quint8(0);
    // Only a whole digest was kept for this one.
    QTest::newRow("other kind") << TDigestKind::Partial << NumberedKey(1) << false << quint8(0);
    // kLargeKey has top-bit values that turn negative as signed integers in the database; a hit
    // shows they survive the trip both ways.
    QTest::newRow("large numbers") << TDigestKind::Whole << kLargeKey << true << quint8(0x33);
}

// One cache object stores the entries and is destroyed before a second opens the same file, so the
// lookup sees only what was committed to disk.
void TestDigestCache::sameFileOnly()
{
    QFETCH(TDigestKind, kind);
    QFETCH(TDigestKey, key);
    QFETCH(bool, hit);
    QFETCH(quint8, fill);
    TFixtureTree tree;
    const QString path = tree.Path("cache/twinscout/digests.sqlite");
    {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
        // Only the whole kKey entry and the kLargeKey entry carry a fingerprint; the two others
        // are stored without one and must come back with 0.
        cache.Remember(TDigestKind::Whole, kKey, Digest(0x11), 0xFEEDF00D);
        cache.Remember(TDigestKind::Partial, kKey, Digest(0x22));
        cache.Remember(TDigestKind::Whole, NumberedKey(1), Digest(0x44));
        cache.Remember(TDigestKind::Whole, kLargeKey, Digest(0x33), 0x33);
        QVERIFY(cache.Commit());
    }
    // Zero-initialised so the struct holds no stray values before stat fills it.
    struct stat folder
    {
    };
    // Opening had to create the missing cache/twinscout folders, and the last one must be
    // readable, writable and searchable by the owner alone.
    QCOMPARE(stat(QFile::encodeName(tree.Path("cache/twinscout")).constData(), &folder), 0);
    QCOMPARE(folder.st_mode & 0777, 0700u);

    TDigestCache again(path);
    QVERIFY(again.Open());
    TDigestBytes digest{};
    quint32 sample = 0;
    // The returned hit flag must match the row's expectation; digest and sample are only checked
    // on a hit.
    QCOMPARE(LookupOne(again, kind, key, &digest, &sample), hit);
    if (hit) {
        QCOMPARE(digest, Digest(fill));
        // The fingerprint comes back with the digest it was stored with.
        QCOMPARE(sample, fill == 0x11 ? 0xFEEDF00D : fill == 0x33 ? 0x33u : 0u);
    }
}

// asked is how many keys are requested before one duplicate is appended; parts is how many sorted
// runs they are split into.
void TestDigestCache::bulkLookup_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("parts");
    // A few keys against many entries are sought one by one, many keys read the kind whole.
    QTest::newRow("few keys") << 10 << 1;
    QTest::newRow("many keys") << 6000 << 1;
    // A search asks in runs of the table's order; each run reads only its stretch.
    QTest::newRow("many keys in parts") << 6000 << 3;
}

// Stores whole digests for keys 0 to 2999, with the digest of key n being Digest(n mod 256), and
// asks for even keys, some beyond 2999, so hits and misses are mixed in one request.
void TestDigestCache::bulkLookup()
{
    QFETCH(int, asked);
    QFETCH(int, parts);
    TFixtureTree tree;
    const QString path = tree.Path("digests.sqlite");
    constexpr quint64 kStored = 3000;
    // Every third key lies on a device number with the top bit set, which the database
    // stores as a negative number and so orders before the others.
    auto keyOf = [](quint64 n) {
        // The check at the end recovers n as the inode minus 1000, so NumberedKey(n) must keep
        // that inode.
        TDigestKey key = NumberedKey(n);
        // For n = 3 the device becomes 2^64 - 7, which the database stores as -7.
        if (n % 3 == 0)
            key.Device = ~quint64{0} - 6;
        return key;
    };
    {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
        for (quint64 n = 0; n < kStored; ++n)
            cache.Remember(TDigestKind::Whole, keyOf(n), Digest(static_cast<quint8>(n)));
        QVERIFY(cache.Commit());
    }
    TDigestCache cache(path);
    QVERIFY(cache.Open());
    // Every other key is stored, some are asked twice, and they come in no particular order.
    std::vector<TDigestKey> keys;
    // n steps by 2 and wraps at 6000: ten keys are 0, 2 and on to 18, all stored; 6000 keys cover
    // each even number from 0 to 5998 twice, and those from 3000 up are misses.
    for (quint64 n = 0; keys.size() < static_cast<size_t>(asked); n += 2)
        keys.push_back(keyOf(n % (2 * kStored)));
    // The first key again, so a duplicate is asked even in the ten-key row.
    keys.push_back(keys.front());
    // Seeded with the row's count, so each row shuffles the same way on every run.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(static_cast<unsigned>(asked)));
    std::vector<TDigestBytes> digests;
    std::vector<bool> hits;
    if (parts == 1) {
        // The whole-list overload must fill one digest and one hit flag per key, in the order the
        // keys were given.
        cache.Lookup(TDigestKind::Whole, keys, digests, hits);
    } else {
        // Runs must follow the table's order, so the keys are sorted with KeyBefore first and both
        // result arrays sized for all of them, misses left false.
        std::sort(keys.begin(), keys.end(), KeyBefore);
        digests.assign(keys.size(), TDigestBytes{});
        hits.assign(keys.size(), false);
        // With 6001 keys and 3 parts, step is 6001 / 3 + 1 = 2001, giving runs of 2001, 2001 and
        // 1999 keys; the + 1 keeps a remainder from forming a fourth run.
        const size_t step = keys.size() / size_t(parts) + 1;
        for (size_t begin = 0; begin < keys.size(); begin += step) {
            const size_t end = std::min(keys.size(), begin + step);
            const std::vector<TDigestKey> part(keys.begin() + qsizetype(begin),
                                               keys.begin() + qsizetype(end));
            // The callback receives the index within the run, so begin is added to place it in the
            // full arrays; only found keys reach it. The total number of keys across all runs is
            // passed as the last argument.
            QVERIFY(cache.Lookup(
                TDigestKind::Whole, part,
                [&](size_t i, const TDigestBytes& digest, quint32) {
                    digests[begin + i] = digest;
                    hits[begin + i] = true;
                },
                keys.size()));
        }
    }
    QCOMPARE(hits.size(), keys.size());
    QCOMPARE(digests.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const quint64 n = keys[i].Inode - 1000;
        // vector<bool> hands out a proxy, so it is converted to bool before QCOMPARE.
        QCOMPARE(bool(hits[i]), n < kStored);
        if (hits[i])
            QCOMPARE(digests[i], Digest(static_cast<quint8>(n)));
    }
}

// Three ways to make the stored file unusable: bytes that are no database, a version the cache
// does not know, and a database without the cache's table.
void TestDigestCache::unusableDatabaseIsSetAside_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("garbage bytes") << QByteArray("garbage");
    QTest::newRow("unknown version") << QByteArray("version");
    QTest::newRow("foreign table") << QByteArray("foreign");
}

// After a valid cache is written and then damaged, Open must still succeed: it warns, renames the
// file with a broken- suffix and starts an empty cache that stores and finds digests again.
void TestDigestCache::unusableDatabaseIsSetAside()
{
    QFETCH(QByteArray, damage);
    TFixtureTree tree;
    const QString path = tree.Path("twinscout/digests.sqlite");
    {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
        cache.Remember(TDigestKind::Whole, kKey, Digest(1));
        QVERIFY(cache.Commit());
    }
    if (damage == "garbage") {
        // 8192 bytes of a fixed pattern replace the file, so every run damages it the same way.
        QByteArray bytes(8192, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7919) % 251);
        tree.Write("twinscout/digests.sqlite", bytes);
    } else if (damage == "version") {
        // Still a sound database, but its user_version is one the cache does not accept.
        QVERIFY(ExecDirect(path, "PRAGMA user_version = 99"));
    } else {
        // A fresh database holding only an unrelated table, so the version and the table are both
        // foreign.
        QFile::remove(path);
        QVERIFY(ExecDirect(path, "CREATE TABLE notes(text)"));
    }

    TDigestCache cache(path);
    // The expected warning must be registered before Open emits it; an ignored message that never
    // comes fails the test.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("digest cache .* moved to .*broken-.*new one"));
    QVERIFY(cache.Open());
    const QStringList aside =
        QDir(tree.Path("twinscout")).entryList({"digests.sqlite.broken-*"}, QDir::Files);
    // The renamed file keeps the name with broken- and a suffix of digits and dashes only.
    QVERIFY2(aside.contains(QRegularExpression("^digests\\.sqlite\\.broken-[0-9-]+$")),
             qPrintable(aside.join(", ")));
    // The old entry must be gone, proving the new file started empty.
    QVERIFY(!LookupOne(cache, TDigestKind::Whole, kKey));
    cache.Remember(TDigestKind::Whole, kKey, Digest(2));
    QVERIFY(cache.Commit());
    TDigestBytes digest{};
    QVERIFY(LookupOne(cache, TDigestKind::Whole, kKey, &digest));
    QCOMPARE(digest, Digest(2));
}

// The first table knew no file system or mount: its rows are dropped, quietly, and the file
// keeps serving.
void TestDigestCache::firstTableIsReplacedInPlace()
{
    // A version-1 table is built by hand with its one row dated today, so an age-based prune
    // cannot account for the row's loss.
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("twinscout");
    const QString path = folder + "/digests.sqlite";
    QVERIFY(ExecDirect(
        path, QString("CREATE TABLE digests(kind INTEGER NOT NULL, device INTEGER NOT NULL,"
                      " inode INTEGER NOT NULL, size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL,"
                      " ctime_ns INTEGER NOT NULL, digest BLOB NOT NULL, seen_day INTEGER NOT"
                      " NULL, PRIMARY KEY(kind, device, inode, size, mtime_ns, ctime_ns))"
                      " WITHOUT ROWID;"
                      "INSERT INTO digests VALUES(0, %1, %2, %3, %4, %5, zeroblob(16), %6);"
                      "PRAGMA user_version = 1;")
                  .arg(kKey.Device)
                  .arg(kKey.Inode)
                  .arg(kKey.Size)
                  .arg(kKey.ModifiedNs)
                  .arg(kKey.ChangedNs)
                  .arg(Today())));
    // Any warning mentioning the digest cache now fails the test: the upgrade from version 1 must
    // be silent.
    QTest::failOnWarning(QRegularExpression("digest cache"));
    {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
        // No entries right after Open although the row was dated today: the old table's rows are
        // dropped.
        QCOMPARE(cache.Stats().Entries, qint64(0));
        QVERIFY(!LookupOne(cache, TDigestKind::Whole, kKey));
        cache.Remember(TDigestKind::Whole, kKey, Digest(5));
        QVERIFY(cache.Commit());
    }
    // No broken- file: the database was kept and its table replaced, not set aside.
    QCOMPARE(QDir(folder).entryList({"*broken*"}, QDir::Files), QStringList());
    TDigestCache again(path);
    QVERIFY(again.Open());
    TDigestBytes digest{};
    QVERIFY(LookupOne(again, TDigestKind::Whole, kKey, &digest));
    QCOMPARE(digest, Digest(5));
}

// The second table ordered its rows by device and inode first; its digests are still good and
// are moved into the new order, not dropped.
void TestDigestCache::secondTableKeepsItsRows()
{
    // Two rows that differ in kind, key size and fingerprint are written through the cache, then
    // rewrapped under the older primary key.
    TFixtureTree tree;
    const QString folder = tree.MakeFolder("twinscout");
    const QString path = folder + "/digests.sqlite";
    const TDigestKey small = NumberedKey(7);
    {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
        cache.Remember(TDigestKind::Whole, kLargeKey, Digest(0x33), 0x33);
        cache.Remember(TDigestKind::Partial, small, Digest(0x44));
        QVERIFY(cache.Commit());
    }
    // The same rows under the second table's key.
    QVERIFY(ExecDirect(
        path, "CREATE TABLE old(kind INTEGER NOT NULL, device INTEGER NOT NULL, inode INTEGER"
              " NOT NULL, size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL, ctime_ns INTEGER NOT"
              " NULL, btime_ns INTEGER NOT NULL, fsid INTEGER NOT NULL, mount_id INTEGER NOT"
              " NULL, digest BLOB NOT NULL, sample INTEGER NOT NULL, seen_day INTEGER NOT NULL,"
              " PRIMARY KEY(kind, device, inode, size, mtime_ns, ctime_ns, btime_ns, fsid,"
              " mount_id)) WITHOUT ROWID;"
              "INSERT INTO old SELECT * FROM digests; DROP TABLE digests;"
              "ALTER TABLE old RENAME TO digests; PRAGMA user_version = 2;"));
    // The move from version 2 must also pass without a warning.
    QTest::failOnWarning(QRegularExpression("digest cache"));
    TDigestCache again(path);
    QVERIFY(again.Open());
    // Both rows survive the move.
    QCOMPARE(again.Stats().Entries, qint64(2));
    TDigestBytes digest{};
    QVERIFY(LookupOne(again, TDigestKind::Whole, kLargeKey, &digest));
    QCOMPARE(digest, Digest(0x33));
    QVERIFY(LookupOne(again, TDigestKind::Partial, small, &digest));
    QCOMPARE(digest, Digest(0x44));
    // The partial row must not answer a whole lookup for the same key after the move.
    QVERIFY(!LookupOne(again, TDigestKind::Whole, small));
    // A write after the upgrade shows the new table accepts rows.
    again.Remember(TDigestKind::Whole, small, Digest(0x55));
    QVERIFY(again.Commit());
    QCOMPARE(QDir(folder).entryList({"*broken*"}, QDir::Files), QStringList());
}

// Rows are backdated directly: old to 91 days ago, recent and looked to 89; the prune cutoff lies
// between those ages, and only looked is found again before committing.
void TestDigestCache::oldEntriesArePrunedAndHitsRefreshed()
{
    TFixtureTree tree;
    const QString path = tree.Path("digests.sqlite");
    const TDigestKey old = NumberedKey(1);
    const TDigestKey recent = NumberedKey(2);
    const TDigestKey looked = NumberedKey(3);
    {
        TDigestCache cache(path);
        QVERIFY(cache.Open());
        for (const TDigestKey& key : {old, recent, looked})
            cache.Remember(TDigestKind::Whole, key, Digest(9));
        QVERIFY(cache.Commit());
    }
    const qint64 today = Today();
    QVERIFY(ExecDirect(path, QString("UPDATE digests SET seen_day = %1 WHERE inode = %2")
                                 .arg(today - 91)
                                 .arg(old.Inode)));
    QVERIFY(ExecDirect(path, QString("UPDATE digests SET seen_day = %1 WHERE inode IN (%2, %3)")
                                 .arg(today - 89)
                                 .arg(recent.Inode)
                                 .arg(looked.Inode)));

    TDigestCache cache(path);
    QVERIFY(cache.Open());
    QVERIFY(LookupOne(cache, TDigestKind::Whole, looked));
    // A part written on the way marks the hits, and drops nothing yet.
    QVERIFY(cache.Flush());
    QCOMPARE(SeenDay(path, looked), today);
    QCOMPARE(SeenDay(path, old), today - 91);
    // Commit both writes and prunes: old is deleted, so SeenDay gives -1, while recent keeps its
    // date of 89 days ago since no lookup touched it.
    QVERIFY(cache.Commit());
    QCOMPARE(SeenDay(path, old), qint64(-1));
    QCOMPARE(SeenDay(path, recent), today - 89);
    QCOMPARE(SeenDay(path, looked), today);
    // The pruned row is also gone for lookups through the same open object.
    QVERIFY(!LookupOne(cache, TDigestKind::Whole, old));
    QVERIFY(LookupOne(cache, TDigestKind::Whole, recent));
}

// Three partial entries are stored, counted and cleared on the same object, which must stay usable
// afterwards.
void TestDigestCache::clearAndStats()
{
    TFixtureTree tree;
    const QString path = tree.Path("digests.sqlite");
    TDigestCache cache(path);
    QVERIFY(cache.Open());
    for (quint64 n = 0; n < 3; ++n)
        cache.Remember(TDigestKind::Partial, NumberedKey(n), Digest(1));
    QVERIFY(cache.Commit());
    TDigestCache::TStats stats = cache.Stats();
    QCOMPARE(stats.Path, path);
    QCOMPARE(stats.Entries, qint64(3));
    // The reported size must be positive and at least the main database file's size.
    QVERIFY(stats.Bytes >= QFileInfo(path).size() && stats.Bytes > 0);

    // Clear empties the table without closing the cache, so the following Remember and Commit work
    // on the same object.
    QVERIFY(cache.Clear());
    stats = cache.Stats();
    QCOMPARE(stats.Entries, qint64(0));
    QVERIFY(!LookupOne(cache, TDigestKind::Partial, NumberedKey(0)));
    // Still usable afterwards.
    cache.Remember(TDigestKind::Partial, NumberedKey(0), Digest(1));
    QVERIFY(cache.Commit());
    QCOMPARE(cache.Stats().Entries, qint64(1));
}

// QTest runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDigestCache)
#include "tst_digestcache.moc"
