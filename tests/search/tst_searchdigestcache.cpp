// The search with the digest cache: a stored digest is trusted only for the very file it was
// made of, a broken or unwritable cache never fails a scan, and the groups stay the same.
#include "FixtureTree.h"
#include "removal/DeletionJob.h"
#include "removal/KeptCopyGuard.h"
#include "search/ContentSample.h"
#include "search/DigestCache.h"
#include "search/DigestKey.h"
#include "search/SearchHolper.h"
#include "search/SearchProgress.h"
#include "SearchRun.h"
#include "ShiftedKey.h"

#include <cstring>
#include <fcntl.h>
#include <QCryptographicHash>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TDigestKey KeyOf(const QString& path)
{
    TDigestKey key;
    if (!DigestKeyOfPath(path, &key))
        qFatal("no key for %s", qPrintable(path));
    return key;
}

// The fingerprint the search makes of a file before it digests it: all of a small file, the
// first and last 4 KiB of one above 16 KiB.
quint32 Sample(const QByteArray& content)
{
    const QByteArray read =
        content.size() <= 16 * 1024 ? content : content.left(4096) + content.right(4096);
    return ContentSample(read.constData(), size_t(read.size()));
}

// Files under 8 KiB have the same partial and whole digests.
TDigestBytes Md5(const QByteArray& content)
{
    const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Md5);
    TDigestBytes digest;
    std::memcpy(digest.data(), hash.constData(), 16);
    return digest;
}

// Runs a program to its end; its standard output, or a null array when it failed.
QByteArray RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QByteArray();
    const QByteArray out = process.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

QString SystemTool(const QString& name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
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
    return SortedGroupNames(*holper.DuplicateResult());
}

} // namespace

class TestSearchDigestCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedDigestIsTrustedOnlyForItsFile_data();
    void storedDigestIsTrustedOnlyForItsFile();
    void cachedDigestsMeetTheFingerprintRule_data();
    void cachedDigestsMeetTheFingerprintRule();
    void brokenOrUnwritableCacheNeverFailsAScan_data();
    void brokenOrUnwritableCacheNeverFailsAScan();
    void scanStoresWhatItDigested();
    void imageChangedWhileUnmountedIsReadAgain();
    void cachedDigestIsCheckedBeforeRemoval_data();
    void cachedDigestIsCheckedBeforeRemoval();
};

// a1 and a2 are copies, b has the same size but other bytes. The cache is given a lie: b's
// digest and fingerprint are said to be a1's. The search believes it only when the key is b's
// to the letter (a removal still compares the bytes).
void TestSearchDigestCache::storedDigestIsTrustedOnlyForItsFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("change");
    QTest::addColumn<TDigestKey>("by"); // added to b's key in the cache
    QTest::addColumn<bool>("cacheOn");
    QTest::addColumn<QString>("groups");

    const QString trusted = "a1,a2,b";
    const QString truth = "a1,a2";
    const int full = dtMd5;
    QTest::newRow("same file: stored digest used") << full << "" << TDigestKey{} << true << trusted;
    QTest::newRow("partial mode: stored digest used")
        << int(dtMd5Part) << "" << TDigestKey{} << true << trusted;
    for (const auto& [field, by] : EachKeyField())
        QTest::addRow("other %s", field) << full << "" << by << true << truth;
    // The digest agrees with a1's, the fingerprint of what the search compares first does not,
    // as with two different files of one MD5: they are told apart as without the cache.
    QTest::newRow("fingerprint of its own bytes")
        << full << "sample" << TDigestKey{} << true << truth;
    QTest::newRow("file rewritten since") << full << "rewrite" << TDigestKey{} << true << truth;
    QTest::newRow("file deleted since") << full << "delete" << TDigestKey{} << true << truth;
    QTest::newRow("cache off") << full << "" << TDigestKey{} << false << truth;
}

void TestSearchDigestCache::storedDigestIsTrustedOnlyForItsFile()
{
    QFETCH(int, mode);
    QFETCH(QString, change);
    QFETCH(TDigestKey, by);
    QFETCH(bool, cacheOn);
    QFETCH(QString, groups);

    TFixtureTree tree;
    const QByteArray content = PatternBytes(3000, 1);
    tree.Write("data/a1", content);
    tree.Write("data/x/a2", content);
    const QString b = tree.Write("data/y/b", PatternBytes(3000, 2));
    const QString cachePath = tree.Path("cache/digests.sqlite");
    const TDigestKind kind = mode == dtMd5 ? TDigestKind::Whole : TDigestKind::Partial;

    const TDigestKey key = Shifted(KeyOf(b), by);
    {
        TDigestCache cache(cachePath);
        QVERIFY(cache.Open());
        cache.Remember(kind, key, Md5(content),
                       Sample(change == "sample" ? PatternBytes(3000, 2) : content));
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

// x and y have one size and other bytes, and the cache says x's digest is y's, as it would be
// for two files of one MD5. Without the cache the first bytes (small files: all) tell them
// apart; with it the stored fingerprint does, whether y is read or taken from the cache too.
void TestSearchDigestCache::cachedDigestsMeetTheFingerprintRule_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("yCached");
    QTest::addColumn<bool>("ownSample"); // x's row holds x's fingerprint, else y's
    QTest::addColumn<QString>("groups");
    QTest::newRow("both cached") << 3000 << true << true << "";
    QTest::newRow("both cached, fingerprints agree") << 3000 << true << false << "x,y";
    QTest::newRow("y read whole") << 3000 << false << true << "";
    QTest::newRow("y read at its ends") << 40000 << false << true << "";
    QTest::newRow("y read at its ends, fingerprints agree") << 40000 << false << false << "x,y";
    QTest::newRow("large class, y read at its ends") << 1536 * 1024 << false << true << "";
}

void TestSearchDigestCache::cachedDigestsMeetTheFingerprintRule()
{
    QFETCH(int, size);
    QFETCH(bool, yCached);
    QFETCH(bool, ownSample);
    QFETCH(QString, groups);
    TFixtureTree tree;
    const QByteArray xContent = PatternBytes(size, 1);
    const QByteArray yContent = PatternBytes(size, 2);
    const QString x = tree.Write("data/x", xContent);
    const QString y = tree.Write("data/y", yContent);
    const QString cachePath = tree.Path("cache/digests.sqlite");
    {
        TDigestCache cache(cachePath);
        QVERIFY(cache.Open());
        cache.Remember(TDigestKind::Whole, KeyOf(x), Md5(yContent),
                       Sample(ownSample ? xContent : yContent));
        if (yCached)
            cache.Remember(TDigestKind::Whole, KeyOf(y), Md5(yContent), Sample(yContent));
        QVERIFY(cache.Commit());
    }
    TSearchHolper holper;
    holper.SetDigestCachePath(cachePath);
    QCOMPARE(Groups(holper, tree.Path("data"), dtMd5), groups);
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
    // Each beside the fingerprint a later scan compares it by.
    std::vector<quint32> samples(2);
    cache.Lookup(
        TDigestKind::Whole, {KeyOf(a1), KeyOf(d)},
        [&samples](size_t i, const TDigestBytes&, quint32 sample) { samples[i] = sample; });
    QCOMPARE(samples, (std::vector<quint32>{Sample(content), Sample(PatternBytes(3000, 3))}));
    QCOMPARE(Groups(holper, tree.Path("data"), dtMd5), QString("a1,a2|c1,c2"));
}

// An ext4 image changed while it was not mounted comes back with the same device, inode, size
// and times for the changed file; only the mount tells it from the scan before.
void TestSearchDigestCache::imageChangedWhileUnmountedIsReadAgain()
{
    if (geteuid() != 0)
        QSKIP("mounting an image needs root");
    const QString mkfs = SystemTool("mkfs.ext4");
    const QString debugfs = SystemTool("debugfs");
    if (mkfs.isEmpty() || debugfs.isEmpty())
        QSKIP("mkfs.ext4 and debugfs are not installed");
    // Kernels before 6.8 give a file system mounted again the mount number it had.
    struct statx probe
    {
    };
    if (statx(AT_FDCWD, "/", 0, 0x4000 /* STATX_MNT_ID_UNIQUE */, &probe) != 0 ||
        (probe.stx_mask & 0x4000) == 0)
        QSKIP("the kernel reuses mount numbers");
    TFixtureTree tree;
    const QString image = tree.Path("disk.img");
    const QString mountPoint = tree.MakeFolder("mnt");
    {
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(8 * 1024 * 1024));
    }
    QVERIFY(!RunTool(mkfs, {"-q", "-F", "-b", "4096", image}).isNull());
    bool mounted = !RunTool("mount", {"-o", "loop", image, mountPoint}).isNull();
    if (!mounted)
        QSKIP("mount is not permitted here");
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            RunTool("umount", {mountPoint});
    });
    const QByteArray content = PatternBytes(3000, 1);
    tree.Write("mnt/a1", content);
    const QString b = tree.Write("mnt/b", content);
    QTest::qWait(2100); // digests of files changed in the last two seconds are not kept
    const QString cachePath = tree.Path("cache/digests.sqlite");
    TSearchHolper holper;
    holper.SetDigestCachePath(cachePath);
    QCOMPARE(Groups(holper, mountPoint, dtMd5), QString("a1,b"));
    const TDigestKey before = KeyOf(b);

    mounted = RunTool("umount", {mountPoint}).isNull();
    QVERIFY(!mounted);
    const QByteArray block = RunTool(debugfs, {"-R", "bmap /b 0", image}).trimmed();
    bool numeric = false;
    const qint64 blockNumber = block.toLongLong(&numeric);
    QVERIFY2(numeric && blockNumber > 0, block.constData());
    {
        QFile disk(image);
        QVERIFY(disk.open(QIODevice::ReadWrite) && disk.seek(blockNumber * 4096));
        QCOMPARE(disk.write(PatternBytes(3000, 2)), qint64(3000));
    }
    mounted = !RunTool("mount", {"-o", "loop", image, mountPoint}).isNull();
    QVERIFY(mounted);
    const TDigestKey after = KeyOf(b);
    QCOMPARE(after.Inode, before.Inode);
    QCOMPARE(after.Size, before.Size);
    QCOMPARE(after.ModifiedNs, before.ModifiedNs);
    QCOMPARE(after.ChangedNs, before.ChangedNs);
    QCOMPARE(after.BornNs, before.BornNs);
    QCOMPARE(after.FileSystem, before.FileSystem);
    QVERIFY(after.Mount != before.Mount);
    QCOMPARE(Groups(holper, mountPoint, dtMd5), QString());
}

void TestSearchDigestCache::cachedDigestIsCheckedBeforeRemoval_data()
{
    QTest::addColumn<bool>("recycle");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("forGood");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<bool>("lies"); // b's bytes are not the ones its cached digest was made of
    const QList<std::tuple<const char*, bool, bool, bool>> ways{
        {"trash", true, false, false},
        {"for good after a backup", false, true, false},
        {"for good without a backup", false, false, true}};
    for (const auto& [way, recycle, backup, forGood] : ways) {
        QTest::addRow("%s, the file's digest lies", way)
            << recycle << backup << forGood << "b" << true;
        QTest::addRow("%s, the kept copy's digest lies", way)
            << recycle << backup << forGood << "a" << true;
    }
    QTest::newRow("trash, a true copy") << true << false << false << "b" << false;
}

// A whole-content scan whose digest of b came from the cache: b was found as a copy of a, then
// changed where its size and times could be put back (on a disk used elsewhere), and came back
// with the key the cache knows. Its bytes are compared before it or its kept copy goes.
void TestSearchDigestCache::cachedDigestIsCheckedBeforeRemoval()
{
    QFETCH(bool, recycle);
    QFETCH(bool, backup);
    QFETCH(bool, forGood);
    QFETCH(QString, ticked);
    QFETCH(bool, lies);
    TFixtureTree tree;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tree.Path("trash")));
    const QByteArray content = "same content";
    tree.Write("data/a", content);
    const QString b = tree.Write("data/b", lies ? QByteArray("SAME CONTENT") : content);
    const QString cachePath = tree.Path("cache/digests.sqlite");
    {
        TDigestCache cache(cachePath);
        QVERIFY(cache.Open());
        cache.Remember(TDigestKind::Whole, KeyOf(b), Md5(content), Sample(content));
        QVERIFY(cache.Commit());
    }
    TSearchHolper holper;
    holper.SetDigestCachePath(cachePath);
    QCOMPARE(Groups(holper, tree.Path("data"), dtMd5), QString("a,b"));
    TResultRows rows;
    rows.FillResultList(*holper.DuplicateResult(), false);
    for (size_t i = 0; i < rows.RowCount(); ++i)
        rows.Row(i)->Checked = rows.Row(i)->FileData->BaseName() == ticked;
    const TCheckedFiles checked = rows.CollectCheckedFiles();
    TDeletionSettings settings{recycle, backup, tree.Path("backups")};
    settings.ForGoodWithoutBackup = forGood;
    const std::atomic<bool> canceled{false};
    // Run here without a window, as the program removes a single file; the backup step only
    // says which files its archive would hold.
    TDeletionJob job(checked, CollectKeptCopies(rows, checked), TMessagePort(), settings, canceled,
                     nullptr,
                     [](const TCheckedFiles& files, const TMessagePort&, const std::atomic<bool>&,
                        TBackupOutcome* outcome) {
                         for (const PFileData row : files)
                             outcome->Archived.insert(row->FileData);
                         return true;
                     });
    job.DeletionJob();
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(QFile::exists(tree.Path("data/" + ticked)), lies);
    QVERIFY(QFile::exists(tree.Path(ticked == "a" ? "data/b" : "data/a")));
    QCOMPARE(job.Succeeded, lies ? 0 : 1);
    QCOMPARE(job.Failed, lies ? 1 : 0);
    if (lies)
        QCOMPARE(job.LastFailure,
                 "Its content differs from the copy that is kept, so it is not a copy.");
}

QTEST_GUILESS_MAIN(TestSearchDigestCache)
#include "tst_searchdigestcache.moc"
