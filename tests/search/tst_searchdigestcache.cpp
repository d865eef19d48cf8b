// The search with the digest cache: a stored digest is trusted only for the very file it was
// made of, a broken or unwritable cache never fails a scan, and the groups stay the same.
#include "FixtureTree.h"
#include "search/DigestCache.h"
#include "search/SearchHolper.h"
#include "search/SearchProgress.h"

#include <cstring>
#include <QCryptographicHash>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TDigestKey KeyOf(const QString& path)
{
    struct stat info
    {
    };
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, info.st_size,
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

// Files under 8 KiB have the same partial and whole digests.
TDigestBytes Md5(const QByteArray& content)
{
    const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Md5);
    TDigestBytes digest;
    std::memcpy(digest.data(), hash.constData(), 16);
    return digest;
}

// The groups of one search, as sorted file names joined by "," and "|".
QString Groups(TSearchHolper& holper, const QString& root, TDuplicateType mode)
{
    TMessageLog log;
    if (holper.FindDuplicateFiles(&log, mode, {root}, {}, {}, {}, -1, -1) != 0)
        return QStringLiteral("refused");
    if (!QTest::qWaitFor(
            [&log] { return !log.Entries.isEmpty() && log.Entries.last().WParam == psSearchDone; },
            30000) ||
        !holper.WaitForIdle(5000))
        return QStringLiteral("timeout");
    QStringList groups;
    for (const TDuplicateGroup& group : *holper.DuplicateResult()) {
        QStringList names;
        for (const PDuplicateFile file : group)
            names.append(file->BaseName());
        names.sort();
        groups.append(names.join(QLatin1Char(',')));
    }
    groups.sort();
    return groups.join(QLatin1Char('|'));
}

} // namespace

class TestSearchDigestCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedDigestIsTrustedOnlyForItsFile_data();
    void storedDigestIsTrustedOnlyForItsFile();
    void brokenOrUnwritableCacheNeverFailsAScan_data();
    void brokenOrUnwritableCacheNeverFailsAScan();
    void scanStoresWhatItDigested();
};

// a1 and a2 are copies, b has the same size but other bytes. The cache is given a lie: b's
// digest is said to be a1's. The search believes it only when the key is b's to the letter.
void TestSearchDigestCache::storedDigestIsTrustedOnlyForItsFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("cacheOn");
    QTest::addColumn<QString>("groups");

    const QString trusted = "a1,a2,b";
    const QString truth = "a1,a2";
    QTest::newRow("same file: stored digest used") << int(dtMd5) << "" << true << trusted;
    QTest::newRow("partial mode: stored digest used") << int(dtMd5Part) << "" << true << trusted;
    QTest::newRow("other size") << int(dtMd5) << "size" << true << truth;
    QTest::newRow("other modification time") << int(dtMd5) << "mtime" << true << truth;
    QTest::newRow("other change time") << int(dtMd5) << "ctime" << true << truth;
    QTest::newRow("other inode") << int(dtMd5) << "inode" << true << truth;
    QTest::newRow("other device") << int(dtMd5) << "device" << true << truth;
    QTest::newRow("file rewritten since") << int(dtMd5) << "rewrite" << true << truth;
    QTest::newRow("file deleted since") << int(dtMd5) << "delete" << true << truth;
    QTest::newRow("cache off") << int(dtMd5) << "" << false << truth;
}

void TestSearchDigestCache::storedDigestIsTrustedOnlyForItsFile()
{
    QFETCH(int, mode);
    QFETCH(QString, change);
    QFETCH(bool, cacheOn);
    QFETCH(QString, groups);

    TFixtureTree tree;
    const QByteArray content = PatternBytes(3000, 1);
    tree.Write("data/a1", content);
    tree.Write("data/x/a2", content);
    const QString b = tree.Write("data/y/b", PatternBytes(3000, 2));
    const QString cachePath = tree.Path("cache/digests.sqlite");
    const TDigestKind kind = mode == dtMd5 ? TDigestKind::Whole : TDigestKind::Partial;

    TDigestKey key = KeyOf(b);
    if (change == "size")
        key.Size += 1;
    else if (change == "mtime")
        key.ModifiedNs += 1;
    else if (change == "ctime")
        key.ChangedNs += 1;
    else if (change == "inode")
        key.Inode += 1;
    else if (change == "device")
        key.Device += 1;
    {
        TDigestCache cache(cachePath);
        QVERIFY(cache.Open());
        cache.Remember(kind, key, Md5(content));
        QVERIFY(cache.Commit());
    }
    if (change == "rewrite") {
        // Same size, new bytes: the change time moves on, so the key is another.
        QTest::qWait(10);
        tree.Write("data/y/b", PatternBytes(3000, 3));
    } else if (change == "delete") {
        QVERIFY(QFile::remove(b));
        tree.Write("data/z/a3", content);
        groups = "a1,a2,a3";
    }

    TSearchHolper holper;
    holper.SetDigestCachePath(cacheOn ? cachePath : QString());
    QCOMPARE(Groups(holper, tree.Path("data"), TDuplicateType(mode)), groups);
}

void TestSearchDigestCache::brokenOrUnwritableCacheNeverFailsAScan_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("folder cannot be written") << "readonly";
    QTest::newRow("path is a folder") << "folder";
}

void TestSearchDigestCache::brokenOrUnwritableCacheNeverFailsAScan()
{
    QFETCH(QString, damage);
    TFixtureTree tree;
    const QByteArray content = PatternBytes(3000, 1);
    tree.Write("data/a1", content);
    tree.Write("data/x/a2", content);
    tree.Write("data/y/b", PatternBytes(3000, 2));
    QString cachePath = tree.Path("cache/digests.sqlite");
    if (damage == "garbage") {
        tree.Write("cache/digests.sqlite", QByteArray(4096, '\x5a'));
    } else if (damage == "readonly") {
        if (geteuid() == 0)
            QSKIP("root writes into any folder");
        tree.MakeFolder("cache");
        QVERIFY(chmod(QFile::encodeName(tree.Path("cache")).constData(), 0500) == 0);
    } else {
        tree.MakeFolder("cache/digests.sqlite");
    }

    TSearchHolper holper;
    holper.SetDigestCachePath(cachePath);
    QCOMPARE(Groups(holper, tree.Path("data"), dtMd5), QString("a1,a2"));
    QCOMPARE(Groups(holper, tree.Path("data"), dtMd5), QString("a1,a2"));
    if (damage == "readonly")
        chmod(QFile::encodeName(tree.Path("cache")).constData(), 0700);
}

// Files changed in the last two seconds are not stored: within one step of the file system's
// clock a change could leave the key as it was. So the files are left to settle first.
void TestSearchDigestCache::scanStoresWhatItDigested()
{
    TFixtureTree tree;
    const QByteArray content = PatternBytes(20000, 1);
    const QString a1 = tree.Write("data/a1", content);
    const QString a2 = tree.Write("data/x/a2", content);
    const QString b = tree.Write("data/y/b", PatternBytes(20000, 2));
    // Small files are read whole anyway, so they are digested and kept even without a twin.
    const QString d = tree.Write("data/d", PatternBytes(3000, 3));
    const QString e = tree.Write("data/e", PatternBytes(3000, 4));
    QTest::qWait(2100);
    const QString c1 = tree.Write("data/c1", PatternBytes(5000, 5));
    const QString c2 = tree.Write("data/c2", PatternBytes(5000, 5));
    const QString cachePath = tree.Path("cache/digests.sqlite");

    TSearchHolper holper;
    holper.SetDigestCachePath(cachePath);
    QCOMPARE(Groups(holper, tree.Path("data"), dtMd5), QString("a1,a2|c1,c2"));

    TDigestCache cache(cachePath);
    QVERIFY(cache.Open());
    std::vector<TDigestBytes> digests;
    std::vector<bool> hits;
    cache.Lookup(TDigestKind::Whole,
                 {KeyOf(a1), KeyOf(a2), KeyOf(b), KeyOf(c1), KeyOf(c2), KeyOf(d), KeyOf(e)},
                 digests, hits);
    // b differs from the copies in its first bytes, so it was never read whole; c1 and c2 are
    // too new to be trusted later.
    QCOMPARE(hits, (std::vector<bool>{true, true, false, false, false, true, true}));
    QVERIFY(digests[0] == Md5(content));
    QVERIFY(digests[5] == Md5(PatternBytes(3000, 3)));
    QCOMPARE(Groups(holper, tree.Path("data"), dtMd5), QString("a1,a2|c1,c2"));
}

QTEST_GUILESS_MAIN(TestSearchDigestCache)
#include "tst_searchdigestcache.moc"
